#include "platform/stats/stats.h"

#include "platform/engine/log.h"
#include "platform/stats/recording_stats.h"

namespace vt {

std::vector<std::string> RecordingStats::take_recent() {
    std::vector<std::string> out;
    out.swap(names_);
    return out;
}

namespace {

std::unique_ptr<Stats>& game_stats_slot() {
    // The log is touched first so that it outlives a queue that logs while it closes.
    static std::unique_ptr<Stats> slot = [] {
        Log::get();
        return std::unique_ptr<Stats>(std::make_unique<RecordingStats>());
    }();
    return slot;
}

}  // namespace

Stats& game_stats() { return *game_stats_slot(); }

void set_game_stats(std::unique_ptr<Stats> stats) {
    if (!stats) stats = std::make_unique<RecordingStats>();
    game_stats_slot() = std::move(stats);
}

}  // namespace vt
