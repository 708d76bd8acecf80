#include "platform/stats/sqlite_stats_queue.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>

#include <sqlite3.h>

#include "platform/engine/log.h"
#include "platform/store/move_aside.h"
#include "platform/store/sqlite_file.h"

// Durability: WAL with synchronous=NORMAL, so a commit appends to the log without an
// fsync and survives the death of the process; a power cut may lose the newest events
// but leaves the file consistent. Automatic checkpoints are off, because they would
// sync inside record on the main thread: events are few (a handful per level), so the
// log stays small; it is checkpointed after an upload (on the uploader's thread) and
// when the queue closes.

namespace vt {

namespace {

using store_detail::FileState;
using store_detail::Opened;

// "VTST": tells the queue apart from any other SQLite database, the settings included.
constexpr int kApplicationId = 0x56545354;
constexpr int kSchemaVersion = 1;
// The console reads recent names now and then; a run that never asks keeps the newest.
constexpr std::size_t kRecentCap = 1000;
// How long an event waits for another process's lock before it is kept for later.
constexpr int kWriteBusyMs = 200;

const store_detail::FileKind kQueueFile{
    kApplicationId, kSchemaVersion,
    "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, unix_ms INTEGER NOT NULL)"};

std::int64_t system_unix_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SqliteStatsQueue::Impl {
    std::string path;
    Clock clock;
    mutable std::mutex mutex;
    sqlite3* db = nullptr;  // null while the file cannot be written
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::string moved_to;
    std::deque<std::string> recent;
    // Events not in the file: the queue of a run whose file cannot be written, kept
    // and written with the next event that can be. Ids continue the file's.
    std::deque<QueuedEvent> memory;
    std::int64_t next_memory_id = 1;
    bool may_write = true;  // false when there is no file, or a damaged one stays
    std::string trouble;    // why events are not reaching the file; logged once

    Opened open_file(int busy_ms);
    bool reconnect();
    bool flush_memory();
    bool insert_event(const QueuedEvent& e, bool keep_id);
    void note_max_id(sqlite3* from);
    void fail(const std::string& why);
    void close();
    std::string errmsg() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

SqliteStatsQueue::SqliteStatsQueue(const std::string& path, Clock clock, int open_busy_ms)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Absolute, so that SQLite never reads the name as ":memory:" or a "file:" URI.
    std::error_code ec;
    m.path = path.empty() ? path : std::filesystem::absolute(path, ec).lexically_normal().string();
    m.clock = clock ? std::move(clock) : Clock(&system_unix_ms);
    if (m.path.empty()) {
        m.may_write = false;
        m.trouble = "no file name";
        log_error("stats: no event queue file is known; events of this run are kept in memory");
        return;
    }
    Opened o = m.open_file(open_busy_ms);
    if (o.state == FileState::Damaged) {
        m.close();
        store_detail::MoveAside moved = store_detail::move_aside(m.path, std::time(nullptr));
        m.moved_to = moved.moved_to;
        if (m.moved_to.empty()) {
            m.may_write = false;
            m.trouble = moved.error;
            log_error("stats: ", path, " is not a valid event queue (", o.reason, ") and could not be moved aside: ",
                      moved.error, "; events of this run are kept in memory");
            return;
        }
        log_error("stats: ", path, " is not a valid event queue (", o.reason, "); moved it to ", m.moved_to,
                  " and started a fresh queue");
        o = m.open_file(open_busy_ms);
    }
    if (!o.ok()) {
        m.close();
        // The file stays as it is; its events wait for a run that can write it.
        sqlite3* ro = nullptr;
        if (store_detail::open_sqlite_file_readonly(m.path, kQueueFile, kWriteBusyMs, ro).ok()) m.note_max_id(ro);
        sqlite3_close(ro);
        m.trouble = o.reason;
        log_error("stats: cannot write ", path, " (", o.reason, "); events of this run are kept in memory and "
                  "queued when the file can be written again");
    }
}

SqliteStatsQueue::~SqliteStatsQueue() {
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    if (!m.memory.empty() && m.may_write) m.flush_memory();
    if (!m.memory.empty() && m.may_write)
        log_error("stats: ", m.memory.size(), " events of this run could not be queued in ", m.path);
    m.close();
}

Opened SqliteStatsQueue::Impl::open_file(int busy_ms) {
    Opened o = store_detail::open_sqlite_file(path, kQueueFile, busy_ms, db);
    if (!o.ok()) return o;
    if (sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {FileState::Unavailable, errmsg()};
    if (sqlite3_prepare_v2(db, "INSERT INTO events(id, name, unix_ms) VALUES(?1, ?2, ?3)", -1, &insert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT id, name, unix_ms FROM events ORDER BY id LIMIT ?1", -1, &select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM events WHERE id <= ?1", -1, &remove, nullptr) != SQLITE_OK)
        return {FileState::Damaged, errmsg()};
    sqlite3_busy_timeout(db, kWriteBusyMs);
    note_max_id(db);
    return o;
}

// Events kept in memory take ids after every id the file has used, so that an id
// means one event wherever it is.
void SqliteStatsQueue::Impl::note_max_id(sqlite3* from) {
    std::int64_t used = 0;
    if (store_detail::query_int(from, "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'events'), 0),"
                                      " coalesce((SELECT max(id) FROM events), 0))",
                                used) == SQLITE_OK)
        next_memory_id = std::max(next_memory_id, used + 1);
}

// Tries the file again without waiting: it may have been unlocked, or space freed.
bool SqliteStatsQueue::Impl::reconnect() {
    if (!may_write) return false;
    if (open_file(0).ok()) return true;
    close();
    return false;
}

bool SqliteStatsQueue::Impl::insert_event(const QueuedEvent& e, bool keep_id) {
    if (keep_id) sqlite3_bind_int64(insert, 1, e.id);
    sqlite3_bind_text(insert, 2, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 3, e.unix_ms);
    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    return ok;
}

// Moves the events kept in memory into the file, oldest first, in one transaction.
bool SqliteStatsQueue::Impl::flush_memory() {
    if (!db && !reconnect()) return false;
    std::int64_t used = 0;
    store_detail::query_int(db, "SELECT coalesce(max(id), 0) FROM events", used);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(errmsg());
        return false;
    }
    for (const QueuedEvent& e : memory) {
        // An id the file took meanwhile (another copy of the game) makes the event a new one.
        if (insert_event(e, e.id > used)) continue;
        fail(errmsg());
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(errmsg());
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    memory.clear();
    if (!trouble.empty()) {
        log_info("stats: queuing events in ", path, " again");
        trouble.clear();
    }
    return true;
}

void SqliteStatsQueue::Impl::fail(const std::string& why) {
    if (trouble.empty())
        log_error("stats: cannot queue events in ", path, " (", why, "); they are kept in memory and queued later");
    trouble = why;
}

void SqliteStatsQueue::Impl::close() {
    for (sqlite3_stmt** s : {&insert, &select, &remove}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
}

void SqliteStatsQueue::record(const std::string& event_name) {
    Impl& m = *impl_;
    const std::int64_t now = m.clock();
    std::lock_guard lock(m.mutex);
    m.recent.push_back(event_name);
    if (m.recent.size() > kRecentCap) m.recent.pop_front();
    m.memory.push_back({m.next_memory_id++, event_name, now});
    if (m.may_write) m.flush_memory();
}

std::vector<std::string> SqliteStatsQueue::take_recent() {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out(impl_->recent.begin(), impl_->recent.end());
    impl_->recent.clear();
    return out;
}

std::vector<QueuedEvent> SqliteStatsQueue::pending(std::size_t max) const {
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    std::vector<QueuedEvent> out;
    if (m.db) {
        const std::int64_t limit =
            max > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(max);
        sqlite3_bind_int64(m.select, 1, limit);
        int rc;
        while ((rc = sqlite3_step(m.select)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(m.select, 1);
            out.push_back({sqlite3_column_int64(m.select, 0),
                           std::string(name ? reinterpret_cast<const char*>(name) : "",
                                       static_cast<std::size_t>(sqlite3_column_bytes(m.select, 1))),
                           sqlite3_column_int64(m.select, 2)});
        }
        if (rc != SQLITE_DONE) log_error("stats: cannot read the queue in ", m.path, ": ", m.errmsg());
        sqlite3_reset(m.select);
    }
    // Events kept in memory are newer than every event in the file.
    for (const QueuedEvent& e : m.memory) {
        if (out.size() >= max) break;
        out.push_back(e);
    }
    return out;
}

void SqliteStatsQueue::mark_uploaded(std::int64_t up_to_id) {
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    while (!m.memory.empty() && m.memory.front().id <= up_to_id) m.memory.pop_front();
    if (!m.db) return;
    sqlite3_bind_int64(m.remove, 1, up_to_id);
    if (sqlite3_step(m.remove) != SQLITE_DONE)
        log_error("stats: cannot drop uploaded events from ", m.path, ": ", m.errmsg());
    sqlite3_reset(m.remove);
    int rc = sqlite3_wal_checkpoint_v2(m.db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_error("stats: checkpoint of ", m.path, " failed: ", m.errmsg());
}

bool SqliteStatsQueue::save_now() {
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    if (!m.memory.empty() && m.may_write) m.flush_memory();
    if (!m.db) return m.memory.empty();
    const int rc = sqlite3_wal_checkpoint_v2(m.db, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_error("stats: checkpoint of ", m.path, " failed: ", m.errmsg());
    return m.memory.empty();
}

bool SqliteStatsQueue::durable() const { return impl_->db != nullptr; }
const std::string& SqliteStatsQueue::moved_aside_to() const { return impl_->moved_to; }

}  // namespace vt
