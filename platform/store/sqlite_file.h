#pragma once
// Opening the SQLite files of the store and the statistics queue: one way for both, so
// that both check the same things (kind, version, integrity, write-ahead log).
//
// Only a file SQLite itself calls damaged (not a database, a failed integrity check) or
// one of another kind (application id, schema version) is Damaged, and only that is
// ever moved aside. A file that is locked by another process, on a full disk, in a
// read-only folder or otherwise out of reach is Unavailable: it holds the player's data
// and stays where it is.
#include <cstdint>
#include <string>

struct sqlite3;

namespace vt::store_detail {

// Newer: a file of our kind from a newer version of the game (a higher schema version);
// it is never written or moved, and may be read only through open_sqlite_file_readonly.
enum class FileState { Ok, Damaged, Unavailable, Newer };

struct FileKind {
    int application_id;
    int schema_version;
    const char* create_schema;  // the statements that give a fresh file its tables
};

struct Opened {
    FileState state = FileState::Ok;
    std::string reason;  // empty when Ok
    bool fresh = false;  // the file was empty (new) and got its schema now
    bool ok() const { return state == FileState::Ok; }
};

// How long an open waits for a lock another process holds (a backup tool, a second
// copy of the game) before it gives up, in milliseconds.
constexpr int kOpenBusyMs = 5000;

// Opens path for reading and writing (creating it when absent), checks it is a file of
// `kind` or empty (then gives it the schema), and puts it in WAL mode with
// synchronous=NORMAL, checking that WAL took effect. `db` is set whenever SQLite made a
// connection, also on failure: the caller closes it.
Opened open_sqlite_file(const std::string& path, const FileKind& kind, int busy_ms, sqlite3*& db);
// Opens an existing file read-only with the same checks, to read what a file that cannot
// be written holds. A fresh result means the file is empty or absent. With `accept_newer`
// a newer version's file opens too (its integrity checked all the same).
Opened open_sqlite_file_readonly(const std::string& path, const FileKind& kind, int busy_ms, sqlite3*& db,
                                 bool accept_newer = false);

// Whether the file is empty, unreadable, or starts with SQLite's magic text.
bool has_sqlite_header(const std::string& path);

// Empty unless the write-ahead log beside path is damaged: SQLite replays a log up to its
// first frame that fails its checksum and drops the rest without a word, so the last
// writes of a crashed run would vanish silently. Otherwise says where the log breaks and
// how many of its later frames are lost. Frames of an earlier log (other salts) left past
// the end are not damage.
std::string wal_damage(const std::string& path);

// Damaged for SQLite's codes that mean the bytes are wrong, Unavailable for the rest.
FileState state_of(int rc);

// The single integer or text a pragma or count query yields; SQLite's result code
// (SQLITE_OK on success).
int query_int(sqlite3* db, const char* sql, std::int64_t& out);
int query_text(sqlite3* db, const char* sql, std::string& out);

}  // namespace vt::store_detail
