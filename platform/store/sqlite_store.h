#pragma once
// The durable store: one SQLite file. Reads come from memory (loaded at open); every
// write is committed to the file before it returns, so it survives a crash of the
// process, and the file stays consistent through a power cut.
//
// A file that is damaged or not a store (garbage, another database, a folder) is moved
// aside under a dated name, logged, and replaced by a fresh store. A file that cannot be
// written (locked by another process past a bounded wait, a full disk, a read-only
// folder) stays where it is: what it holds is read, and writes are kept in memory,
// reported as not saved, logged once, and saved with the next write that succeeds (or
// at close). A file that cannot even be read is left untouched for the whole run.
#include <memory>
#include <string>

#include "platform/store/sqlite_file.h"
#include "platform/store/store.h"

namespace vt {

class SqliteStore : public Store {
public:
    // open_busy_ms: how long the open waits for another process's lock.
    explicit SqliteStore(const std::string& path, int open_busy_ms = store_detail::kOpenBusyMs);
    ~SqliteStore() override;

    const std::string& path() const;
    // False when the store runs from memory because its file is unusable.
    bool durable() const;
    // Where an unusable file found at open was moved; empty when none was.
    const std::string& moved_aside_to() const;
    // Why writes are not reaching the file now; empty while they are.
    const std::string& trouble() const;
    bool save_now() override;

protected:
    const StoredValue* find(const std::string& key) const override;
    void put(const std::string& key, StoredValue value) override;
    bool last_put_saved() const override;
    void begin_group() override;
    void commit_group() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
