#pragma once
// Where the game finds its content and keeps its files, as an installed app does: the
// content beside the executable, the profile in the per-user data folder.
#include <string>

namespace vt::app {

// $VANTORR_CONTENT when set; otherwise content.pak in the executable's folder or the
// one above it (a build writes build/content.pak beside build/bin).
std::string default_content_dir();

// The per-user folder of the game's own files (store, statistics queue, SQLite's
// temporary files), made when missing, ending in '/'; "" when the system has none
// (the error is logged).
std::string data_folder();

// Points SQLite's temporary files at `folder` (a phone has no system-wide one). Once per
// process, before any database opens; later calls with another folder are ignored.
void set_sqlite_temp_folder(const std::string& folder);

}  // namespace vt::app
