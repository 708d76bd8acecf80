#pragma once
// Statistics for tests: keeps the recorded names in order, sends nothing.
#include <string>
#include <vector>

#include "platform/stats/stats.h"

namespace vt {

class RecordingStats : public Stats {
public:
    void record(const std::string& event_name) override { names_.push_back(event_name); }
    std::vector<std::string> take_recent() override;
    // Same as take_recent: returns the names recorded since the last take and clears them.
    std::vector<std::string> take() { return take_recent(); }
    const std::vector<std::string>& recorded() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace vt
