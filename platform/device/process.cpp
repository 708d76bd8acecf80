/*
 * Finds executables on PATH and starts helpers that outlive the call without becoming children to
 * reap. spawn_detached forks twice: the middle process reports through its exit status whether the
 * second fork worked, and the grandchild runs the program. Input text travels through a pipe that
 * the parent fills only after that report.
 */
#include "platform/device/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/engine/log.h"

namespace vt {

std::optional<std::string> find_on_path(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string dirs = path;
    std::size_t start = 0;
    // With "/bin:/usr/bin" start goes 0, 5, 14 and the loop ends past size 13. Empty entries are
    // skipped.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            struct stat st {};
            // Directories can pass the X_OK test too, so a regular file is required first.
            if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
                return full;
        }
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// A reader that quits early must not kill us with SIGPIPE: block it for this thread
// while writing and swallow a pending one before unblocking.
void write_all_ignoring_sigpipe(int fd, const std::string& text) {
    sigset_t pipe_set, old_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Any other error, such as EPIPE once the reader is gone, gives up on the rest of the
        // text.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const timespec zero{0, 0};
    // The zero timeout only polls. A SIGPIPE still pending when the old mask returns would be
    // delivered then.
    while (sigtimedwait(&pipe_set, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
}

}  // namespace

bool spawn_detached(const std::vector<std::string>& argv, const std::string* stdin_text) {
    if (argv.empty()) return false;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers lead into argv's strings, which stay untouched until exec; execvp needs the
    // closing null.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps the helper from inheriting the write end, which would stop it from ever
    // seeing end of input. The copies made by dup2 stay open.
    if (stdin_text && pipe2(pipe_fds, O_CLOEXEC) != 0) {
        log_error("spawn ", argv.front(), ": cannot create pipe");
        return false;
    }
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);

    pid_t middle = fork();
    if (middle < 0) {
        log_error("spawn ", argv.front(), ": fork failed");
        if (stdin_text) {
            close(pipe_fds[0]);
            close(pipe_fds[1]);
        }
        if (null_fd >= 0) close(null_fd);
        return false;
    }
    if (middle == 0) {
        // The middle process exits at once so that the helper is adopted by init and
        // never becomes our zombie.
        setsid();
        pid_t helper = fork();
        // _exit skips the atexit handlers and stdio buffers copied from the parent. Status 0
        // speaks for the fork alone, not for execvp.
        if (helper != 0) _exit(helper < 0 ? 1 : 0);
        int in_fd = stdin_text ? pipe_fds[0] : null_fd;
        if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        execvp(args[0], args.data());
        _exit(127);
    }
    // With our read end closed, a write fails once the helper is gone instead of filling a pipe
    // nobody reads.
    if (stdin_text) close(pipe_fds[0]);
    if (null_fd >= 0) close(null_fd);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (stdin_text) {
        if (started) write_all_ignoring_sigpipe(pipe_fds[1], *stdin_text);
        // Closing the write end is what gives the helper its end of input.
        close(pipe_fds[1]);
    }
    if (!started) log_error("spawn ", argv.front(), ": could not start");
    return started;
}

}  // namespace vt
