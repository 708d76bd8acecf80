#pragma once
// The audio module's component types (sound sources and the listener), registered once when a
// run starts: the host calls this before the modules that stand on it register theirs.
namespace vt {
void register_audio_types();
}  // namespace vt
