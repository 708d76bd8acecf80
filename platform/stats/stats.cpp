/*
 * Hands over recorded names and keeps the process-wide statistics service in one ProcessSlot.
 */
#include "platform/stats/stats.h"

#include "platform/engine/log.h"
#include "platform/engine/process_slot.h"
#include "platform/stats/recording_stats.h"

namespace vt {

std::vector<std::string> RecordingStats::take_recent() {
    std::vector<std::string> out;
    // The swap leaves names_ empty and copies no strings.
    out.swap(names_);
    return out;
}

Stats& game_stats() { return ProcessSlot<Stats, RecordingStats>::get(); }

void set_game_stats(std::unique_ptr<Stats> stats) { ProcessSlot<Stats, RecordingStats>::set(std::move(stats)); }

}  // namespace vt
