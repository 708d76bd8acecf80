/*
 * Gives an unusable file and its log companions a free dated name, so that the old path can be
 * used again. move_aside tries candidate names in turn, and rename_noreplace reports a taken one
 * as EEXIST, which sends the loop on to the next.
 */
#include "platform/stats/queue_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>

namespace vt::stats_detail {

namespace {

bool exists(const std::string& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as a taken name.
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// 0 or an errno value; falls back to check-then-rename where RENAME_NOREPLACE is missing.
int rename_noreplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Any other errno is the real outcome, EEXIST included; only these two lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string move_aside(const std::string& path, std::time_t now, std::string* error) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // With now = 0 the suffix is ".corrupt-19700101-000000".
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // The companions take the same base name, so all three names must be free.
        if (exists(target) || exists(target + "-wal") || exists(target + "-shm")) continue;
        int err = rename_noreplace(path, target);
        // The name was taken after the check above.
        if (err == EEXIST) continue;
        if (err != 0) {
            *error = std::strerror(err);
            return {};
        }
        // A log left beside a fresh file would be replayed into it.
        for (const char* companion : {"-wal", "-shm"}) {
            if (exists(path + companion) && (err = rename_noreplace(path + companion, target + companion)) != 0) {
                *error = std::string("cannot move ") + path + companion + ": " + std::strerror(err);
                return {};
            }
        }
        return target;
    }
    *error = "every dated name is taken";
    return {};
}

}  // namespace vt::stats_detail
