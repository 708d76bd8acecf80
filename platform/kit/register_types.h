#pragma once
// The kit module's component types (the shooter kit: player, weapons, enemies and their bodies), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_kit_types();
}  // namespace vt
