#include "platform/store/sqlite_store.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <vector>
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
//
// Integrity: every row carries a write number (seq, one higher for each write) and a
// checksum over its key, type, value and write number, so a flipped bit in a value is
// never read as the value. Every write that reaches the file is then made again in a
// second file beside it, "<name>-copy.db", in turn: SQLite reads a file's whole schema
// when it opens it, so a copy inside the same file would die with a damaged header or
// schema; a second file does not. At open both files are read, and for each key the
// sound row with the highest write number wins: a row that fails its checksum, a row a
// damaged file lost, or the last writes a damaged log dropped come back from the other
// file (and are written back into it), always with a log line. A damaged store file is
// moved aside as before, but what still reads from it is salvaged into the fresh one.
// The cost: a write commits to two files (store_bench gives the figure).

namespace vt {

namespace {

namespace fs = std::filesystem;

// "VTOR": tells our file apart from any other SQLite database.
constexpr int kApplicationId = 0x56544F52;
// Files written before the write numbers and checksums were added lack those two columns;
// they are added at open (an older game's writes to them leave both NULL, see Row).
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
    " ival INTEGER, fval, sval TEXT, seq INTEGER, sum INTEGER) WITHOUT ROWID";
constexpr const char* kPut =
    "INSERT OR REPLACE INTO kv(key, type, ival, fval, sval, seq, sum) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kColumns = "SELECT key, type, ival, fval, sval, seq, sum FROM kv";
constexpr const char* kOldColumns = "SELECT key, type, ival, fval, sval, NULL, NULL FROM kv";

using store_detail::FileState;
using store_detail::Opened;

const store_detail::FileKind kStoreFile{kApplicationId, kSchemaVersion, kCreateSchema};

// How long a write waits for another process's lock before it is kept for later.
constexpr int kWriteBusyMs = 200;

// A statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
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

// One stored value as a file holds it.
struct Row {
    StoredValue value;
    std::int64_t seq = 0;
    // Written without a write number and checksum: by a game from before them.
    bool unchecked = false;
};
using Rows = std::unordered_map<std::string, Row>;
// Keys whose row is in the file but cannot be used, with why.
using BadRows = std::map<std::string, std::string>;

// FNV-1a: a change of any one byte changes the result (each step is a bijection of the
// state), so every one-bit flip in a row is caught.
class Fnv {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    void u64(std::uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        bytes(b, 8);
    }
    std::int64_t value() const { return static_cast<std::int64_t>(h_); }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::int64_t checksum(const std::string& key, const StoredValue& v, std::int64_t seq) {
    Fnv h;
    h.u64(key.size());
    h.bytes(key.data(), key.size());
    h.u64(static_cast<std::uint64_t>(v.index()));
    if (const int* i = std::get_if<int>(&v)) {
        h.u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(*i)));
    } else if (const float* f = std::get_if<float>(&v)) {
        // A NaN is stored as NULL and reads back as the quiet NaN.
        const float canonical = std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : *f;
        std::uint32_t bits;
        std::memcpy(&bits, &canonical, sizeof bits);
        h.u64(bits);
    } else {
        const std::string& s = std::get<std::string>(v);
        h.u64(s.size());
        h.bytes(s.data(), s.size());
    }
    h.u64(static_cast<std::uint64_t>(seq));
    return h.value();
}

// The value of a row of `kColumns`; null with `problem` set when it is not one the store
// writes or fails its checksum.
std::optional<Row> read_row(sqlite3_stmt* row, const std::string& key, std::string& problem) {
    const std::int64_t type = sqlite3_column_int64(row, 1);
    StoredValue value;
    if (type == kInt) {
        std::int64_t v = sqlite3_column_int64(row, 2);
        if (sqlite3_column_type(row, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            problem = "a value that is not a 32-bit integer";
        else
            value = static_cast<int>(v);
    } else if (type == kFloat) {
        int col = sqlite3_column_type(row, 3);
        double v = sqlite3_column_double(row, 3);
        if (col == SQLITE_NULL)  // SQLite keeps a NaN as NULL
            value = std::numeric_limits<float>::quiet_NaN();
        else if ((col != SQLITE_FLOAT && col != SQLITE_INTEGER) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
            problem = "a value that is not a 32-bit float";
        else
            value = static_cast<float>(v);
    } else if (type == kString) {
        if (sqlite3_column_type(row, 4) != SQLITE_TEXT)
            problem = "a value that is not text";
        else
            value = column_string(row, 4);
    } else {
        problem = "an unknown type";
    }
    if (!problem.empty()) {
        problem = "(type " + std::to_string(type) + ") holds " + problem;
        return std::nullopt;
    }
    Row r{std::move(value)};
    const int seq_type = sqlite3_column_type(row, 5), sum_type = sqlite3_column_type(row, 6);
    if (seq_type == SQLITE_NULL && sum_type == SQLITE_NULL) {
        r.unchecked = true;
        return r;
    }
    r.seq = sqlite3_column_int64(row, 5);
    if (seq_type != SQLITE_INTEGER || sum_type != SQLITE_INTEGER ||
        sqlite3_column_int64(row, 6) != checksum(key, r.value, r.seq)) {
        problem = "a value that fails its checksum";
        return std::nullopt;
    }
    return r;
}

// Reads the rows `sql` yields into `into` (the first sound row of a key stays); the
// rows that cannot be used go to `bad`. Damaged when the file fails part way, with the
// rows before the failure read.
Opened read_rows(sqlite3* db, const std::string& sql, Rows& into, BadRows& bad, const std::string* key = nullptr) {
    Statement s(db, sql);
    if (!s.ok()) return {store_detail::state_of(sqlite3_errcode(db)) == FileState::Ok ? FileState::Damaged
                                                                                     : store_detail::state_of(sqlite3_errcode(db)),
                         std::string("damaged: ") + sqlite3_errmsg(db)};
    if (key) sqlite3_bind_text(s.get(), 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string k = column_string(s.get(), 0);
        if (into.count(k)) continue;
        std::string problem;
        if (auto r = read_row(s.get(), k, problem)) {
            into.emplace(k, std::move(*r));
            bad.erase(k);
        } else if (!bad.count(k)) {
            bad.emplace(std::move(k), std::move(problem));
        }
    }
    if (rc != SQLITE_DONE) return {store_detail::state_of(rc), std::string("damaged: ") + sqlite3_errmsg(db)};
    return {};
}

// Files from before the write numbers and checksums lack their columns.
bool has_checksums(sqlite3* db) {
    Statement s(db, "SELECT seq, sum FROM kv LIMIT 0");
    return s.ok();
}

Opened read_all(sqlite3* db, Rows& into, BadRows& bad) {
    return read_rows(db, has_checksums(db) ? kColumns : kOldColumns, into, bad);
}

// "<folder>/<stem>-copy.db" beside the store file.
std::string copy_path_of(const std::string& path) {
    fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "-copy.db")).string();
}

std::string list_keys(const std::vector<std::string>& keys) {
    std::string s;
    for (std::size_t i = 0; i < keys.size() && i < 8; ++i) s += (i ? ", " : "") + keys[i];
    if (keys.size() > 8) s += ", ...";
    return s;
}

}  // namespace

// One SQLite file of the store, open for writing: the store file or its copy.
struct StoreFileConnection {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    std::unique_ptr<store_detail::Checkpointer> checkpointer;

    ~StoreFileConnection() { close(); }
    std::string errmsg() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Opens and checks the file, giving an older one the checksum columns; reads its rows
    // unless it is new.
    Opened open(int busy_ms, Rows& rows, BadRows& bad) {
        Opened o = store_detail::open_sqlite_file(path, kStoreFile, busy_ms, db);
        if (!o.ok()) return o;
        if (!o.fresh && !has_checksums(db) &&
            sqlite3_exec(db, "BEGIN IMMEDIATE; ALTER TABLE kv ADD COLUMN seq INTEGER; ALTER TABLE kv ADD COLUMN sum "
                             "INTEGER; COMMIT",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            Opened why{store_detail::state_of(sqlite3_errcode(db)), errmsg()};
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (why.ok()) why.state = FileState::Unavailable;
            return why;
        }
        if (!o.fresh && !(o = read_rows(db, kColumns, rows, bad)).ok()) return o;
        if (sqlite3_exec(db, kLogSizeLimit, nullptr, nullptr, nullptr) != SQLITE_OK)
            return {FileState::Unavailable, errmsg()};
        if (sqlite3_prepare_v2(db, kPut, -1, &put, nullptr) != SQLITE_OK) return {FileState::Damaged, errmsg()};
        sqlite3_busy_timeout(db, kWriteBusyMs);
        // The hook replaces SQLite's automatic checkpoint, which would run on this thread.
        sqlite3_wal_hook(db, &StoreFileConnection::on_wal_commit, this);
        checkpointer = store_detail::Checkpointer::start(path);
        return o;
    }

    bool step_put(const std::string& key, const Row& row) {
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const StoredValue& value = row.value;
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
        sqlite3_bind_int64(put, 6, row.seq);
        sqlite3_bind_int64(put, 7, checksum(key, value, row.seq));
        const bool ok = sqlite3_step(put) == SQLITE_DONE;
        // Releases the bound texts, which belong to the caller.
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        return ok;
    }

    // Writes `rows` in one transaction (none when there is one); empty on success, else why.
    std::string put_all(const Rows& rows) {
        if (rows.empty()) return {};
        const bool many = rows.size() > 1;
        if (many && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return errmsg();
        for (const auto& [key, row] : rows) {
            if (step_put(key, row)) continue;
            std::string why = errmsg();
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
        if (many && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string why = errmsg();
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
        return {};
    }

    void close() {
        // The checkpointer's connection goes first, so that the main one is the last to
        // close: SQLite then checkpoints and removes the log.
        checkpointer.reset();
        sqlite3_finalize(put);
        put = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    static int on_wal_commit(void* self, sqlite3* db, const char*, int pages) {
        auto* file = static_cast<StoreFileConnection*>(self);
        if (pages >= kMainThreadCheckpointPages || (pages >= kCheckpointPages && !file->checkpointer))
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        else if (pages >= kCheckpointPages)
            file->checkpointer->request();
        return SQLITE_OK;
    }
};

struct SqliteStore::Impl {
    StoreFileConnection file;  // db null while the file cannot be written
    StoreFileConnection copy;  // db null while the copy cannot be written
    const std::string& path = file.path;
    std::unordered_map<std::string, StoredValue> values;  // what reads see
    Rows unsaved;       // written this run, not yet in the file
    Rows copy_pending;  // in the file, not yet in the copy
    std::int64_t next_seq = 1;
    std::string moved_to;
    bool in_group = false;
    bool last_saved = true;
    // False when the file exists but could not be read, or belongs to a newer game: this
    // run's values then lack the saved ones (or the newer game's format), and writing
    // them would spoil the player's progress. The file is left as it is.
    bool may_write = true;
    std::string trouble;       // why writes are not reaching the file; logged once when set
    std::string copy_trouble;  // the same for the copy

    void open(int busy_ms);
    void open_newer(const Opened& why);
    Rows salvage(const std::string& damaged, const Rows& known);
    void open_copy(Rows& rows, BadRows& bad);
    void merge(Rows& file_rows, BadRows& file_bad, Rows& copy_rows, BadRows& copy_bad, bool file_fresh);
    void read_only_fallback(const Opened& why);
    bool reconnect();
    bool save_unsaved();
    void save_copy();
    bool fail(const std::string& why);
    void close();
    void close_connection();
    std::string errmsg() const { return file.errmsg(); }
};

SqliteStore::SqliteStore(const std::string& path, int open_busy_ms) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Absolute, so that SQLite never reads the name as ":memory:" or a "file:" URI.
    std::error_code ec;
    m.file.path = path.empty() ? path : fs::absolute(path, ec).lexically_normal().string();
    if (m.path.empty()) {
        m.may_write = false;
        m.trouble = "no store file";
        log_error("store: no store file is known; settings of this run will not be saved");
        return;
    }
    m.copy.path = copy_path_of(m.path);
    m.open(open_busy_ms);
}

void SqliteStore::Impl::open(int busy_ms) {
    // Looked at before SQLite replays (and then empties) the log.
    if (std::string why = store_detail::wal_damage(path); !why.empty())
        log_error("store: ", why);
    Rows rows;
    BadRows bad;
    Opened a = file.open(busy_ms, rows, bad);
    if (a.state == FileState::Newer) return open_newer(a);
    if (a.state != FileState::Damaged) {
        if (!a.ok()) return read_only_fallback(a);
        Rows copy_rows;
        BadRows copy_bad;
        open_copy(copy_rows, copy_bad);
        return merge(rows, bad, copy_rows, copy_bad, a.fresh);
    }
    // Damaged: what still reads is salvaged, the file is kept beside a fresh one.
    file.close();
    store_detail::MoveAside moved = store_detail::move_aside(path, std::time(nullptr));
    moved_to = moved.moved_to;
    if (!moved.error.empty()) {
        may_write = false;
        trouble = moved.error;
        log_error("store: ", path, " is not a valid store (", a.reason, ") and could not be moved aside",
                  moved.moved_to.empty() ? "" : " whole (it is now " + moved.moved_to + ")", ": ", moved.error,
                  "; settings of this run will not be saved");
        return;
    }
    Rows copy_rows;
    BadRows copy_bad;
    open_copy(copy_rows, copy_bad);
    Rows salvaged = salvage(moved_to, copy_rows);
    for (auto& [key, row] : salvaged) rows.insert_or_assign(key, std::move(row));
    log_error("store: ", path, " is not a valid store (", a.reason, "); moved it to ", moved_to, ", salvaged ",
              salvaged.size(), " settings from it", copy.db ? " and the rest from " + copy.path : std::string(),
              " into a fresh store");
    Rows none;
    BadRows none_bad;
    Opened fresh = file.open(busy_ms, none, none_bad);
    if (!fresh.ok()) {
        read_only_fallback(fresh);
        // What was salvaged is still this run's progress.
        for (auto& [key, row] : rows) unsaved.insert_or_assign(key, row);
        for (auto& [key, row] : copy_rows) unsaved.try_emplace(key, row);
        for (auto& [key, row] : unsaved) values.insert_or_assign(key, row.value);
        return;
    }
    merge(rows, bad, copy_rows, copy_bad, true);
}

// A newer game's file: read where its format allows, never written, never moved.
void SqliteStore::Impl::open_newer(const Opened& why) {
    file.close();
    may_write = false;
    trouble = why.reason;
    sqlite3* ro = nullptr;
    Rows rows;
    BadRows bad;
    Opened r = store_detail::open_sqlite_file_readonly(path, kStoreFile, kWriteBusyMs, ro, true);
    if (r.ok() && !r.fresh) r = read_all(ro, rows, bad);
    sqlite3_close(ro);
    for (auto& [key, row] : rows) values.emplace(key, std::move(row.value));
    log_error("store: ", path, " was ", why.reason, "; ",
              r.ok() ? std::to_string(values.size()) + " of its settings are read" : "its settings cannot be read (" + r.reason + ")",
              ", and it is left as it is: this run's settings will not be saved");
}

// The rows of a damaged file that still read: a scan from each end (a damaged page stops
// a scan, not the other one) and a look-up of each key the copy knows.
Rows SqliteStore::Impl::salvage(const std::string& damaged, const Rows& known) {
    Rows rows;
    BadRows bad;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(damaged.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        const std::string select = has_checksums(db) ? kColumns : kOldColumns;
        read_rows(db, select, rows, bad);
        read_rows(db, select + " ORDER BY key DESC", rows, bad);
        for (const auto& entry : known)
            if (!rows.count(entry.first)) read_rows(db, select + " WHERE key = ?1", rows, bad, &entry.first);
    }
    sqlite3_close(db);
    return rows;
}

// Opens the copy for writing and reads it. A damaged copy is moved aside (it may hold what
// the store file lost: salvaged first); a newer game's or an unusable one is left alone.
void SqliteStore::Impl::open_copy(Rows& rows, BadRows& bad) {
    Opened c = copy.open(kWriteBusyMs, rows, bad);
    if (c.state == FileState::Damaged) {
        copy.close();
        store_detail::MoveAside moved = store_detail::move_aside(copy.path, std::time(nullptr));
        if (moved.error.empty()) {
            Rows salvaged = salvage(moved.moved_to, {});
            for (auto& [key, row] : salvaged) rows.try_emplace(key, std::move(row));
            log_error("store: the copy ", copy.path, " is damaged (", c.reason, "); moved it to ", moved.moved_to,
                      " and made it again");
            BadRows ignored;
            Rows none;
            c = copy.open(kWriteBusyMs, none, ignored);
        }
    }
    if (!c.ok()) {
        copy.close();
        copy_trouble = c.reason;
        log_error("store: the copy ", copy.path, " cannot be used (", c.reason, "); settings are saved without it");
    }
}

// For each key the sound row with the highest write number wins (a row of an older game,
// unchecked, wins over the copy: only this game writes the copy, and always after the
// file). Rows a file lacks, holds wrong or holds older are written back into it. `empty`:
// the file holds nothing yet (new, or fresh after damage), so every row goes into it.
void SqliteStore::Impl::merge(Rows& file_rows, BadRows& file_bad, Rows& copy_rows, BadRows& copy_bad, bool empty) {
    for (const auto* rows : {&file_rows, &copy_rows})
        for (const auto& [key, row] : *rows) next_seq = std::max(next_seq, row.seq + 1);
    std::vector<std::string> recovered;
    std::size_t unchecked = 0;
    Rows file_fix, copy_fix;
    for (auto& [key, row] : file_rows) {
        auto c = copy_rows.find(key);
        if (c != copy_rows.end() && !row.unchecked && c->second.seq > row.seq) {
            recovered.push_back(key);
            row = c->second;
            file_fix.insert_or_assign(key, row);
            continue;
        }
        if (row.unchecked) {
            ++unchecked;
            row = Row{row.value, next_seq++};
            file_fix.insert_or_assign(key, row);
        } else if (empty) {
            file_fix.insert_or_assign(key, row);
        }
        if (c == copy_rows.end() || c->second.seq != row.seq) copy_fix.insert_or_assign(key, row);
    }
    for (auto& [key, row] : copy_rows) {
        if (file_rows.count(key)) continue;
        recovered.push_back(key);
        file_fix.insert_or_assign(key, row);
        file_rows.emplace(key, row);
    }
    for (const auto& [key, why] : file_bad)
        if (!copy_rows.count(key)) log_error("store: ", path, ": key \"", key, "\" ", why, "; it reads as absent");
    for (auto& [key, row] : file_rows) values.insert_or_assign(key, row.value);

    std::sort(recovered.begin(), recovered.end());
    if (!recovered.empty() && !moved_to.empty())
        log_info("store: ", recovered.size(), " settings the damaged file lost came from ", copy.path);
    else if (!recovered.empty() && empty)
        log_error("store: ", path, " was missing; its ", recovered.size(), " settings came back from ", copy.path);
    else if (!recovered.empty())
        log_error("store: ", path, ": ", recovered.size(), " settings were damaged, missing or older than in the copy (",
                  list_keys(recovered), "); recovered from ", copy.path);
    if (!copy_bad.empty())
        log_error("store: the copy ", copy.path, " had ", copy_bad.size(), " damaged settings; made again from ", path);
    if (unchecked) log_info("store: ", unchecked, " settings saved by an earlier version get checksums");
    if (std::string why = file.put_all(file_fix); !why.empty()) {
        // Still this run's values: kept and saved with the next write.
        for (auto& [key, row] : file_fix) unsaved.insert_or_assign(key, row);
        fail(why);
    }
    copy_pending = std::move(copy_fix);
    save_copy();
}

SqliteStore::~SqliteStore() { impl_->close(); }

const std::string& SqliteStore::path() const { return impl_->path; }
bool SqliteStore::durable() const { return impl_->file.db != nullptr; }
const std::string& SqliteStore::moved_aside_to() const { return impl_->moved_to; }
const std::string& SqliteStore::trouble() const { return impl_->trouble; }

const StoredValue* SqliteStore::find(const std::string& key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? nullptr : &it->second;
}

void SqliteStore::put(const std::string& key, StoredValue value) {
    Impl& m = *impl_;
    m.values.insert_or_assign(key, value);
    Row row{std::move(value), m.next_seq++};
    m.copy_pending.insert_or_assign(key, row);
    auto& kept = m.unsaved.insert_or_assign(key, std::move(row)).first->second;
    if (m.in_group) {
        // The group's commit decides; until then the value stays unsaved.
        m.last_saved = m.file.step_put(key, kept) || m.fail(m.errmsg());
        return;
    }
    m.last_saved = m.save_unsaved();
}

bool SqliteStore::last_put_saved() const { return impl_->last_saved; }

bool SqliteStore::save_now() {
    Impl& m = *impl_;
    if (!m.may_write) return m.unsaved.empty();
    if (m.in_group || (!m.unsaved.empty() && !m.save_unsaved())) return false;
    m.save_copy();
    // A commit reached the log without a sync; a full checkpoint syncs the log and the
    // database, so a power cut in the background loses nothing either.
    for (StoreFileConnection* f : {&m.file, &m.copy}) {
        if (!f->db) continue;
        const int rc = sqlite3_wal_checkpoint_v2(f->db, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_error("store: checkpoint of ", f->path, " failed: ", f->errmsg());
    }
    return true;
}

void SqliteStore::begin_group() {
    Impl& m = *impl_;
    if (!m.file.db && !m.reconnect()) return;
    // IMMEDIATE takes the write lock now, so the commit at the end cannot be refused
    // for a lock another writer took in between.
    if (sqlite3_exec(m.file.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m.fail(m.errmsg());
        return;
    }
    m.in_group = true;
    // Writes kept from earlier failures join the group.
    for (auto& [key, row] : m.unsaved) m.file.step_put(key, row);
}

void SqliteStore::commit_group() {
    Impl& m = *impl_;
    if (!m.in_group) return;
    m.in_group = false;
    sqlite3* db = m.file.db;
    // A failed write (disk full, I/O error) may already have rolled the group back.
    if (sqlite3_get_autocommit(db)) {
        m.fail("a group of writes was rolled back by an earlier error");
        return;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m.fail(m.errmsg());
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    m.unsaved.clear();
    if (!m.trouble.empty()) {
        log_info("store: saving to ", m.path, " again");
        m.trouble.clear();
    }
    m.save_copy();
}

// The file is the player's progress: it stays where it is, what it holds is read if it
// can be, and writes are kept and tried again.
void SqliteStore::Impl::read_only_fallback(const Opened& why) {
    close_connection();
    sqlite3* ro = nullptr;
    values.clear();
    Rows rows;
    BadRows bad;
    Opened r = store_detail::open_sqlite_file_readonly(path, kStoreFile, kWriteBusyMs, ro);
    if (r.ok() && !r.fresh) r = read_all(ro, rows, bad);
    sqlite3_close(ro);
    trouble = why.reason;
    if (r.ok()) {
        for (auto& [key, row] : rows) {
            next_seq = std::max(next_seq, row.seq + 1);
            values.emplace(key, std::move(row.value));
        }
        for (const auto& [key, problem] : bad) log_error("store: ", path, ": key \"", key, "\" ", problem, "; it reads as absent");
        log_error("store: cannot write ", path, " (", why.reason, "); ", r.fresh ? "" : "its saved settings are read; ",
                  "this run's writes are kept in memory and saved when the file can be written again");
        return;
    }
    may_write = false;
    log_error("store: cannot read ", path, " (", why.reason, "); it is left as it is, and settings of this run will "
              "not be saved");
}

// Tries the file again without waiting: it may have been unlocked, or space freed.
bool SqliteStore::Impl::reconnect() {
    if (!may_write) return false;
    Rows found;
    BadRows bad;
    if (!file.open(0, found, bad).ok()) {
        close_connection();
        return false;
    }
    std::unordered_map<std::string, StoredValue> now;
    for (auto& [key, row] : found) {
        next_seq = std::max(next_seq, row.seq + 1);
        now.emplace(key, std::move(row.value));
    }
    // What the file holds now, with this run's writes on top.
    for (auto& [key, row] : unsaved) {
        row.seq = next_seq++;
        now.insert_or_assign(key, row.value);
        copy_pending.insert_or_assign(key, row);
    }
    values = std::move(now);
    if (!copy.db && copy_trouble.empty()) {
        Rows ignored;
        BadRows ignored_bad;
        open_copy(ignored, ignored_bad);
    }
    return true;
}

// Writes every value not yet in the file, in one transaction; true when all are saved.
bool SqliteStore::Impl::save_unsaved() {
    if (!file.db && !reconnect()) return fail(trouble.empty() ? "the file cannot be written" : trouble);
    if (std::string why = file.put_all(unsaved); !why.empty()) return fail(why);
    unsaved.clear();
    if (!trouble.empty()) {
        log_info("store: saving to ", path, " again");
        trouble.clear();
    }
    save_copy();
    return true;
}

// The copy follows the file: what reached the file is written again into the copy.
void SqliteStore::Impl::save_copy() {
    if (!copy.db || copy_pending.empty()) return;
    std::string why = copy.put_all(copy_pending);
    if (why.empty()) {
        copy_pending.clear();
        if (!copy_trouble.empty()) log_info("store: saving to the copy ", copy.path, " again");
        copy_trouble.clear();
        return;
    }
    if (copy_trouble.empty())
        log_error("store: cannot save to the copy ", copy.path, " (", why, "); the store file still has every setting");
    copy_trouble = why;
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
    sqlite3* db = file.db;
    if (in_group && db && !sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        unsaved.clear();
    in_group = false;
    file.close();
}

void SqliteStore::Impl::close() {
    if (!unsaved.empty() && may_write && !in_group) save_unsaved();
    const bool group_open = in_group;
    close_connection();
    if (group_open && unsaved.empty()) save_copy();
    copy.close();
    if (!unsaved.empty() && may_write)
        log_error("store: ", unsaved.size(), " settings of this run could not be saved to ", path);
}

}  // namespace vt
