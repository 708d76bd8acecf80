#pragma once
// Usage statistics: custom events recorded by name.
#include <memory>
#include <string>
#include <vector>

namespace vt {

class Stats {
public:
    virtual ~Stats() = default;
    virtual void record(const std::string& event_name) = 0;
    // The names recorded since the previous call, oldest first (the console's
    // "events"); clears them. Independent of any upload queue.
    virtual std::vector<std::string> take_recent() = 0;
    // Queues what is kept in memory and syncs the queue to the disk, as before the app
    // may be killed without notice. False when some events could not be queued.
    virtual bool save_now() { return true; }
};

// The statistics service every component records to. A RecordingStats until one is
// set; the reference stays valid until the next set_game_stats. Setting null installs
// a fresh RecordingStats.
Stats& game_stats();
void set_game_stats(std::unique_ptr<Stats> stats);

}  // namespace vt
