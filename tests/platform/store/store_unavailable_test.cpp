// A store file that is the player's progress but cannot be used for a while: locked by
// another process, on a full disk, in a read-only folder. It is never moved aside; what
// it holds is read; writes are reported as not saved and saved once they can be.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/small_mount.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr int kShortWaitMs = 50;

void save_progress(const std::string& path) {
    SqliteStore store(path);
    ASSERT_TRUE(store.set_int("TotalCoins", 4242));
}

// Nothing named like a moved-aside copy beside path.
bool nothing_moved_aside(const std::string& path) {
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().string().find(".corrupt-") != std::string::npos) return false;
    return fs::exists(path);
}

TEST(StoreUnavailable, AWriteLockKeepsReadsAndSavesTheWritesOnceReleased) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    save_progress(path);
    test::RawDb other(path);
    other.exec("BEGIN IMMEDIATE");  // another copy of the game in the middle of a write
    {
        Log::get().clear();
        SqliteStore store(path, kShortWaitMs);
        EXPECT_EQ(store.get_int("TotalCoins"), 4242);
        EXPECT_FALSE(store.set_int("TotalCoins", 4300));
        EXPECT_FALSE(store.set_string("Lock2", "Unlock"));
        EXPECT_EQ(store.get_int("TotalCoins"), 4300);
        EXPECT_EQ(Log::get().count_containing("database is locked"), 1u);
        other.exec("COMMIT");
        EXPECT_TRUE(store.set_int("Music", 1));
    }
    EXPECT_TRUE(nothing_moved_aside(path));
    SqliteStore reopened(path);
    EXPECT_EQ(reopened.get_int("TotalCoins"), 4300);
    EXPECT_EQ(reopened.get_string("Lock2"), "Unlock");
    EXPECT_EQ(reopened.get_int("Music"), 1);
}

// A lock that stops reading too: the run cannot see the progress, so it must not write
// values computed without it over the file.
TEST(StoreUnavailable, ALockPastTheWaitLeavesTheFileAsItIs) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    save_progress(path);
    test::RawDb other(path);
    other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO kv(key, type, ival, fval, sval) VALUES('Other', 3, NULL, NULL, 'x')");
    {
        Log::get().clear();
        SqliteStore store(path, kShortWaitMs);
        EXPECT_TRUE(Log::get().contains("it is left as it is"));
        EXPECT_FALSE(store.set_int("TotalCoins", 10));
        EXPECT_EQ(store.get_int("TotalCoins"), 10);
    }
    other.exec("COMMIT");
    EXPECT_TRUE(nothing_moved_aside(path));
    EXPECT_EQ(other.text("SELECT ival FROM kv WHERE key = 'TotalCoins'"), "4242");
}

// A backup tool holding the file for a moment: the open waits it out.
TEST(StoreUnavailable, TheOpenWaitsForAShortLock) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    save_progress(path);
    auto other = std::make_unique<test::RawDb>(path);
    other->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->exec("COMMIT");
        other.reset();
    });
    SqliteStore store(path);  // the bounded wait is far longer than the lock
    release.join();
    EXPECT_TRUE(store.durable());
    EXPECT_EQ(store.get_int("TotalCoins"), 4242);
    EXPECT_TRUE(store.set_int("TotalCoins", 4243));
}

TEST(StoreUnavailable, AReadOnlyFolderShowsTheProgressAndKeepsWrites) {
    test::SmallMount disk(1 << 20);
    VT_SKIP_UNLESS_MOUNTED(disk);
    const std::string path = disk.file("settings.db");
    save_progress(path);
    ASSERT_TRUE(disk.set_read_only(true));
    {
        Log::get().clear();
        SqliteStore store(path);
        EXPECT_EQ(store.get_int("TotalCoins"), 4242);
        EXPECT_FALSE(store.set_int("TotalCoins", 4300));
        EXPECT_EQ(store.get_int("TotalCoins"), 4300);
        EXPECT_EQ(Log::get().count_containing("cannot write " + path), 1u);
        ASSERT_TRUE(disk.set_read_only(false));
        EXPECT_TRUE(store.set_int("Music", 0));
    }
    EXPECT_TRUE(nothing_moved_aside(path));
    EXPECT_EQ(SqliteStore(path).get_int("TotalCoins"), 4300);
}

TEST(StoreUnavailable, AFullDiskDuringPlayReportsEachWriteAndKeepsTheFile) {
    test::SmallMount disk(256 << 10);
    VT_SKIP_UNLESS_MOUNTED(disk);
    const std::string path = disk.file("settings.db");
    {
        SqliteStore store(path);
        ASSERT_TRUE(store.set_int("TotalCoins", 4242));
        disk.fill();
        Log::get().clear();
        const std::string big(64 << 10, 'p');  // more than any page the log has room for
        EXPECT_FALSE(store.set_string("Profile", big));
        EXPECT_FALSE(store.set_int("TotalCoins", 4300));
        EXPECT_EQ(store.get_int("TotalCoins"), 4300);
        EXPECT_EQ(Log::get().count_containing("cannot save to " + path), 1u);
        disk.free_space();
        EXPECT_TRUE(store.set_int("Music", 1));
    }
    EXPECT_TRUE(nothing_moved_aside(path));
    SqliteStore reopened(path);
    EXPECT_EQ(reopened.get_int("TotalCoins"), 4300);
    EXPECT_EQ(reopened.get_string("Profile").size(), 64u << 10);
}

}  // namespace
}  // namespace vt
