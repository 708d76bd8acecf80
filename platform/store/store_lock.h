#pragma once
// One copy of the game at a time on a store file. Each copy reads the store at its start
// and its screens keep what they read (the coins shown, the guns unlocked), so a second
// copy writing to the same file would put back values the first has changed since: its
// earnings or its purchase would be lost. The lock is an flock on "<store>.lock" beside
// the file, held for the whole run; the system drops it when the process ends in any way,
// so a crashed copy never keeps the next one out.
#include <string>

namespace vt {

class StoreLock {
public:
    enum Result {
        Taken,  // this process holds the store now
        InUse,  // another process holds it
        None,   // no lock applies: ":memory:", or a path that cannot hold a store file
    };
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    Result take(const std::string& store_path);

private:
    int fd_ = -1;
};

}  // namespace vt
