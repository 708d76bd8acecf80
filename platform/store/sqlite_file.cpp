#include "platform/store/sqlite_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

namespace vt::store_detail {

namespace {

namespace fs = std::filesystem;

}  // namespace

bool has_sqlite_header(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0 && !in.bad()) return true;
    return in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

namespace {

int first_read(sqlite3* db) {
    std::int64_t ignored = 0;
    return query_int(db, "PRAGMA application_id", ignored);
}

// "file:" URI of an absolute path with the immutable flag; every byte outside the plain
// set is percent-encoded, so no name can add parameters.
std::string immutable_uri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char ch : path) {
        if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '-' || ch == '_') {
            uri += static_cast<char>(ch);
        } else {
            uri += '%';
            uri += kHex[ch >> 4];
            uri += kHex[ch & 15];
        }
    }
    return uri + "?immutable=1";
}

Opened failed(sqlite3* db, int rc, const std::string& what = {}) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {state_of(rc), what.empty() ? why : what + ": " + why};
}

Opened open_checked(const std::string& path, const FileKind& kind, int busy_ms, sqlite3*& db, bool read_only,
                    bool accept_newer) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool existed = fs::exists(st);
    // A folder (or a device) at the path is somebody's, not a damaged store: it is
    // never moved aside, the run goes on without a file.
    if (existed && !fs::is_regular_file(st)) return {FileState::Unavailable, "not a regular file"};
    // Checked before SQLite sees the file: given a file shorter than a page, SQLite
    // deletes a log lying beside it, which belongs to the file being moved aside.
    if (existed && !has_sqlite_header(path)) return {FileState::Damaged, "not a database file"};
    if (read_only && !existed) return {FileState::Ok, {}, true};

    const int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (read_only && (rc = first_read(db)) != SQLITE_OK) {
        // Another process's lock is respected: the immutable open below ignores locks.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return failed(db, rc);
        // Reading a WAL file needs its "-shm" index, which a read-only folder or a full
        // disk cannot hold. Opened as immutable, SQLite reads the file without one (and
        // without a log that was never copied back: the latest commits of a crashed
        // run may be missing, the rest is there).
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(immutable_uri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc != SQLITE_OK) return failed(db, rc);
    }
    sqlite3_busy_timeout(db, busy_ms);

    // Garbage past the header fails the very first read ("file is not a database").
    std::int64_t app_id = 0, objects = 0;
    if ((rc = query_int(db, "PRAGMA application_id", app_id)) != SQLITE_OK ||
        (rc = query_int(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK)
        return failed(db, rc);
    // An empty database is a file that never got its schema: new, or killed while
    // being created.
    const bool fresh = app_id == 0 && objects == 0;
    if (!fresh) {
        if (app_id != kind.application_id) return {FileState::Damaged, "a database of another kind"};
        std::int64_t version = 0;
        if ((rc = query_int(db, "PRAGMA user_version", version)) != SQLITE_OK) return failed(db, rc);
        const bool newer = version > kind.schema_version;
        if (newer && !(read_only && accept_newer))
            return {FileState::Newer, "written by a newer version of the game (schema " + std::to_string(version) + ")"};
        if (version < 1 || (version != kind.schema_version && !newer))
            return {FileState::Damaged, "unknown version " + std::to_string(version)};
        std::string check;
        if ((rc = query_text(db, "PRAGMA quick_check", check)) != SQLITE_OK) return failed(db, rc, "damaged");
        if (check != "ok") return {FileState::Damaged, "damaged: " + check};
    }
    if (read_only) return {FileState::Ok, {}, fresh};

    if (sqlite3_db_readonly(db, "main") == 1) return {FileState::Unavailable, "the file is read-only"};
    std::string mode;
    if ((rc = query_text(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(db, rc);
    if (mode != "wal") return {FileState::Unavailable, "no write-ahead log (journal mode " + mode + ")"};
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(db, rc);
    if (fresh) {
        // One transaction: the id and version mark the file as ours only together with
        // its tables.
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kind.create_schema +
                                   "; PRAGMA application_id=" + std::to_string(kind.application_id) +
                                   "; PRAGMA user_version=" + std::to_string(kind.schema_version) + "; COMMIT";
        if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Opened why = failed(db, rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
    }
    return {FileState::Ok, {}, fresh};
}

}  // namespace

FileState state_of(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK: return FileState::Ok;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return FileState::Damaged;
        default: return FileState::Unavailable;
    }
}

int query_int(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW ? SQLITE_OK : rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(s);
    return rc == SQLITE_ROW ? SQLITE_OK : rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

Opened open_sqlite_file(const std::string& path, const FileKind& kind, int busy_ms, sqlite3*& db) {
    return open_checked(path, kind, busy_ms, db, false, false);
}

Opened open_sqlite_file_readonly(const std::string& path, const FileKind& kind, int busy_ms, sqlite3*& db,
                                 bool accept_newer) {
    return open_checked(path, kind, busy_ms, db, true, accept_newer);
}

}  // namespace vt::store_detail
