#pragma once
// The engine module's component types (the renderer's components (meshes and cameras)), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_engine_types();
}  // namespace vt
