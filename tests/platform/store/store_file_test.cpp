// What the store does with a file it cannot use.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/store/move_aside.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty one, so comparing with "" does not
// prove that the file exists.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "<path>.corrupt-YYYYMMDD-HHMMSS"
bool is_dated_name(const std::string& name, const std::string& path) {
    const std::string prefix = path + ".corrupt-";
    // Checked first, because substr would throw on a name shorter than the prefix.
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string stamp = name.substr(prefix.size());
    // Eight digits, a dash at index 8 and six digits make 15, as in 20261222-210455. A name with a
    // further "-2" has 17 and is refused. The length is tested before at(8), which would throw on
    // a shorter stamp.
    if (stamp.size() != 15 || stamp.at(8) != '-') return false;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp.at(i)))) return false;
    return true;
}

// One way to spoil the store's path. The function is given a path where nothing exists yet and
// must have closed the file when it returns. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class UnusableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnusableFile, IsMovedAsideLoggedAndReplacedByAFreshStore) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    GetParam().make(path);
    const bool was_dir = fs::is_directory(path);
    // Read before the store opens, since opening is what moves the file away. The copy is compared
    // with these bytes at the end.
    const std::string bytes = was_dir ? "" : read_file(path);
    Log::get().clear();

    std::string moved;
    {
        SqliteStore store(path);
        moved = store.moved_aside_to();
        // Moving the bad file aside frees the path, so this same run already saves to disk.
        EXPECT_TRUE(store.durable());
        EXPECT_TRUE(is_dated_name(moved, path)) << moved;
        EXPECT_TRUE(Log::get().contains(path));
        EXPECT_TRUE(Log::get().contains(moved));
        EXPECT_FALSE(store.has_key("TotalCoins"));
        EXPECT_FALSE(store.has_key("Music"));
        store.set_int("TotalCoins", 250);
    }
    // Kept, byte for byte.
    if (was_dir) {
        EXPECT_TRUE(fs::is_regular_file(moved + "/inside.txt"));
    } else {
        EXPECT_EQ(read_file(moved), bytes);
    }
    // Cleared so that the last check sees only what the second opening logs: the replacement must
    // be accepted as a valid store without complaint.
    Log::get().clear();
    SqliteStore reopened(path);
    EXPECT_TRUE(reopened.moved_aside_to().empty());
    EXPECT_EQ(reopened.get_int("TotalCoins"), 250);
    EXPECT_FALSE(Log::get().contains("not a valid store"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFile,
    ::testing::Values(
        BadFile{"Garbage", [](const std::string& p) { write_file(p, std::string(5000, 'x') + "garbage\n"); }},
        BadFile{"ForeignDatabase",
                [](const std::string& p) {
                    // Valid SQLite, so the file opens without an error and has to be refused for
                    // what it contains.
                    test::RawDb(p).exec("CREATE TABLE kv(key TEXT, value TEXT); INSERT INTO kv VALUES('a', 'b')");
                }},
        BadFile{"ForeignApplication",
                [](const std::string& p) {
                    // The application id is a number in the database header by which a program can
                    // mark its files; here it is set to a foreign one.
                    test::RawDb(p).exec("PRAGMA application_id=1234; CREATE TABLE t(x)");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder where the store should be holds somebody's files: it stays where it is, with
// what is in it, and the run keeps its settings in memory.
TEST(StoreFile, AFolderAtTheStorePathIsLeftAloneAndTheRunGoesOnInMemory) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    fs::create_directory(path);
    write_file(path + "/inside.txt", "mine");
    SqliteStore store(path);
    EXPECT_TRUE(store.moved_aside_to().empty());
    EXPECT_FALSE(store.set_int("TotalCoins", 5));  // not saved, and said so
    EXPECT_EQ(store.get_int("TotalCoins", 0), 5);  // but kept for the run
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(read_file(path + "/inside.txt"), "mine");
    // Looks at the folder itself too, so a copy made without being reported by moved_aside_to()
    // would also be found.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

TEST(StoreFile, AnEmptyFileIsANewStoreNotACorruptOne) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    // SQLite takes a file of zero bytes for an empty database, so there is nothing here worth
    // keeping aside.
    write_file(path, "");
    SqliteStore store(path);
    EXPECT_TRUE(store.durable());
    EXPECT_TRUE(store.moved_aside_to().empty());
    store.set_string("Privacy", "Yes");
    // Read through a second store while the first is still open, so the value must already be in
    // the file and not just in the first one's memory.
    EXPECT_EQ(SqliteStore(path).get_string("Privacy"), "Yes");
}

// A log beside a garbage file belongs to it; replayed into the fresh file it would
// bring back pages of whatever wrote it.
TEST(StoreFile, TheWriteAheadLogMovesWithItsFile) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    write_file(path, std::string(5000, 'z'));
    // SQLite looks for a database's log under the file's name plus "-wal", so this one would be
    // picked up by any new database made at the path.
    write_file(path + "-wal", "stale log");
    SqliteStore store(path);
    ASSERT_FALSE(store.moved_aside_to().empty());
    // The log takes the moved file's new name plus "-wal", so the two still belong together.
    EXPECT_EQ(read_file(store.moved_aside_to() + "-wal"), "stale log");
    store.set_int("a", 1);
    EXPECT_EQ(SqliteStore(path).get_int("a"), 1);
}

TEST(StoreFile, MovingAsideNeverReplacesAnEarlierCopy) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    // A fixed time makes all three moves ask for the same name, as if they happened within one
    // second.
    const std::time_t when = 1797973495;  // 2026-12-22 21:04:55 UTC
    const std::string first = path + ".corrupt-20261222-210455";

    write_file(path, "one");
    EXPECT_EQ(store_detail::move_aside(path, when).moved_to, first);
    write_file(path, "two");
    write_file(path + "-wal", "two's log");
    store_detail::MoveAside second = store_detail::move_aside(path, when);
    // The first name is taken, so a number is added: "-2" here, "-3" for the next.
    EXPECT_EQ(second.moved_to, first + "-2");
    EXPECT_TRUE(second.error.empty());
    write_file(path, "three");
    EXPECT_EQ(store_detail::move_aside(path, when).moved_to, first + "-3");

    EXPECT_EQ(read_file(first), "one");
    EXPECT_EQ(read_file(first + "-2"), "two");
    // The number goes before "-wal"; the other way round, SQLite would not match the log to its
    // file.
    EXPECT_EQ(read_file(first + "-2-wal"), "two's log");
    EXPECT_EQ(read_file(first + "-3"), "three");
    EXPECT_FALSE(fs::exists(path));
}

// The name is a file name, whatever it looks like to SQLite.
TEST(StoreFile, NamesThatLookSpecialAreFiles) {
    test::TempDir dir;
    const fs::path old_cwd = fs::current_path();
    // The names are relative and must stay so to look special, so the test works inside the
    // temporary folder. The old folder is restored at the end, before the temporary one is
    // removed.
    fs::current_path(dir.path());
    for (const std::string name : {":memory:", "file:settings.db?mode=memory", "file::memory:"}) {
        {
            SqliteStore store(name);
            EXPECT_TRUE(store.durable()) << name;
            store.set_int("a", 1);
        }
        // SQLite would keep ":memory:" in memory and could read the "file:" names as URIs. In
        // either case no file of this exact name would appear.
        EXPECT_TRUE(fs::is_regular_file(dir.path() / name)) << name;
        EXPECT_EQ(SqliteStore(name).get_int("a"), 1) << name;
    }
    fs::current_path(old_cwd);
}

// Run as any user: a folder that is a regular file cannot hold a store. Writes are
// reported as not saved, read back this run, and logged once.
TEST(StoreFile, AnUnwritablePlaceKeepsWritesInMemoryAndSaysSo) {
    test::TempDir dir;
    write_file(dir.file("file"), "x");
    // A parent that is a regular file, a parent that does not exist, and no path at all.
    for (const std::string& path : {dir.file("file/settings.db"), dir.file("missing/settings.db"), std::string()}) {
        SCOPED_TRACE(path);
        Log::get().clear();
        SqliteStore store(path);
        EXPECT_FALSE(store.durable());
        EXPECT_TRUE(store.moved_aside_to().empty());
        EXPECT_TRUE(Log::get().contains(path.empty() ? "settings of this run will not be saved" : "cannot write " + path));
        EXPECT_FALSE(store.set_int("TotalCoins", 7));
        {
            StoreScope scope(store);
            // Inside a scope, too, the failed save is reported by the write itself, without
            // waiting for the scope to end.
            EXPECT_FALSE(store.set_string("Lock1", "Unlock"));
        }
        EXPECT_EQ(store.get_int("TotalCoins"), 7);
        EXPECT_EQ(store.get_string("Lock1"), "Unlock");
        // The one line comes from opening the store; the two failed writes add none, so a long run
        // does not flood the log.
        EXPECT_EQ(Log::get().lines().size(), 1u);
    }
    EXPECT_EQ(read_file(dir.file("file")), "x");
}

// Once the place can be written, the next write saves what was kept.
TEST(StoreFile, KeptWritesAreSavedWhenThePlaceBecomesWritable) {
    test::TempDir dir;
    const std::string path = dir.file("later/settings.db");
    {
        SqliteStore store(path);
        EXPECT_FALSE(store.set_int("TotalCoins", 7));
        // The folder appears while the store is open. Nothing tells the store, so it is the next
        // write that finds the place usable.
        fs::create_directory(dir.file("later"));
        Log::get().clear();
        EXPECT_TRUE(store.set_string("Lock1", "Unlock"));
        EXPECT_TRUE(store.durable());
        EXPECT_TRUE(store.trouble().empty());
        EXPECT_TRUE(Log::get().contains("saving to " + path + " again"));
    }
    SqliteStore reopened(path);
    // Written before the folder existed, so it can have reached the file only along with the later
    // write of Lock1.
    EXPECT_EQ(reopened.get_int("TotalCoins"), 7);
    EXPECT_EQ(reopened.get_string("Lock1"), "Unlock");
}

}  // namespace
}  // namespace vt
