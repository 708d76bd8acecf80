#pragma once
// Moving an unusable store or statistics file out of the way.
#include <ctime>
#include <string>

namespace vt::store_detail {

struct MoveAside {
    std::string moved_to;  // the new name of the file; empty when it was not moved
    std::string error;     // empty on success
};

// Renames path (and its "-wal" / "-shm" companions, which belong to it) to
// "<path>.corrupt-YYYYMMDD-HHMMSS" with the UTC time now, adding "-2", "-3"... when
// that name is taken. Never replaces an existing file and never deletes anything.
MoveAside move_aside(const std::string& path, std::time_t now);

}  // namespace vt::store_detail
