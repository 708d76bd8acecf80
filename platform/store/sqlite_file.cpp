#include "platform/store/sqlite_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {

std::uint32_t word(const unsigned char* p, bool big_endian) {
    return big_endian ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                      : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

// The log's running checksum over `n` bytes (a multiple of 8), as SQLite computes it.
void wal_sum(const unsigned char* p, std::size_t n, bool big_endian, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s0 += word(p + i, big_endian) + s1;
        s1 += word(p + i + 4, big_endian) + s0;
    }
}

}  // namespace

std::string wal_damage(const std::string& path) {
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    std::ifstream in(path + "-wal", std::ios::binary);
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kHeader) return {};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t magic = word(b, true);
    const std::uint32_t page = word(b + 8, true);
    const std::size_t frame = kFrameHeader + page;
    const std::size_t frames = page >= 512 && page <= 65536 ? (bytes.size() - kHeader) / frame : 0;
    std::uint32_t s0 = 0, s1 = 0;
    const bool big = magic & 1;
    wal_sum(b, 24, big, s0, s1);
    if ((magic & ~1u) != 0x377f0682u || s0 != word(b + 24, true) || s1 != word(b + 28, true))
        return frames ? "the write-ahead log " + path + "-wal has a damaged header; its " + std::to_string(frames) +
                            " frames (the last writes of a run that ended without closing the store) are lost"
                      : std::string();
    // The first frame of this log (its salts) that fails its checksum; frames of an
    // earlier log left past the end carry other salts and end the log quietly.
    const unsigned char* salts = b + 16;
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* f = b + kHeader + i * frame;
        bool broken = std::memcmp(f + 8, salts, 8) != 0;
        if (broken) {
            // Unless the log goes on after it, this is where an earlier log's frames begin.
            bool goes_on = false;
            for (std::size_t j = i + 1; j < frames && !goes_on; ++j)
                goes_on = std::memcmp(b + kHeader + j * frame + 8, salts, 8) == 0;
            if (!goes_on) return {};
        }
        std::uint32_t t0 = s0, t1 = s1;
        wal_sum(f, 8, big, t0, t1);
        wal_sum(f + kFrameHeader, page, big, t0, t1);
        if (broken || t0 != word(f + 16, true) || t1 != word(f + 20, true))
            return "the write-ahead log " + path + "-wal is damaged (or its last write was cut short) at frame " +
                   std::to_string(i + 1) + " of " + std::to_string(frames) + "; SQLite drops that frame and the " +
                   std::to_string(frames - i - 1) + " after it";
        s0 = t0;
        s1 = t1;
    }
    return {};
}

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
