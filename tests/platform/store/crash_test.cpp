// A writer process killed with SIGKILL at random moments: every write that returned is
// in the file, and the file is never damaged.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/emulated.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

constexpr int kKills = 30;

// Runs step(store, n) for n = 1, 2, ... in a child process, which reports each n after
// step returned; kills the child after delay. Returns the last n reported, if any.
std::optional<int> run_and_kill(const std::string& path, const std::function<void(Store&, int)>& step,
                                std::chrono::microseconds delay) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return std::nullopt;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        SqliteStore store(path);
        if (!store.durable()) _exit(3);
        for (int n = 1;; ++n) {
            step(store, n);
            if (write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
        }
    }
    close(fds[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(fds[0]);
        return std::nullopt;
    }

    // The child blocks once the pipe is full, so it is read while waiting.
    std::optional<int> last;
    char buf[4096];
    std::size_t carry = 0;
    auto drain = [&](int timeout_ms) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        ssize_t got = read(fds[0], buf + carry, sizeof buf - carry);
        if (got <= 0) return false;
        std::size_t have = carry + std::size_t(got);
        std::size_t whole = have - have % sizeof(int);
        if (whole > 0) {
            int n;
            std::memcpy(&n, buf + whole - sizeof(int), sizeof n);
            last = n;
        }
        carry = have - whole;
        std::memmove(buf, buf + whole, carry);
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        drain(int(left.count()));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (drain(0)) {
    }
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
    return last;
}

void expect_intact(const std::string& path) {
    test::RawDb raw(path);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

void expect_nothing_moved_aside(const test::TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// Delays from 0 (the kill lands while the file is created or opened) to 40 ms (times the
// emulator's slowdown, so that the writer gets as far there).
std::chrono::microseconds next_delay(std::mt19937& rng) {
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000 * vt::test::kEmulatorSlowdown)(rng));
}

TEST(StoreCrash, EveryReturnedWriteSurvivesAKill) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    std::mt19937 rng(20261222);
    int stored = 0;
    for (int kill_no = 0; kill_no < kKills; ++kill_no) {
        const int base = stored;
        std::optional<int> last = run_and_kill(
            path, [base](Store& s, int n) { s.set_int("counter", base + n); }, next_delay(rng));
        expect_intact(path);
        SqliteStore reopened(path);
        ASSERT_TRUE(reopened.durable());
        ASSERT_TRUE(reopened.moved_aside_to().empty());
        // Absent only when the kill came before the first write.
        stored = reopened.get_int("counter", base);
        const int returned = base + last.value_or(0);
        // The write in flight at the kill may have made it too.
        EXPECT_TRUE(stored == returned || stored == returned + 1)
            << "kill " << kill_no << ": stored " << stored << ", last returned " << returned;
        if (stored < base) stored = base;
    }
    EXPECT_GT(stored, kKills) << "the kills all landed before any write";
    expect_nothing_moved_aside(dir);
}

TEST(StoreCrash, AScopeOfTwoWritesIsWholeOrAbsent) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    std::mt19937 rng(1797973495);
    int stored = 0;
    for (int kill_no = 0; kill_no < kKills; ++kill_no) {
        const int base = stored;
        std::optional<int> last = run_and_kill(
            path,
            [base](Store& s, int n) {
                StoreScope purchase(s);
                s.set_int("TotalCoins", -(base + n));
                s.set_string("Lock", std::to_string(base + n));
            },
            next_delay(rng));
        expect_intact(path);
        SqliteStore reopened(path);
        ASSERT_TRUE(reopened.durable());
        stored = -reopened.get_int("TotalCoins");
        EXPECT_EQ(reopened.get_string("Lock", "0"), std::to_string(stored)) << "kill " << kill_no;
        const int returned = base + last.value_or(0);
        EXPECT_TRUE(stored == returned || stored == returned + 1)
            << "kill " << kill_no << ": stored " << stored << ", last returned " << returned;
        if (stored < base) stored = base;
    }
    expect_nothing_moved_aside(dir);
}

}  // namespace
}  // namespace vt
