#pragma once
// The first SDK for tests: records every call and reports only what the test
// scripts. A scripted report is delivered at the next update(), like a real one; a
// report for an ad that is destroyed or dropped by then is not delivered.
//
//   auto sdk = std::make_shared<FakeFirstSdk>();
//   ... code under test creates and loads an interstitial ...
//   sdk->complete_load(sdk->last_id(AdKind::Interstitial), true);
//   sdk->update(0.016);  // on_loaded runs
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/first_sdk.h"

namespace vt {

struct FakeAdCall {
    std::string op;  // "initialize", "create", "load", "show", "hide", "destroy"
    AdKind kind = AdKind::Banner;
    AdId id = 0;
    std::string unit_id;
    // e.g. "load interstitial#2"; "initialize" alone for initialize.
    std::string to_string() const;
};

class FakeFirstSdk : public FirstAdSdk {
public:
    const std::vector<FakeAdCall>& calls() const { return calls_; }
    std::vector<std::string> call_strings() const;
    void clear_calls() { calls_.clear(); }
    int count(const std::string& op, AdKind kind) const;
    // The newest ad of a kind ever created (0 when none); ids stay valid after the ad ends.
    AdId last_id(AdKind kind) const;
    // Whether the ad is still held by someone and not destroyed.
    bool is_live(AdId id) const { return find(id) != nullptr; }

    void complete_initialization() { report_initialized(); }
    void complete_load(AdId id, bool ok, const std::string& message = "No fill");
    void open(AdId id) { report_opening(id); }
    void close(AdId id) { report_closed(id); }
    void pay(AdId id, AdValue value) { report_paid(id, std::move(value)); }
    void earn_reward(AdId id, Reward reward) { report_earned_reward(id, std::move(reward)); }
    void fail_to_show(AdId id, const std::string& message);
    // The end of a show: the reward (rewarded ads, when given), then closed.
    void finish_show(AdId id, std::optional<Reward> reward = std::nullopt);

protected:
    void begin_initialize() override { record("initialize", AdKind::Banner, 0, ""); }
    void created(Ad& ad) override;
    void begin_load(Ad& ad) override;
    void banner_visibility(BannerView& banner, bool visible) override;
    void begin_show(FullScreenAd& ad) override;
    void ended(AdId id, bool destroyed) override;

private:
    void record(std::string op, AdKind kind, AdId id, std::string unit_id);
    struct Created {
        AdId id;
        AdKind kind;
        std::string unit_id;
    };
    const Created* created_entry(AdId id) const;

    std::vector<FakeAdCall> calls_;
    std::vector<Created> created_;
};

}  // namespace vt
