/*
 * Stands in for the second ad SDK in tests. The begin_ hooks only append a line of text to calls_,
 * while the public script methods forward to the base's report_ functions, so no load or show
 * finishes until a test says so.
 */
#pragma once
// The second SDK for tests: records every call ("initialize 1234567 test",
// "load rewardedVideo", "show rewardedVideo") and reports only what the test scripts,
// at the next update().
#include <string>
#include <vector>

#include "platform/adsdk/second_sdk.h"

namespace vt {

class FakeSecondSdk : public SecondAdSdk {
public:
    const std::vector<std::string>& calls() const { return calls_; }
    // Also resets what count() sees, since it counts over the same list.
    void clear_calls() { calls_.clear(); }
    int count(const std::string& call) const;

    void complete_initialization() { report_initialized(); }
    void fail_initialization(SecondSdkInitError error, const std::string& message) {
        report_initialization_failed(error, message);
    }
    void complete_load(const std::string& placement) { report_loaded(placement); }
    void fail_load(const std::string& placement, SecondSdkLoadError error, const std::string& message) {
        report_load_failed(placement, error, message);
    }
    // This class does not check that the placement was loaded or shown before, so a test can
    // script reports in any order.
    void start_show(const std::string& placement) { report_show_start(placement); }
    void click(const std::string& placement) { report_show_click(placement); }
    void complete_show(const std::string& placement, ShowCompletionState state) {
        report_show_complete(placement, state);
    }

protected:
    void begin_initialize(const std::string& game_id, bool test_mode) override {
        // Without test mode the entry has no suffix, and count() needs the exact text.
        calls_.push_back("initialize " + game_id + (test_mode ? " test" : ""));
    }
    void begin_load(const std::string& placement) override { calls_.push_back("load " + placement); }
    void begin_show(const std::string& placement) override { calls_.push_back("show " + placement); }

private:
    std::vector<std::string> calls_;
};

}  // namespace vt
