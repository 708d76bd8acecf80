#include "platform/store/checkpointer.h"

#include <sqlite3.h>

#include "platform/engine/log.h"

namespace vt::store_detail {

std::unique_ptr<Checkpointer> Checkpointer::start(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        log_error("store: cannot open ", path, " for background checkpoints: ",
                  db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    // Only the checkpoint syncs; NORMAL syncs the log before copying and the database
    // after, which is what keeps the file whole across a power cut.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return std::unique_ptr<Checkpointer>(new Checkpointer(db, path));
}

Checkpointer::Checkpointer(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void Checkpointer::request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void Checkpointer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return requested_ || stop_; });
            if (stop_) return;
            requested_ = false;
        }
        int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Busy only means another checkpoint is running; the next request retries.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            log_error("store: checkpoint of ", path_, " failed: ", sqlite3_errmsg(db_));
    }
}

}  // namespace vt::store_detail
