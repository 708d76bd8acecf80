#pragma once
// What the simulated networks put on screen: the full-screen ad now showing (for the
// front end's "Advertisement" card) and the log of what was displayed (for the
// console's `ads shown`).
#include <string>
#include <vector>

namespace vt {

struct AdDisplay {
    std::string network;  // "first" or "second"
    std::string what;     // "interstitial", "rewarded", "banner" (an opened banner) or a placement
    double remaining_seconds = 0;  // real time
};

// Entries such as "first:banner", "second:rewardedVideo", in display order. Both
// simulated networks of a run write to one log so that the order is kept.
class ShownLog {
public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(entries_);
        return out;
    }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

}  // namespace vt
