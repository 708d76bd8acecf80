#include "platform/store/move_aside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>

namespace vt::store_detail {

namespace {

bool exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// 0 or an errno value. RENAME_NOREPLACE makes "never overwrite" hold even against a
// file appearing between the check and the rename; file systems without it get the
// plain check.
int rename_noreplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

MoveAside move_aside(const std::string& path, std::time_t now) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;

    MoveAside result;
    for (int n = 1; n <= 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (exists(target) || exists(target + "-wal") || exists(target + "-shm")) continue;
        int err = rename_noreplace(path, target);
        if (err == EEXIST) continue;
        if (err != 0) {
            result.error = std::strerror(err);
            return result;
        }
        result.moved_to = target;
        // A write-ahead log left beside a fresh file would be replayed into it.
        for (const char* companion : {"-wal", "-shm"}) {
            if (!exists(path + companion)) continue;
            err = rename_noreplace(path + companion, target + companion);
            if (err != 0) result.error = std::string("cannot move ") + path + companion + ": " + std::strerror(err);
        }
        return result;
    }
    result.error = "every dated name is taken";
    return result;
}

}  // namespace vt::store_detail
