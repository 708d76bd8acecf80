#pragma once
// The first SDK as a simulated network, for the desktop and headless runs (timings and
// latency: simulated_network.h).
//
// - initialisation finishes kInitSeconds after initialize();
// - a load's outcome is decided when it is requested: offline gives a network error,
//   fill off (or a failed fill-rate draw) "No fill", an empty unit id an invalid request;
// - a loaded banner appears while it is visible; each appearance is an impression
//   (paid, "first:banner" in the shown log);
// - a full-screen ad covers the screen for show_seconds, then closes; a rewarded ad
//   reports its reward just before closing; opening and paid come when it appears.
// Draws per load: the latency, then (fill on, rate below 1) the fill-rate value.
#include <optional>
#include <vector>

#include "platform/adsdk/first_sdk.h"
#include "platform/adsdk/simulated_network.h"

namespace vt {

class SimulatedFirstSdk : public FirstAdSdk, public SimulatedNetwork {
public:
    explicit SimulatedFirstSdk(std::shared_ptr<ShownLog> shown = std::make_shared<ShownLog>(),
                               OnlineProbe online = device_online());

    // Share of loads that fill while fill is on, 0..1.
    void set_fill_rate(float rate);
    void set_reward(Reward reward) { reward_ = std::move(reward); }

    // The full-screen ad on screen now, if any.
    std::optional<AdDisplay> showing() const;
    struct VisibleBanner {
        AdId id;
        std::string unit_id;
        AdSize size;
        AdPosition position;
    };
    // The banner on screen now (the newest when several are), if any.
    std::optional<VisibleBanner> visible_banner() const;

    // The player tapped the visible banner: its page opens for show_seconds.
    void click_banner();
    // The player closed the full-screen ad early: closed without a reward.
    void close_showing();


protected:
    void begin_initialize() override;
    void created(Ad& ad) override;
    void begin_load(Ad& ad) override;
    void banner_visibility(BannerView& banner, bool visible) override;
    void begin_show(FullScreenAd& ad) override;
    void ended(AdId id, bool destroyed) override;
    void advance(double real_dt_seconds) override;

private:
    struct PendingLoad {
        AdId id;
        double remaining;
        bool ok;
        AdError error;
    };
    struct Display {
        AdId id;
        AdKind kind;
        double remaining;
    };

    void impression(AdId id, AdKind kind);
    void end_display(bool rewarded);

    float fill_rate_ = 1.0f;
    Reward reward_{"Reward", 1.0};
    std::vector<PendingLoad> loads_;
    std::vector<AdId> banners_;
    std::optional<Display> display_;
};

}  // namespace vt
