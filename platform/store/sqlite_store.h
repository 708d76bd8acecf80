#pragma once
// The durable store: one SQLite file. Reads come from memory (loaded at open); every
// write is committed to the file before it returns, so it survives a crash of the
// process, and the file stays consistent through a power cut.
//
// A file that cannot be opened or is not a store (garbage, another database, a folder)
// is moved aside under a dated name, logged, and replaced by a fresh store. When no file
// can be written at all, the store logs it and keeps the run's values in memory only.
#include <memory>
#include <string>

#include "platform/store/store.h"

namespace vt {

class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    const std::string& path() const;
    // False when the store runs from memory because its file is unusable.
    bool durable() const;
    // Where an unusable file found at open was moved; empty when none was.
    const std::string& moved_aside_to() const;

protected:
    const StoredValue* find(const std::string& key) const override;
    void put(const std::string& key, StoredValue value) override;
    void begin_group() override;
    void commit_group() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
