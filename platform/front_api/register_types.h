#pragma once
// The front_api module's component types (what the front end reads from a scene), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_front_api_types();
}  // namespace vt
