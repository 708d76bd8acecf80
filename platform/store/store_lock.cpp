#include "platform/store/store_lock.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/engine/log.h"

namespace vt {

StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);
}

StoreLock::Result StoreLock::take(const std::string& store_path) {
    namespace fs = std::filesystem;
    if (store_path.empty() || store_path == ":memory:" || fd_ >= 0) return None;
    std::error_code ec;
    const fs::file_status st = fs::status(store_path, ec);
    // A folder or a device is never written as a store; nothing to guard, and nothing
    // is made beside it.
    if (fs::exists(st) && !fs::is_regular_file(st)) return None;
    const std::string lock_path = store_path + ".lock";
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // A read-only folder: the store cannot be written by anyone either.
        log_info("store: no lock file ", lock_path, " (", std::generic_category().message(errno), ")");
        return None;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) return InUse;
        log_info("store: cannot lock ", lock_path, " (", std::generic_category().message(err), ")");
        return None;
    }
    fd_ = fd;
    return Taken;
}

}  // namespace vt
