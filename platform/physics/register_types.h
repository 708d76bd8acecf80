#pragma once
// The physics module's component types (colliders, bodies and joints), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_physics_types();
}  // namespace vt
