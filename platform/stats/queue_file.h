#pragma once
// Moving an unusable statistics file out of the way. Internal to the statistics queue.
#include <ctime>
#include <string>

namespace vt::stats_detail {

// Renames path and its "-wal" / "-shm" companions to "<path>.corrupt-YYYYMMDD-HHMMSS"
// (UTC), with "-2", "-3"... when the name is taken; never replaces or deletes a file.
// Returns the new name, or empty with *error set.
std::string move_aside(const std::string& path, std::time_t now, std::string* error);

}  // namespace vt::stats_detail
