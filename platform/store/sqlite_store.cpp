#include "platform/store/sqlite_store.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include <sqlite3.h>

#include "platform/engine/log.h"
#include "platform/store/checkpointer.h"
#include "platform/store/move_aside.h"
#include "platform/store/sqlite_file.h"

// Durability, and why a write costs no fsync on the main thread:
// the file runs in WAL mode with synchronous=NORMAL. A commit appends its pages to the
// -wal file and returns; the bytes are in the kernel's cache, so they survive the death
// of the process (kill -9) from the moment the write returns. No fsync happens at
// commit: SQLite syncs only when it checkpoints (log before copying, database after), so
// a power cut may lose the last commits but never leaves a torn file: the log's frame
// checksums make recovery drop an incomplete tail. Automatic checkpoints are replaced by
// a write-ahead-log hook that hands them to a background thread (checkpointer.h); the
// last checkpoint runs when the store closes.
// The log starts over only when a write finds it fully copied back. Writes spaced like a
// player's (a few a minute) always do; a burst of back-to-back writes outruns the
// background copy, so past a hard limit the main thread checkpoints once itself. That
// costs one sync, and only a benchmark-like loop ever gets there.

namespace vt {

namespace {

namespace fs = std::filesystem;

// "VTOR": tells our file apart from any other SQLite database.
constexpr int kApplicationId = 0x56544F52;
constexpr int kSchemaVersion = 1;
// About 1 MB of log with 4 KB pages: a short replay at the next open after a crash.
constexpr int kCheckpointPages = 256;
// About 32 MB: the safety valve for bursts, see above.
constexpr int kMainThreadCheckpointPages = 8192;
// What an emptied log is cut back to, in bytes.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit=4194304";

enum ValueType : int { kInt = 1, kFloat = 2, kString = 3 };

// fval has no declared type on purpose: REAL affinity stores a whole number such as
// -0.0 as the integer 0 and would lose its sign.
constexpr const char* kCreateSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ival INTEGER, fval, sval TEXT) WITHOUT ROWID";
constexpr const char* kPut = "INSERT OR REPLACE INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)";
constexpr const char* kLoad = "SELECT key, type, ival, fval, sval FROM kv";

using store_detail::FileState;
using store_detail::Opened;

const store_detail::FileKind kStoreFile{kApplicationId, kSchemaVersion, kCreateSchema};

// How long a write waits for another process's lock before it is kept for later.
constexpr int kWriteBusyMs = 200;

// A statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string column_string(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

struct SqliteStore::Impl {
    std::string path;
    sqlite3* db = nullptr;  // null while the file cannot be written
    sqlite3_stmt* put = nullptr;
    std::unordered_map<std::string, StoredValue> values;   // what reads see
    std::unordered_map<std::string, StoredValue> unsaved;  // written this run, not yet in the file
    std::string moved_to;
    std::unique_ptr<store_detail::Checkpointer> checkpointer;
    bool in_group = false;
    bool last_saved = true;
    // False when the file exists but could not be read: this run's values then lack the
    // saved ones, and writing them into the file would replace the player's progress
    // with values computed from nothing. The file is left as it is.
    bool may_write = true;
    std::string trouble;  // why writes are not reaching the file; logged once when set

    Opened open_file(int busy_ms, std::unordered_map<std::string, StoredValue>& into);
    Opened load(sqlite3* from, std::unordered_map<std::string, StoredValue>& into) const;
    void read_only_fallback(const Opened& why);
    bool reconnect();
    bool step_put(const std::string& key, const StoredValue& value);
    bool save_unsaved();
    bool fail(const std::string& why);
    void close();
    void close_connection();
    std::string errmsg() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    static int on_wal_commit(void* self, sqlite3* db, const char*, int pages) {
        auto* impl = static_cast<Impl*>(self);
        if (pages >= kMainThreadCheckpointPages || (pages >= kCheckpointPages && !impl->checkpointer))
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        else if (pages >= kCheckpointPages)
            impl->checkpointer->request();
        return SQLITE_OK;
    }
};

SqliteStore::SqliteStore(const std::string& path, int open_busy_ms) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Absolute, so that SQLite never reads the name as ":memory:" or a "file:" URI.
    std::error_code ec;
    m.path = path.empty() ? path : fs::absolute(path, ec).lexically_normal().string();
    if (m.path.empty()) {
        m.may_write = false;
        m.trouble = "no store file";
        log_error("store: no store file is known; settings of this run will not be saved");
        return;
    }
    Opened a = m.open_file(open_busy_ms, m.values);
    if (a.state == FileState::Damaged) {
        m.close_connection();
        m.values.clear();
        store_detail::MoveAside moved = store_detail::move_aside(m.path, std::time(nullptr));
        m.moved_to = moved.moved_to;
        if (!moved.error.empty()) {
            m.may_write = false;
            m.trouble = moved.error;
            log_error("store: ", path, " is not a valid store (", a.reason, ") and could not be moved aside",
                      moved.moved_to.empty() ? "" : " whole (it is now " + moved.moved_to + ")", ": ",
                      moved.error, "; settings of this run will not be saved");
            return;
        }
        log_error("store: ", path, " is not a valid store (", a.reason, "); moved it to ", moved.moved_to,
                  " and started a fresh store");
        a = m.open_file(open_busy_ms, m.values);
    }
    if (!a.ok()) m.read_only_fallback(a);
}

SqliteStore::~SqliteStore() { impl_->close(); }

const std::string& SqliteStore::path() const { return impl_->path; }
bool SqliteStore::durable() const { return impl_->db != nullptr; }
const std::string& SqliteStore::moved_aside_to() const { return impl_->moved_to; }
const std::string& SqliteStore::trouble() const { return impl_->trouble; }

const StoredValue* SqliteStore::find(const std::string& key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? nullptr : &it->second;
}

void SqliteStore::put(const std::string& key, StoredValue value) {
    Impl& m = *impl_;
    m.values.insert_or_assign(key, value);
    m.unsaved.insert_or_assign(key, value);
    if (m.in_group) {
        // The group's commit decides; until then the value stays unsaved.
        m.last_saved = m.step_put(key, value) || m.fail(m.errmsg());
        return;
    }
    m.last_saved = m.save_unsaved();
}

bool SqliteStore::last_put_saved() const { return impl_->last_saved; }

void SqliteStore::begin_group() {
    Impl& m = *impl_;
    if (!m.db && !m.reconnect()) return;
    // IMMEDIATE takes the write lock now, so the commit at the end cannot be refused
    // for a lock another writer took in between.
    if (sqlite3_exec(m.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m.fail(m.errmsg());
        return;
    }
    m.in_group = true;
    // Writes kept from earlier failures join the group.
    for (auto& [key, value] : m.unsaved) m.step_put(key, value);
}

void SqliteStore::commit_group() {
    Impl& m = *impl_;
    if (!m.in_group) return;
    m.in_group = false;
    // A failed write (disk full, I/O error) may already have rolled the group back.
    if (sqlite3_get_autocommit(m.db)) {
        m.fail("a group of writes was rolled back by an earlier error");
        return;
    }
    if (sqlite3_exec(m.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m.fail(m.errmsg());
        if (!sqlite3_get_autocommit(m.db)) sqlite3_exec(m.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    m.unsaved.clear();
    if (!m.trouble.empty()) {
        log_info("store: saving to ", m.path, " again");
        m.trouble.clear();
    }
}

Opened SqliteStore::Impl::open_file(int busy_ms, std::unordered_map<std::string, StoredValue>& into) {
    Opened o = store_detail::open_sqlite_file(path, kStoreFile, busy_ms, db);
    if (!o.ok()) return o;
    if (!o.fresh && !(o = load(db, into)).ok()) return o;
    if (sqlite3_exec(db, kLogSizeLimit, nullptr, nullptr, nullptr) != SQLITE_OK)
        return {FileState::Unavailable, errmsg()};
    if (sqlite3_prepare_v2(db, kPut, -1, &put, nullptr) != SQLITE_OK) return {FileState::Damaged, errmsg()};
    sqlite3_busy_timeout(db, kWriteBusyMs);
    // The hook replaces SQLite's automatic checkpoint, which would run on this thread.
    sqlite3_wal_hook(db, &Impl::on_wal_commit, this);
    checkpointer = store_detail::Checkpointer::start(path);
    return o;
}

// The file is the player's progress: it stays where it is, what it holds is read if it
// can be, and writes are kept and tried again.
void SqliteStore::Impl::read_only_fallback(const Opened& why) {
    close_connection();
    sqlite3* ro = nullptr;
    values.clear();
    Opened r = store_detail::open_sqlite_file_readonly(path, kStoreFile, kWriteBusyMs, ro);
    if (r.ok() && !r.fresh) r = load(ro, values);
    sqlite3_close(ro);
    trouble = why.reason;
    if (r.ok()) {
        log_error("store: cannot write ", path, " (", why.reason, "); ", r.fresh ? "" : "its saved settings are read; ",
                  "this run's writes are kept in memory and saved when the file can be written again");
        return;
    }
    values.clear();
    may_write = false;
    log_error("store: cannot read ", path, " (", why.reason, "); it is left as it is, and settings of this run will "
              "not be saved");
}

Opened SqliteStore::Impl::load(sqlite3* from, std::unordered_map<std::string, StoredValue>& into) const {
    Statement s(from, kLoad);
    if (!s.ok()) return {FileState::Damaged, sqlite3_errmsg(from)};
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        std::string key = column_string(row, 0);
        std::int64_t type = sqlite3_column_int64(row, 1);
        const char* problem = nullptr;
        if (type == kInt) {
            std::int64_t v = sqlite3_column_int64(row, 2);
            if (sqlite3_column_type(row, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                problem = "a value that is not a 32-bit integer";
            else
                into.insert_or_assign(key, StoredValue(static_cast<int>(v)));
        } else if (type == kFloat) {
            int col = sqlite3_column_type(row, 3);
            double v = sqlite3_column_double(row, 3);
            if (col == SQLITE_NULL)  // SQLite keeps a NaN as NULL
                into.insert_or_assign(key, StoredValue(std::numeric_limits<float>::quiet_NaN()));
            else if ((col != SQLITE_FLOAT && col != SQLITE_INTEGER) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
                problem = "a value that is not a 32-bit float";
            else
                into.insert_or_assign(key, StoredValue(static_cast<float>(v)));
        } else if (type == kString) {
            if (sqlite3_column_type(row, 4) != SQLITE_TEXT)
                problem = "a value that is not text";
            else
                into.insert_or_assign(key, StoredValue(column_string(row, 4)));
        } else {
            problem = "an unknown type";
        }
        if (problem)
            log_error("store: ", path, ": key \"", key, "\" (type ", type, ") holds ", problem,
                      "; it reads as absent");
    }
    if (rc != SQLITE_DONE) return {store_detail::state_of(rc), std::string("damaged: ") + sqlite3_errmsg(from)};
    return {};
}

// Tries the file again without waiting: it may have been unlocked, or space freed.
bool SqliteStore::Impl::reconnect() {
    if (!may_write) return false;
    std::unordered_map<std::string, StoredValue> found;
    if (!open_file(0, found).ok()) {
        close_connection();
        return false;
    }
    // What the file holds now, with this run's writes on top.
    for (auto& [key, value] : unsaved) found.insert_or_assign(key, value);
    values = std::move(found);
    return true;
}

bool SqliteStore::Impl::step_put(const std::string& key, const StoredValue& value) {
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put, 2, kInt);
        sqlite3_bind_int(put, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(put, 2, kFloat);
        if (!std::isnan(*f)) sqlite3_bind_double(put, 4, *f);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(put, 2, kString);
        sqlite3_bind_text(put, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const bool ok = sqlite3_step(put) == SQLITE_DONE;
    // Releases the bound texts, which belong to the caller.
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    return ok;
}

// Writes every value not yet in the file, in one transaction; true when all are saved.
bool SqliteStore::Impl::save_unsaved() {
    if (!db && !reconnect()) return fail(trouble.empty() ? "the file cannot be written" : trouble);
    const bool many = unsaved.size() > 1;
    if (many && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(errmsg());
    for (auto& [key, value] : unsaved) {
        if (step_put(key, value)) continue;
        std::string why = errmsg();
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(why);
    }
    if (many && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = errmsg();
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(why);
    }
    unsaved.clear();
    if (!trouble.empty()) {
        log_info("store: saving to ", path, " again");
        trouble.clear();
    }
    return true;
}

// Logged once until the file takes writes again; each failed write is still reported
// to its caller.
bool SqliteStore::Impl::fail(const std::string& why) {
    if (trouble.empty())
        log_error("store: cannot save to ", path, " (", why, "); this run's settings are kept and saved at a later "
                  "write");
    trouble = why;
    return false;
}

void SqliteStore::Impl::close_connection() {
    // The checkpointer's connection goes first, so that the main one is the last to
    // close: SQLite then checkpoints and removes the log.
    checkpointer.reset();
    if (in_group && db && !sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        unsaved.clear();
    in_group = false;
    sqlite3_finalize(put);
    put = nullptr;
    sqlite3_close(db);
    db = nullptr;
}

void SqliteStore::Impl::close() {
    if (!unsaved.empty() && may_write && !in_group) save_unsaved();
    close_connection();
    if (!unsaved.empty() && may_write)
        log_error("store: ", unsaved.size(), " settings of this run could not be saved to ", path);
}

}  // namespace vt
