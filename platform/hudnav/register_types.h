#pragma once
// The hudnav module's component types (the HUD navigation kit's system, canvas and markers), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_hudnav_types();
}  // namespace vt
