#include "platform/stats/sqlite_stats_queue.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>

#include <sqlite3.h>

#include "platform/engine/log.h"
#include "platform/store/move_aside.h"

// Durability: WAL with synchronous=NORMAL, so a commit appends to the log without an
// fsync and survives the death of the process; a power cut may lose the newest events
// but leaves the file consistent. Automatic checkpoints are off, because they would
// sync inside record on the main thread: events are few (a handful per level), so the
// log stays small; it is checkpointed after an upload (on the uploader's thread) and
// when the queue closes.

namespace vt {

namespace {

// "VTST": tells the queue apart from any other SQLite database, the settings included.
constexpr int kApplicationId = 0x56545354;
constexpr int kSchemaVersion = 1;
// The console reads recent names now and then; a run that never asks keeps the newest.
constexpr std::size_t kRecentCap = 1000;

constexpr const char* kCreateSchema =
    "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, unix_ms INTEGER NOT NULL)";

std::int64_t system_unix_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool query_int(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return ok;
}

bool quick_check_ok(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW;
    const unsigned char* text = ok ? sqlite3_column_text(s, 0) : nullptr;
    ok = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
    sqlite3_finalize(s);
    return ok;
}

}  // namespace

struct SqliteStatsQueue::Impl {
    std::string path;
    Clock clock;
    mutable std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::string moved_to;
    std::deque<std::string> recent;
    // The queue of a run without a usable file.
    std::deque<QueuedEvent> memory;
    std::int64_t next_memory_id = 1;

    // Empty on success, else why it failed; *not_a_queue tells a file that is not a
    // queue (to be moved aside) from one that cannot be written.
    std::string open_file(bool* not_a_queue);
    void close();
    std::string errmsg() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

SqliteStatsQueue::SqliteStatsQueue(const std::string& path, Clock clock) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Absolute, so that SQLite never reads the name as ":memory:" or a "file:" URI.
    std::error_code ec;
    m.path = path.empty() ? path : std::filesystem::absolute(path, ec).lexically_normal().string();
    m.clock = clock ? std::move(clock) : Clock(&system_unix_ms);
    bool not_a_queue = false;
    std::string why = m.open_file(&not_a_queue);
    if (!why.empty() && not_a_queue) {
        m.close();
        store_detail::MoveAside moved = store_detail::move_aside(m.path, std::time(nullptr));
        m.moved_to = moved.moved_to;
        const std::string& error = moved.error;
        if (m.moved_to.empty()) {
            log_error("stats: ", path, " is not a valid event queue (", why, ") and could not be moved aside: ", error,
                      "; events of this run are kept in memory");
            return;
        }
        log_error("stats: ", path, " is not a valid event queue (", why, "); moved it to ", m.moved_to,
                  " and started a fresh queue");
        why = m.open_file(&not_a_queue);
    }
    if (!why.empty()) {
        m.close();
        log_error("stats: cannot write ", path, " (", why, "); events of this run are kept in memory");
    }
}

SqliteStatsQueue::~SqliteStatsQueue() { impl_->close(); }

std::string SqliteStatsQueue::Impl::open_file(bool* not_a_queue) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool existed = fs::exists(st);
    *not_a_queue = existed;
    if (path.empty()) return "no file name";
    if (existed && !fs::is_regular_file(st)) return "not a regular file";
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_busy_timeout(db, 200);

    std::int64_t app_id = 0, objects = 0, version = 0;
    if (!query_int(db, "PRAGMA application_id", app_id) || !query_int(db, "SELECT count(*) FROM sqlite_master", objects))
        return errmsg();
    const bool fresh = app_id == 0 && objects == 0;
    if (!fresh) {
        if (app_id != kApplicationId) return "a database of another kind";
        if (!query_int(db, "PRAGMA user_version", version) || version != kSchemaVersion)
            return "unknown queue version " + std::to_string(version);
        if (!quick_check_ok(db)) return "damaged";
    }
    // From here on the file is ours, or empty: failures are about writing it.
    *not_a_queue = false;
    if (sqlite3_db_readonly(db, "main") == 1) return "the file is read-only";
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") +
                              " PRAGMA wal_autocheckpoint=0;";
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return errmsg();
    if (fresh) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string why = errmsg();
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
    }
    if (sqlite3_prepare_v2(db, "INSERT INTO events(name, unix_ms) VALUES(?1, ?2)", -1, &insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT id, name, unix_ms FROM events ORDER BY id LIMIT ?1", -1, &select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM events WHERE id <= ?1", -1, &remove, nullptr) != SQLITE_OK) {
        *not_a_queue = true;
        return errmsg();
    }
    return {};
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
    if (!m.db) {
        m.memory.push_back({m.next_memory_id++, event_name, now});
        return;
    }
    sqlite3_bind_text(m.insert, 1, event_name.data(), static_cast<int>(event_name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(m.insert, 2, now);
    if (sqlite3_step(m.insert) != SQLITE_DONE)
        log_error("stats: cannot queue event \"", event_name, "\" in ", m.path, ": ", m.errmsg());
    sqlite3_reset(m.insert);
    sqlite3_clear_bindings(m.insert);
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
    if (!m.db) {
        for (const QueuedEvent& e : m.memory) {
            if (out.size() >= max) break;
            out.push_back(e);
        }
        return out;
    }
    const std::int64_t limit = max > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(max);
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
    return out;
}

void SqliteStatsQueue::mark_uploaded(std::int64_t up_to_id) {
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    if (!m.db) {
        while (!m.memory.empty() && m.memory.front().id <= up_to_id) m.memory.pop_front();
        return;
    }
    sqlite3_bind_int64(m.remove, 1, up_to_id);
    if (sqlite3_step(m.remove) != SQLITE_DONE)
        log_error("stats: cannot drop uploaded events from ", m.path, ": ", m.errmsg());
    sqlite3_reset(m.remove);
    int rc = sqlite3_wal_checkpoint_v2(m.db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_error("stats: checkpoint of ", m.path, " failed: ", m.errmsg());
}

bool SqliteStatsQueue::durable() const { return impl_->db != nullptr; }
const std::string& SqliteStatsQueue::moved_aside_to() const { return impl_->moved_to; }

}  // namespace vt
