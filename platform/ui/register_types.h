#pragma once
// The ui module's component types (the canvas and its controls), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_ui_types();
}  // namespace vt
