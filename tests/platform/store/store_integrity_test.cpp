// What the store keeps when its file is damaged, written by a newer game or by an older
// one: values are read from the copy beside the file or salvaged from the damaged file,
// never read wrong without a log line; a newer game's file is never written.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr int kRows = 400;

// A store with many rows over several pages, closed (its log copied back).
void save_rows(const std::string& path) {
    SqliteStore s(path);
    s.set_int("TotalCoins", 1000);
    for (int i = 0; i < kRows; ++i) s.set_string("k" + std::to_string(i), std::string(200, 'a' + i % 26));
}

int rows_read_right(const Store& s) {
    int n = 0;
    for (int i = 0; i < kRows; ++i) n += s.get_string("k" + std::to_string(i), "") == std::string(200, 'a' + i % 26);
    return n;
}

bool logged_error(const std::string& text) {
    for (const LogLine& l : Log::get().lines())
        if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
    return false;
}

std::string copy_of(const std::string& path) { return (fs::path(path).parent_path() / "settings-copy.db").string(); }

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

class DamagedStore : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

// With the copy every value comes back; without it, the rows that still read are kept
// (none when the schema itself is gone). Either way the damaged file is kept, as it was.
TEST_P(DamagedStore, KeepsWhatStillReadsAndTheDamagedFileBeside) {
    const auto& [damage, with_copy] = GetParam();
    Log::get().set_echo(false);
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    save_rows(path);
    if (!with_copy) fs::remove(copy_of(path));
    damage.apply(path);
    const std::string damaged = read_file(path);
    Log::get().clear();
    SqliteStore store(path);
    ASSERT_TRUE(store.durable());
    ASSERT_FALSE(store.moved_aside_to().empty());
    EXPECT_EQ(read_file(store.moved_aside_to()), damaged);
    EXPECT_TRUE(logged_error(store.moved_aside_to()));
    const int kept = rows_read_right(store);
    if (with_copy) {
        EXPECT_EQ(kept, kRows);
        EXPECT_EQ(store.get_int("TotalCoins"), 1000);
    } else if (std::string(damage.name) == "Page") {
        EXPECT_GT(kept, kRows / 2) << "the rows off the damaged page are salvaged";
        EXPECT_LT(kept, kRows);
    }
    // Whatever was kept is in the fresh file now.
    store.set_int("after", 1);
    SqliteStore reopened(path);
    EXPECT_TRUE(reopened.moved_aside_to().empty());
    EXPECT_EQ(rows_read_right(reopened), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStore,
    ::testing::Combine(
        ::testing::Values(Damage{"Page",
                                 [](const std::string& p) {
                                     std::string bytes = read_file(p);
                                     for (std::size_t i = 4 * 4096; i < 5 * 4096; ++i) bytes.at(i) = char(0xA5);
                                     write_file(p, bytes);
                                 }},
                          Damage{"Truncated",
                                 [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
                          Damage{"Schema",
                                 [](const std::string& p) {
                                     std::string bytes = read_file(p);
                                     std::size_t at = bytes.find("CREATE TABLE kv");
                                     ASSERT_NE(at, std::string::npos);
                                     bytes.at(at + 7) ^= 0x04;  // one bit of the table's definition
                                     write_file(p, bytes);
                                 }},
                          Damage{"Header", [](const std::string& p) {
                                     std::string bytes = read_file(p);
                                     bytes.at(3) ^= 0x01;  // SQLite's magic text
                                     write_file(p, bytes);
                                 }}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithCopy" : "WithoutCopy");
    });

// A value changed behind the store's back fails its checksum: never read as it is.
TEST(StoreIntegrity, AValueThatFailsItsChecksumComesFromTheCopyOrReadsAsAbsent) {
    Log::get().set_echo(false);
    for (bool with_copy : {true, false}) {
        SCOPED_TRACE(with_copy);
        test::TempDir dir;
        const std::string path = dir.file("settings.db");
        { SqliteStore(path).set_int("TotalCoins", 1000); }
        if (!with_copy) fs::remove(copy_of(path));
        test::RawDb(path).exec("UPDATE kv SET ival = 1004 WHERE key = 'TotalCoins'");
        Log::get().clear();
        {
            SqliteStore store(path);
            EXPECT_EQ(store.has_key("TotalCoins"), with_copy);
            EXPECT_EQ(store.get_int("TotalCoins", -1), with_copy ? 1000 : -1);
            EXPECT_TRUE(logged_error("TotalCoins"));
        }
        if (with_copy) {
            EXPECT_EQ(test::RawDb(path).text("SELECT ival FROM kv WHERE key = 'TotalCoins'"), "1000");
        }
    }
}

TEST(StoreIntegrity, ADamagedCopyIsMadeAgainFromTheFile) {
    Log::get().set_echo(false);
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    save_rows(path);
    write_file(copy_of(path), std::string(8192, 'x'));
    Log::get().clear();
    {
        SqliteStore store(path);
        EXPECT_EQ(rows_read_right(store), kRows);
        EXPECT_TRUE(store.moved_aside_to().empty());
        EXPECT_TRUE(logged_error("the copy"));
    }
    EXPECT_EQ(test::RawDb(copy_of(path)).count("SELECT count(*) FROM kv"), kRows + 1);
}

// A newer game may have changed the format: its file is read where the table still
// reads, and neither it nor its copy is written, moved or given anything.
TEST(StoreIntegrity, ANewerGamesStoreIsReadAndLeftAsItIs) {
    Log::get().set_echo(false);
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        SqliteStore s(path);
        s.set_int("TotalCoins", 9);
        s.set_string("Lock1", "Unlock");
    }
    test::RawDb(path).exec("PRAGMA user_version=2; ALTER TABLE kv ADD COLUMN added_later TEXT");
    const std::string file = read_file(path), copy = read_file(copy_of(path));
    Log::get().clear();
    {
        SqliteStore store(path);
        EXPECT_FALSE(store.durable());
        EXPECT_TRUE(store.moved_aside_to().empty());
        EXPECT_EQ(store.get_int("TotalCoins"), 9);
        EXPECT_EQ(store.get_string("Lock1"), "Unlock");
        EXPECT_FALSE(store.set_int("TotalCoins", 10)) << "not saved, and said so";
        EXPECT_EQ(store.get_int("TotalCoins"), 10);
        EXPECT_TRUE(logged_error("newer version of the game (schema 2)"));
    }
    EXPECT_EQ(read_file(path), file);
    EXPECT_EQ(read_file(copy_of(path)), copy);
    // Nothing beside them but what SQLite's own reading of a logged file needs.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "settings.db" || name == "settings-copy.db" || name == "settings.db-shm" ||
                    name == "settings.db-wal")
            << name;
        if (name == "settings.db-wal") {
            EXPECT_EQ(fs::file_size(e.path()), 0u);
        }
    }
}

// A file from before the checksums (or rows an older game wrote since) reads as it is,
// and the older game's later writes win over the copy.
TEST(StoreIntegrity, AnOlderGamesRowsAreReadAndGetChecksums) {
    Log::get().set_echo(false);
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        test::RawDb old(path);
        old.exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval, sval TEXT) "
                 "WITHOUT ROWID; PRAGMA application_id=1448365906; PRAGMA user_version=1;"
                 "INSERT INTO kv VALUES('TotalCoins', 1, 700, NULL, NULL), ('Lock1', 3, NULL, NULL, 'Unlock')");
    }
    Log::get().clear();
    { EXPECT_EQ(SqliteStore(path).get_int("TotalCoins"), 700); }
    EXPECT_FALSE(logged_error("store"));
    // The older game again: it writes the row without a checksum, and no copy.
    test::RawDb(path).exec("INSERT OR REPLACE INTO kv(key, type, ival, fval, sval) VALUES('TotalCoins', 1, 950, NULL, NULL)");
    {
        SqliteStore store(path);
        EXPECT_EQ(store.get_int("TotalCoins"), 950);
        EXPECT_EQ(store.get_string("Lock1"), "Unlock");
    }
    EXPECT_EQ(test::RawDb(copy_of(path)).text("SELECT ival FROM kv WHERE key = 'TotalCoins'"), "950");
    EXPECT_EQ(test::RawDb(path).text("SELECT sum IS NOT NULL FROM kv WHERE key = 'TotalCoins'"), "1");
}

}  // namespace
}  // namespace vt
