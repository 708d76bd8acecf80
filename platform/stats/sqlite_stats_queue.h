#pragma once
// The desktop statistics service: a durable local queue of events in its own SQLite
// file, waiting for a later upload. Each event is committed when record returns
// (it survives a crash of the process). The queue also keeps the names recorded since
// the last take_recent, in memory, for the console.
//
// A damaged file, or one that is not a queue, is moved aside under a dated name and
// logged, and a fresh queue is started. A file that cannot be written (locked past a
// bounded wait, a full disk, a read-only folder) stays where it is: events are kept in
// memory, logged once, and queued in the file with the next event that can be.
// Thread-safe: record runs on the main thread, an uploader may read and mark from
// another.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/stats/stats.h"
#include "platform/store/sqlite_file.h"

namespace vt {

struct QueuedEvent {
    std::int64_t id;       // rises with every event, never reused
    std::string name;
    std::int64_t unix_ms;  // UTC, milliseconds since 1970
};

class SqliteStatsQueue : public Stats {
public:
    // Milliseconds since 1970 (UTC); the system clock when empty.
    using Clock = std::function<std::int64_t()>;

    // open_busy_ms: how long the open waits for another process's lock.
    explicit SqliteStatsQueue(const std::string& path, Clock clock = {},
                              int open_busy_ms = store_detail::kOpenBusyMs);
    ~SqliteStatsQueue() override;

    void record(const std::string& event_name) override;
    std::vector<std::string> take_recent() override;
    bool save_now() override;

    // Events not yet uploaded, oldest first, at most max of them.
    std::vector<QueuedEvent> pending(std::size_t max = SIZE_MAX) const;
    // Drops every event with id <= up_to_id from the queue.
    void mark_uploaded(std::int64_t up_to_id);

    bool durable() const;
    const std::string& moved_aside_to() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
