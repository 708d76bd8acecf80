#include "platform/store/sqlite_store.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>

#include <sqlite3.h>

#include "platform/engine/log.h"
#include "platform/store/checkpointer.h"
#include "platform/store/move_aside.h"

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

enum class Outcome { Ok, NotAStore, CannotWrite };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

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

// The single integer or text a pragma or count query yields.
bool query_int(sqlite3* db, const char* sql, std::int64_t& out) {
    Statement s(db, sql);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return false;
    out = sqlite3_column_int64(s.get(), 0);
    return true;
}

bool query_text(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return false;
    const unsigned char* t = sqlite3_column_text(s.get(), 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
    return true;
}

// Empty, or starting with SQLite's magic text.
bool has_sqlite_header(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0 && !in.bad()) return true;
    return in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

std::string column_string(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

struct SqliteStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    std::unordered_map<std::string, StoredValue> values;
    std::string moved_to;
    std::unique_ptr<store_detail::Checkpointer> checkpointer;
    bool in_group = false;

    Attempt open_file();
    Attempt load();
    void close();
    void save(const std::string& key, const StoredValue& value);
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

SqliteStore::SqliteStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Absolute, so that SQLite never reads the name as ":memory:" or a "file:" URI.
    std::error_code ec;
    m.path = path.empty() ? path : fs::absolute(path, ec).lexically_normal().string();
    if (m.path.empty()) {
        log_error("store: no store file is known; settings of this run will not be saved");
        return;
    }
    Attempt a = m.open_file();
    if (a.outcome == Outcome::NotAStore) {
        m.close();
        m.values.clear();
        store_detail::MoveAside moved = store_detail::move_aside(m.path, std::time(nullptr));
        m.moved_to = moved.moved_to;
        if (!moved.error.empty()) {
            log_error("store: ", path, " is not a valid store (", a.reason, ") and could not be moved aside",
                      moved.moved_to.empty() ? "" : " whole (it is now " + moved.moved_to + ")", ": ",
                      moved.error, "; settings of this run will not be saved");
            return;
        }
        log_error("store: ", path, " is not a valid store (", a.reason, "); moved it to ", moved.moved_to,
                  " and started a fresh store");
        a = m.open_file();
    }
    if (a.outcome != Outcome::Ok) {
        m.close();
        log_error("store: cannot write ", path, " (", a.reason, "); settings of this run will not be saved");
    }
}

SqliteStore::~SqliteStore() { impl_->close(); }

const std::string& SqliteStore::path() const { return impl_->path; }
bool SqliteStore::durable() const { return impl_->db != nullptr; }
const std::string& SqliteStore::moved_aside_to() const { return impl_->moved_to; }

const StoredValue* SqliteStore::find(const std::string& key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? nullptr : &it->second;
}

void SqliteStore::put(const std::string& key, StoredValue value) {
    impl_->save(key, value);
    impl_->values.insert_or_assign(key, std::move(value));
}

void SqliteStore::begin_group() {
    Impl& m = *impl_;
    if (!m.db) return;
    // IMMEDIATE takes the write lock now, so the commit at the end cannot be refused
    // for a lock another writer took in between.
    if (sqlite3_exec(m.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        m.in_group = true;
    } else {
        log_error("store: cannot group writes in ", m.path, ": ", m.errmsg(), "; each write commits alone");
    }
}

void SqliteStore::commit_group() {
    Impl& m = *impl_;
    if (!m.in_group) return;
    m.in_group = false;
    // A failed write (disk full, I/O error) may already have rolled the group back.
    if (sqlite3_get_autocommit(m.db)) {
        log_error("store: a group of writes to ", m.path, " was rolled back by an earlier error; it was not saved");
        return;
    }
    if (sqlite3_exec(m.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_error("store: cannot commit a group of writes to ", m.path, ": ", m.errmsg(), "; it was not saved");
        if (!sqlite3_get_autocommit(m.db)) sqlite3_exec(m.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Attempt SqliteStore::Impl::open_file() {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool existed = fs::exists(st);
    if (existed && !fs::is_regular_file(st)) return {Outcome::NotAStore, "not a regular file"};
    // Checked before SQLite sees the file: given a file shorter than a page, SQLite
    // deletes a log lying beside it, which belongs to the file being moved aside.
    if (existed && !has_sqlite_header(path)) return {Outcome::NotAStore, "not a database file"};

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return {existed ? Outcome::NotAStore : Outcome::CannotWrite, why};
    }
    sqlite3_busy_timeout(db, 200);

    // Garbage bytes fail the very first read ("file is not a database").
    std::int64_t app_id = 0, objects = 0;
    if (!query_int(db, "PRAGMA application_id", app_id) || !query_int(db, "SELECT count(*) FROM sqlite_master", objects))
        return {Outcome::NotAStore, errmsg()};
    // An empty database is a store that never got its schema: new, or killed while
    // being created.
    const bool fresh = app_id == 0 && objects == 0;
    if (!fresh) {
        std::int64_t version = 0;
        std::string check;
        if (app_id != kApplicationId) return {Outcome::NotAStore, "a database of another kind"};
        if (!query_int(db, "PRAGMA user_version", version) || version != kSchemaVersion)
            return {Outcome::NotAStore, "unknown store version " + std::to_string(version)};
        if (!query_text(db, "PRAGMA quick_check", check) || check != "ok")
            return {Outcome::NotAStore, "damaged: " + (check.empty() ? errmsg() : check)};
        Attempt loaded = load();
        if (loaded.outcome != Outcome::Ok) return loaded;
    }

    // Values read so far stay available to the run even when the file cannot be written.
    if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::CannotWrite, "the file is read-only"};
    std::string mode;
    if (!query_text(db, "PRAGMA journal_mode=WAL", mode) || mode != "wal")
        return {Outcome::CannotWrite, "no write-ahead log: " + (mode.empty() ? errmsg() : mode)};
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kLogSizeLimit, nullptr, nullptr, nullptr) != SQLITE_OK)
        return {Outcome::CannotWrite, errmsg()};
    if (fresh) {
        // One transaction: the id and version mark the file as a store only together
        // with its table.
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string why = errmsg();
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return {Outcome::CannotWrite, why};
        }
    }
    if (sqlite3_prepare_v2(db, kPut, -1, &put, nullptr) != SQLITE_OK) return {Outcome::NotAStore, errmsg()};

    // The hook replaces SQLite's automatic checkpoint, which would run on this thread.
    sqlite3_wal_hook(db, &Impl::on_wal_commit, this);
    checkpointer = store_detail::Checkpointer::start(path);
    return {};
}

Attempt SqliteStore::Impl::load() {
    Statement s(db, kLoad);
    if (!s.ok()) return {Outcome::NotAStore, errmsg()};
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
                values.insert_or_assign(key, StoredValue(static_cast<int>(v)));
        } else if (type == kFloat) {
            int col = sqlite3_column_type(row, 3);
            double v = sqlite3_column_double(row, 3);
            if (col == SQLITE_NULL)  // SQLite keeps a NaN as NULL
                values.insert_or_assign(key, StoredValue(std::numeric_limits<float>::quiet_NaN()));
            else if ((col != SQLITE_FLOAT && col != SQLITE_INTEGER) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
                problem = "a value that is not a 32-bit float";
            else
                values.insert_or_assign(key, StoredValue(static_cast<float>(v)));
        } else if (type == kString) {
            if (sqlite3_column_type(row, 4) != SQLITE_TEXT)
                problem = "a value that is not text";
            else
                values.insert_or_assign(key, StoredValue(column_string(row, 4)));
        } else {
            problem = "an unknown type";
        }
        if (problem)
            log_error("store: ", path, ": key \"", key, "\" (type ", type, ") holds ", problem,
                      "; it reads as absent");
    }
    if (rc != SQLITE_DONE) return {Outcome::NotAStore, "damaged: " + errmsg()};
    return {};
}

void SqliteStore::Impl::save(const std::string& key, const StoredValue& value) {
    if (!put) return;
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
    if (sqlite3_step(put) != SQLITE_DONE)
        log_error("store: cannot save key \"", key, "\" to ", path, ": ", errmsg(), "; it lasts this run only");
    // Releases the bound texts, which belong to the caller.
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
}

void SqliteStore::Impl::close() {
    // The checkpointer's connection goes first, so that the main one is the last to
    // close: SQLite then checkpoints and removes the log.
    checkpointer.reset();
    if (in_group && db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    in_group = false;
    sqlite3_finalize(put);
    put = nullptr;
    sqlite3_close(db);
    db = nullptr;
}

}  // namespace vt
