/*
 * Runs one set of checks on reading, replacing and matching keys against both the memory store and
 * the SQLite store, then tests what only the file store or the global game store does. The shared
 * checks write through the fixture's store and hand their expectations over as a function, which
 * runs on the live object and, for SQLite, again after a reopen. The SQLite tests look at the same
 * file through a second connection, so they see what was committed and not what the writer holds
 * in memory. Rows that the store would not write are put in with raw SQL.
 */
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

enum class Kind { Memory, Sqlite };

// The same semantics hold for both stores; for the file store every check is made
// again on a new object opened on the same file.
class StoreSemantics : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { store_ = make(); }
    // Each SQLite call opens the same path, so a second one finds what the first wrote. A second
    // memory store would start empty, which is why only SQLite is reopened.
    std::unique_ptr<Store> make() {
        if (GetParam() == Kind::Memory) return std::make_unique<MemoryStore>();
        return std::make_unique<SqliteStore>(dir_.file("settings.db"));
    }
    // Runs check on the store, then (file store) on a reopened one.
    void check_now_and_after_reopen(const std::function<void(Store&)>& check) {
        {
            SCOPED_TRACE("same object");
            check(*store_);
        }
        if (GetParam() == Kind::Sqlite) {
            // The old store must close first: assigning make() directly would open the new one
            // while the old was still alive.
            store_.reset();
            store_ = make();
            SCOPED_TRACE("reopened");
            check(*store_);
        }
    }

    // Declared before store_ so that it is destroyed after it: the store closes its file while the
    // directory object still exists.
    test::TempDir dir_;
    std::unique_ptr<Store> store_;
};

enum class Type { Int, Float, String };

// One fixed value for each type. expect_only repeats these values, so the two change together.
void write(Store& s, const std::string& key, Type t) {
    switch (t) {
        case Type::Int: s.set_int(key, 42); break;
        case Type::Float: s.set_float(key, 2.5f); break;
        case Type::String: s.set_string(key, "forty-two"); break;
    }
}

// Reading with defaults that no write above uses: exactly the written type reads back.
void expect_only(Store& s, const std::string& key, Type t) {
    EXPECT_TRUE(s.has_key(key));
    // A read of another type gives the default and converts nothing: after a Float write, get_int
    // gives -7, get_float 2.5 and get_string "def".
    EXPECT_EQ(s.get_int(key, -7), t == Type::Int ? 42 : -7) << key;
    EXPECT_EQ(s.get_float(key, -7.5f), t == Type::Float ? 2.5f : -7.5f) << key;
    EXPECT_EQ(s.get_string(key, "def"), t == Type::String ? "forty-two" : "def") << key;
}

TEST_P(StoreSemantics, EachTypeReadsBackOnlyAsItself) {
    const std::vector<std::pair<std::string, Type>> table = {
        {"i", Type::Int}, {"f", Type::Float}, {"s", Type::String}};
    for (const auto& [key, type] : table) write(*store_, key, type);
    check_now_and_after_reopen([&](Store& s) {
        for (const auto& [key, type] : table) expect_only(s, key, type);
    });
}

TEST_P(StoreSemantics, WriteOfAnotherTypeReplacesTheKey) {
    const Type types[] = {Type::Int, Type::Float, Type::String};
    std::vector<std::pair<std::string, Type>> table;
    for (Type from : types)
        for (Type to : types) {
            // The key names the pair: Int then String is "k02". Pairs of the same type are
            // included, and the table keeps only the second type, the one that must remain.
            std::string key = "k" + std::to_string(int(from)) + std::to_string(int(to));
            write(*store_, key, from);
            write(*store_, key, to);
            table.emplace_back(key, to);
        }
    check_now_and_after_reopen([&](Store& s) {
        for (const auto& [key, type] : table) expect_only(s, key, type);
    });
}

TEST_P(StoreSemantics, AbsentKeysGiveTheReadersDefault) {
    check_now_and_after_reopen([](Store& s) {
        EXPECT_FALSE(s.has_key("TotalCoins"));
        EXPECT_EQ(s.get_int("TotalCoins"), 0);
        EXPECT_EQ(s.get_int("TotalCoins", 5), 5);
        EXPECT_EQ(s.get_float("Sensitivity", 3.0f), 3.0f);
        EXPECT_EQ(s.get_string("Music"), "");
        EXPECT_EQ(s.get_string("Music", "True"), "True");
    });
}

TEST_P(StoreSemantics, KeysMatchExactly) {
    store_->set_string("Music", "False");
    check_now_and_after_reopen([](Store& s) {
        EXPECT_EQ(s.get_string("Music", "True"), "False");
        // Near misses in case, outer spaces and length. The default "True" differs from the stored
        // "False", so a loose match would show in the value too.
        for (const char* other : {"music", "MUSIC", "Music ", " Music", "Musi", "MusicValue"}) {
            EXPECT_FALSE(s.has_key(other)) << '"' << other << '"';
            EXPECT_EQ(s.get_string(other, "True"), "True") << '"' << other << '"';
        }
    });
}

TEST_P(StoreSemantics, ValuesAtTheEdgesKeepTheirExactBits) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    // The length 3 keeps the zero byte; without it the text would start with just "a". The quotes
    // and the SQL would break a statement built by joining strings, and the last two bytes are one
    // UTF-8 character. It serves as key and as value.
    const std::string odd_text = std::string("a\0b", 3) + " 'quoted' \"x\"; DROP TABLE kv; -- \xC3\xA9";
    store_->set_int("min", INT_MIN);
    store_->set_int("max", INT_MAX);
    store_->set_float("denormal", denormal);
    store_->set_float("negzero", -0.0f);
    store_->set_float("inf", -std::numeric_limits<float>::infinity());
    // SQLite turns a NaN bound as a double into NULL, so this value needs care to survive the
    // file.
    store_->set_float("nan", std::numeric_limits<float>::quiet_NaN());
    store_->set_float("third", 1.0f / 3.0f);
    store_->set_string("empty", "");
    store_->set_string(odd_text, odd_text);
    // The empty string is a key like any other.
    store_->set_int("", 9);
    check_now_and_after_reopen([&](Store& s) {
        EXPECT_EQ(s.get_int("min"), INT_MIN);
        EXPECT_EQ(s.get_int("max"), INT_MAX);
        EXPECT_EQ(s.get_float("denormal", 0), denormal);
        // -0.0f == 0.0f, so only the sign bit tells them apart; NaN equals nothing, itself
        // included, hence isnan below.
        EXPECT_TRUE(std::signbit(s.get_float("negzero", 1)));
        EXPECT_EQ(s.get_float("inf", 0), -std::numeric_limits<float>::infinity());
        EXPECT_TRUE(std::isnan(s.get_float("nan", 0)));
        EXPECT_EQ(s.get_float("third", 0), 1.0f / 3.0f);
        // An empty string is a stored value, not an absent one: the key exists and "def" is not
        // returned.
        EXPECT_TRUE(s.has_key("empty"));
        EXPECT_EQ(s.get_string("empty", "def"), "");
        EXPECT_EQ(s.get_string(odd_text), odd_text);
        EXPECT_EQ(s.get_int(""), 9);
    });
}

TEST_P(StoreSemantics, WritesInsideNestedScopesAreReadableAtOnce) {
    {
        // Both scopes end with this block, before the reopen destroys the store they were given.
        StoreScope outer(*store_);
        store_->set_int("TotalCoins", 50);
        {
            StoreScope inner(*store_);
            store_->set_string("Lock3", "Unlock");
            EXPECT_EQ(store_->get_string("Lock3"), "Unlock");
        }
        EXPECT_EQ(store_->get_int("TotalCoins"), 50);
    }
    check_now_and_after_reopen([](Store& s) {
        EXPECT_EQ(s.get_int("TotalCoins"), 50);
        EXPECT_EQ(s.get_string("Lock3"), "Unlock");
    });
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSemantics, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

// Another connection sees only what is committed, so it shows when the file got a write.
TEST(SqliteStore, EveryWriteIsCommittedWhenItReturns) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    SqliteStore writer(path);
    ASSERT_TRUE(writer.durable());
    // Only seven string keys exist, each overwritten many times, so the last value is what must be
    // read: "str5" ends as "299", "str6" as "293".
    std::map<std::string, std::string> last_strings;
    for (int i = 0; i < 300; ++i) {
        writer.set_int("int" + std::to_string(i), i);
        writer.set_string("str" + std::to_string(i % 7), std::to_string(i));
        last_strings["str" + std::to_string(i % 7)] = std::to_string(i);
        // Eighths are exact in a float, so the last value, 37.375, can be compared with ==.
        writer.set_float("flt", float(i) / 8);
    }
    // Opened while the writer is still open: nothing was flushed by a close.
    SqliteStore reader(path);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(reader.get_int("int" + std::to_string(i), -1), i);
    for (const auto& [key, value] : last_strings) EXPECT_EQ(reader.get_string(key), value);
    EXPECT_EQ(reader.get_float("flt", 0), 299.0f / 8);
    test::RawDb raw(path);
    // WAL mode is recorded in the file, so a connection that never set it reports it as well.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

TEST(SqliteStore, ScopeCommitsOnceWhenTheOutermostEnds) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    SqliteStore store(path);
    store.set_int("TotalCoins", 300);
    test::RawDb raw(path);
    auto committed = [&](const std::string& key) {
        return raw.text("SELECT coalesce(ival, sval) FROM kv WHERE key = '" + key + "'");
    };
    {
        StoreScope purchase(store);
        store.set_int("TotalCoins", 100);
        {
            StoreScope nested(store);
            store.set_string("Lock2", "Unlock");
        }
        // The nested scope has ended, but its write and the outer one still wait for the outer
        // scope.
        EXPECT_EQ(committed("TotalCoins"), "300");
        EXPECT_EQ(committed("Lock2"), "<none>");
    }
    EXPECT_EQ(committed("TotalCoins"), "100");
    EXPECT_EQ(committed("Lock2"), "Unlock");
    // With no scope open, a write commits by itself again.
    store.set_int("after", 1);
    EXPECT_EQ(committed("after"), "1");
}

// Stored values are outside input: rows the store never writes read as absent, named in
// the log, and do not stop the rest from loading.
TEST(SqliteStore, UnexpectedRowsReadAsAbsent) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { SqliteStore(path).set_int("good", 5); }
    struct Row {
        const char* key;
        const char* values;
    };
    // The values are type, ival, fval and sval, with type 1 for int, 2 for float and 3 for string.
    // 1099511627776 is 2^40, which cut to 32 bits would read as 0; 1e300 is past the largest
    // float, about 3.4e38.
    const Row rows[] = {
        {"unknown_type", "9, 1, NULL, NULL"},        {"int_too_big", "1, 1099511627776, NULL, NULL"},
        {"int_as_text", "1, 'seven', NULL, NULL"},   {"float_too_big", "2, NULL, 1e300, NULL"},
        {"float_as_text", "2, NULL, 'x', NULL"},     {"string_null", "3, NULL, NULL, NULL"},
        {"string_as_blob", "3, NULL, NULL, X'00FF'"},
    };
    {
        test::RawDb raw(path);
        // No checksum is given, as in rows from an older game, so it is the type or value that
        // makes these rows unreadable.
        for (const Row& r : rows)
            raw.exec(std::string("INSERT INTO kv(key, type, ival, fval, sval) VALUES('") + r.key + "', " + r.values + ")");
    }
    Log::get().clear();
    SqliteStore store(path);
    EXPECT_TRUE(store.durable());
    // Bad rows alone do not make the file count as damaged.
    EXPECT_TRUE(store.moved_aside_to().empty());
    EXPECT_EQ(store.get_int("good"), 5);
    for (const Row& r : rows) {
        EXPECT_FALSE(store.has_key(r.key)) << r.key;
        // The quotes are part of the search, so the whole key must be named.
        EXPECT_TRUE(Log::get().contains(std::string("\"") + r.key + "\"")) << r.key;
    }
    // A key whose row was refused can be written again, and the new value replaces that row.
    store.set_int("int_too_big", 3);
    EXPECT_EQ(SqliteStore(path).get_int("int_too_big"), 3);
}

TEST(GameStore, DefaultsToMemoryAndCanBeReplaced) {
    // The game store is shared by the whole process, so this relies on no earlier test having left
    // another in place.
    game_store().set_int("x", 1);
    EXPECT_EQ(game_store().get_int("x"), 1);
    test::TempDir dir;
    set_game_store(open_store(dir.file("settings.db")));
    EXPECT_NE(dynamic_cast<SqliteStore*>(&game_store()), nullptr);
    EXPECT_FALSE(game_store().has_key("x"));
    // Null brings back a memory store, and a new one: the "x" written at the start is gone. It
    // also lets go of the file store before dir is destroyed.
    set_game_store(nullptr);
    EXPECT_NE(dynamic_cast<MemoryStore*>(&game_store()), nullptr);
    EXPECT_FALSE(game_store().has_key("x"));
    EXPECT_NE(dynamic_cast<MemoryStore*>(open_store(":memory:").get()), nullptr);
}

}  // namespace
}  // namespace vt
