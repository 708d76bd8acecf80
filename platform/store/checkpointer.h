#pragma once
// Runs write-ahead-log checkpoints of a store file on a thread of its own. Internal to
// the store.
//
// Why: in WAL mode with synchronous=NORMAL a commit appends to the log and returns
// without an fsync; only a checkpoint (copying the log back into the database) syncs.
// SQLite's automatic checkpoint would run inside whichever commit crosses the size
// limit, on the main thread; this class takes that work off it. A passive checkpoint
// takes no writer lock, so the main thread's commits go on while it runs.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace vt::store_detail {

class Checkpointer {
public:
    // Null (and logged) when a second connection to path cannot be opened; the store
    // then simply checkpoints when it closes.
    static std::unique_ptr<Checkpointer> start(const std::string& path);
    ~Checkpointer();  // finishes a running checkpoint, then stops

    // Asks for a checkpoint soon; returns at once.
    void request();

private:
    Checkpointer(sqlite3* db, std::string path);
    void run();

    sqlite3* db_;  // used only by thread_
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vt::store_detail
