#pragma once
// The game's sound clips, made procedurally so that the repository carries no
// recorded audio. content/sounds holds their output; a test keeps it in step.
#include <string>
#include <vector>

namespace vt {

// Clip names written by write_default_sounds, e.g. "button_click", "music".
const std::vector<std::string>& default_sound_names();
// Writes every default clip as DIR/NAME.wav (16-bit mono, each under 100 KB). The
// output is the same on every run. False, with `error` set, when a file cannot be written.
bool write_default_sounds(const std::string& dir, std::string& error);

}  // namespace vt
