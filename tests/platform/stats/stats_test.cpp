/*
 * Exercises the recorders behind game_stats(): one that collects names in memory, and a queue kept
 * in a SQLite file. A recorded event gets a time and a rising id, is listed by pending() oldest
 * first, and goes once mark_uploaded() is given its id or a later one. Names for take_recent() are
 * kept apart from that, and reading them empties the list. The later tests spoil the file: a
 * foreign or garbage one is moved aside, while a locked, full or read-only one stays in place and
 * new events wait in memory. Several checks open another queue on the same path to see what really
 * reached the file.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/stats/recording_stats.h"
#include "platform/stats/sqlite_stats_queue.h"
#include "platform/stats/stats.h"
#include "tests/platform/store/small_mount.h"
#include "tests/platform/store/sqlite_raw.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

using Names = std::vector<std::string>;

// A manual clock in unix milliseconds, advanced by the test.
struct ManualClock {
    std::int64_t now = 1797973495000;
    SqliteStatsQueue::Clock fn() {
        // The function refers to this clock rather than copying the time, so queues already open
        // see each advance. The clock must therefore outlive them.
        return [this] { return now; };
    }
};

Names names_of(const std::vector<QueuedEvent>& events) {
    Names out;
    for (const QueuedEvent& e : events) out.push_back(e.name);
    return out;
}

TEST(RecordingStats, TakeReturnsTheNamesSinceTheLastTake) {
    RecordingStats stats;
    EXPECT_EQ(stats.take(), Names{});
    stats.record("GameStarted");
    stats.record("PlayButton");
    stats.record("PlayButton");
    EXPECT_EQ(stats.take(), (Names{"GameStarted", "PlayButton", "PlayButton"}));
    EXPECT_EQ(stats.take(), Names{});
    stats.record("Wave3");
    // take() has already removed the earlier names, so take_recent() finds Wave3 alone.
    EXPECT_EQ(stats.take_recent(), Names{"Wave3"});
}

TEST(GameStats, DefaultsToRecordingAndCanBeReplaced) {
    set_game_stats(nullptr);
    // This points at the global recorder itself, so it may be used only until set_game_stats puts
    // another in its place.
    auto* recording = dynamic_cast<RecordingStats*>(&game_stats());
    ASSERT_NE(recording, nullptr);
    game_stats().record("GameStarted");
    EXPECT_EQ(recording->take(), Names{"GameStarted"});

    test::TempDir dir;
    set_game_stats(std::make_unique<SqliteStatsQueue>(dir.file("stats.db")));
    game_stats().record("PlayButton");
    EXPECT_EQ(game_stats().take_recent(), Names{"PlayButton"});
    // Back to the default before the temporary folder goes, so that later tests do not record into
    // a queue whose folder is gone.
    set_game_stats(nullptr);
    EXPECT_NE(dynamic_cast<RecordingStats*>(&game_stats()), nullptr);
}

TEST(SqliteStatsQueue, KeepsEventsInOrderWithTimesAcrossReopen) {
    test::TempDir dir;
    const std::string path = dir.file("stats.db");
    ManualClock clock;
    static const char kOdd[] = "Level\0'x'; DROP TABLE events; --";
    // The explicit length keeps the zero byte in the middle; built from the pointer alone, the
    // string would end at "Level". Taking off 1 drops just the closing zero. The name comes back
    // whole only if it is stored by length and its quote is not read as SQL.
    const std::string odd(kOdd, sizeof kOdd - 1);
    {
        SqliteStatsQueue q(path, clock.fn());
        ASSERT_TRUE(q.durable());
        q.record("GameStarted");
        clock.now += 1500;
        q.record("CompleteLevel3");
        clock.now += 1;
        q.record(odd);
        // Another object on the file sees the commits while the first is still open.
        SqliteStatsQueue other(path, clock.fn());
        EXPECT_EQ(names_of(other.pending()), (Names{"GameStarted", "CompleteLevel3", odd}));
    }
    SqliteStatsQueue q(path, clock.fn());
    std::vector<QueuedEvent> events = q.pending();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(names_of(events), (Names{"GameStarted", "CompleteLevel3", odd}));
    EXPECT_EQ(events.at(0).unix_ms, 1797973495000);
    // The start plus 1500; the third event is 1 ms later, at 1797973496501. Each event keeps the
    // time of its own record() call, not that of the reopening.
    EXPECT_EQ(events.at(1).unix_ms, 1797973496500);
    EXPECT_EQ(events.at(2).unix_ms, 1797973496501);
    EXPECT_LT(events.at(0).id, events.at(1).id);
    EXPECT_LT(events.at(1).id, events.at(2).id);
    // A limit takes from the oldest end, so uploads can go in batches without skipping an event.
    EXPECT_EQ(names_of(q.pending(2)), (Names{"GameStarted", "CompleteLevel3"}));
    // Recent names belong to the run, not to the file.
    EXPECT_EQ(q.take_recent(), Names{});
}

// Run against a real file and against the in-memory queue of an unusable place.
class QueueUpload : public ::testing::TestWithParam<bool> {};

TEST_P(QueueUpload, MarkUploadedDropsUpToTheIdAndIdsAreNeverReused) {
    test::TempDir dir;
    const bool durable = GetParam();
    // A regular file stands where the second path needs a folder, so no database can be made there
    // and the queue has to live in memory.
    std::ofstream(dir.file("file")) << "x";
    const std::string path = durable ? dir.file("stats.db") : dir.file("file/stats.db");
    SqliteStatsQueue q(path);
    ASSERT_EQ(q.durable(), durable);
    for (const char* n : {"a", "b", "c", "d"}) q.record(n);
    std::vector<QueuedEvent> sent = q.pending(2);
    ASSERT_EQ(names_of(sent), (Names{"a", "b"}));
    q.mark_uploaded(sent.back().id);
    EXPECT_EQ(names_of(q.pending()), (Names{"c", "d"}));
    // Empties the queue, the case in which a plain "highest id plus one" would start over.
    q.mark_uploaded(q.pending().back().id);
    EXPECT_EQ(q.pending().size(), 0u);
    q.record("e");
    std::vector<QueuedEvent> after = q.pending();
    ASSERT_EQ(after.size(), 1u);
    // With ids 1 to 4 for a to d, b has 2 and e must be above 3. Numbering that began again at 1
    // would fail here. A reused id could let a late mark_uploaded() drop an event that was not
    // sent.
    EXPECT_GT(after.at(0).id, sent.back().id + 1);
    // The console's view is independent of uploads.
    EXPECT_EQ(q.take_recent(), (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(q.take_recent(), Names{});
}

INSTANTIATE_TEST_SUITE_P(Queues, QueueUpload, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(SqliteStatsQueue, UnusableFileIsMovedAsideAndAFreshQueueStarts) {
    test::TempDir dir;
    const std::string path = dir.file("stats.db");
    std::ofstream(path, std::ios::binary) << std::string(4096, 'g');
    Log::get().clear();
    std::string moved;
    {
        SqliteStatsQueue q(path);
        moved = q.moved_aside_to();
        EXPECT_TRUE(q.durable());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(moved.rfind(path + ".corrupt-", 0), 0u) << moved;
        EXPECT_TRUE(Log::get().contains(moved));
        EXPECT_EQ(q.pending().size(), 0u);
        q.record("GameStarted");
    }
    EXPECT_EQ(std::filesystem::file_size(moved), 4096u);
    EXPECT_EQ(names_of(SqliteStatsQueue(path).pending()), Names{"GameStarted"});
}

TEST(SqliteStatsQueue, ADatabaseOfAnotherKindIsMovedAside) {
    test::TempDir dir;
    const std::string path = dir.file("stats.db");
    // A sound SQLite file with an events table of its own: being readable is not enough to be
    // taken for a queue. The temporary RawDb closes at the end of the statement, before the queue
    // opens the file.
    test::RawDb(path).exec("CREATE TABLE events(id INTEGER PRIMARY KEY, name TEXT, unix_ms INTEGER);"
                           "INSERT INTO events VALUES(1, 'theirs', 0)");
    SqliteStatsQueue q(path);
    EXPECT_FALSE(q.moved_aside_to().empty());
    EXPECT_EQ(q.pending().size(), 0u);
    EXPECT_EQ(test::RawDb(q.moved_aside_to()).text("SELECT name FROM events"), "theirs");
}

// A queue file that cannot be written for a while keeps its place and its events; the
// run's events wait in memory and join the file with the next event that can be queued.
TEST(SqliteStatsQueue, ALockedFileStaysAndItsEventsAreQueuedOnceReleased) {
    test::TempDir dir;
    const std::string path = dir.file("stats.db");
    { SqliteStatsQueue(path).record("GameStarted"); }
    test::RawDb other(path);
    // Takes SQLite's write lock but leaves reading possible, which is why pending() can still list
    // GameStarted below.
    other.exec("BEGIN IMMEDIATE");
    {
        Log::get().clear();
        SqliteStatsQueue q(path, {}, 50);
        q.record("PlayButton");
        q.record("Wave1");
        // Two records failed, yet the log has one line about it.
        EXPECT_EQ(Log::get().count_containing("database is locked"), 1u);
        EXPECT_EQ(names_of(q.pending()), (Names{"GameStarted", "PlayButton", "Wave1"}));
        EXPECT_TRUE(q.moved_aside_to().empty());
        other.exec("COMMIT");
        // The released lock is noticed by this call: it brings PlayButton and Wave1 into the file
        // ahead of Wave2, so the order holds.
        q.record("Wave2");
    }
    EXPECT_EQ(names_of(SqliteStatsQueue(path).pending()), (Names{"GameStarted", "PlayButton", "Wave1", "Wave2"}));
}

TEST(SqliteStatsQueue, AFullDiskOrReadOnlyFolderKeepsTheFileAndTheEvents) {
    test::SmallMount disk(256 << 10);
    VT_SKIP_UNLESS_MOUNTED(disk);
    const std::string path = disk.file("stats.db");
    { SqliteStatsQueue(path).record("GameStarted"); }
    // The queue above was a temporary and is closed by now. Linux refuses to make a mount
    // read-only while a file on it is open for writing.
    ASSERT_TRUE(disk.set_read_only(true));
    {
        SqliteStatsQueue q(path);
        q.record("PlayButton");
        EXPECT_FALSE(q.durable());
        EXPECT_EQ(names_of(q.pending()), Names{"PlayButton"});  // the file's wait for a writable run
        EXPECT_TRUE(q.moved_aside_to().empty());
    }
    ASSERT_TRUE(disk.set_read_only(false));
    {
        SqliteStatsQueue q(path);
        disk.fill();
        // At 64 KiB the name cannot fit on the filled mount, so the event waits in memory and
        // pending() counts it beside GameStarted.
        q.record(std::string(64 << 10, 'e'));
        EXPECT_EQ(q.pending().size(), 2u);
        disk.free_space();
        q.record("Wave1");
    }
    std::vector<QueuedEvent> kept = SqliteStatsQueue(path).pending();
    // PlayButton is not among the three: it was held in memory by the read-only run and ended with
    // it.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.at(0).name, "GameStarted");
    EXPECT_EQ(kept.at(1).name.size(), 64u << 10);
    EXPECT_EQ(kept.at(2).name, "Wave1");
    EXPECT_LT(kept.at(0).id, kept.at(1).id);
    EXPECT_LT(kept.at(1).id, kept.at(2).id);
}

}  // namespace
}  // namespace vt
