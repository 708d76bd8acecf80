#pragma once
// The reports an SDK holds for its next update(): delivered in the order they were made,
// on the thread that calls update(), as the SDKs deliver on the main thread. A report
// made while they are delivered waits for the next update; an update() asked for from
// inside a delivery is refused and logged, since the list is being walked.
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace vt {

template <class Report>
class ReportQueue {
public:
    void push(Report report) { queue_.push_back(std::move(report)); }

    // `advance()` first (the SDK's own time passes and may add reports), then
    // `deliver(report)` for each report there was.
    template <class Advance, class Deliver>
    void update(const char* sdk, Advance&& advance, Deliver&& deliver) {
        if (in_update_) {
            log_error(sdk, ": update() called from inside a report; ignored");
            return;
        }
        in_update_ = true;
        advance();
        delivering_.swap(queue_);
        for (Report& r : delivering_) deliver(r);
        delivering_.clear();
        in_update_ = false;
    }

private:
    std::vector<Report> queue_;
    std::vector<Report> delivering_;
    bool in_update_ = false;
};

}  // namespace vt
