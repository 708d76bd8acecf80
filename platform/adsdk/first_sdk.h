#pragma once
// The first ad SDK: banners, interstitials and rewarded ads by unit identifier.
//
// Ad objects are handles the SDK creates; the caller holds them by shared_ptr and the
// SDK keeps only weak references. Reports are queued and delivered from update(), on
// the main thread, never from inside the call that caused them. Once an ad is
// destroyed or its last handle is dropped, none of its listeners runs again: destroy()
// detaches them and reports still queued for it are dropped.
//
// FirstAdSdk holds what every implementation shares (handles, the report queue);
// the simulated network and the scriptable fake derive from it. An SDK must itself be
// owned by a shared_ptr, since its ads refer back to it weakly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/adsdk/ad_types.h"
#include "platform/adsdk/report_queue.h"

namespace vt {

using AdId = std::uint64_t;
class FirstAdSdk;

// Only the SDK creates ads.
class AdKey {
    friend class FirstAdSdk;
    AdKey() = default;
};

class Ad {
public:
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;
    virtual ~Ad();

    AdKind kind() const { return kind_; }
    AdId id() const { return id_; }
    const std::string& unit_id() const { return unit_id_; }

    // Exactly one of loaded / failed to load is reported for each load.
    void load(const AdRequest& request = {});
    // True once loaded was reported, until the ad is shown, fails to load or is destroyed.
    bool is_loaded() const { return loaded_ && !destroyed_; }
    // Releases the ad: listeners are detached at once, queued reports dropped, and
    // every later call on it does nothing.
    void destroy();
    bool destroyed() const { return destroyed_; }

    std::function<void()> on_loaded;
    std::function<void(const AdError&)> on_failed_to_load;
    // A full-screen ad opened; for a banner, the player tapped it and its page opened.
    std::function<void()> on_opening;
    std::function<void()> on_closed;
    std::function<void(const AdValue&)> on_paid;

protected:
    Ad(AdKind kind, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk);
    virtual void detach_listeners();
    std::shared_ptr<FirstAdSdk> sdk() const;

private:
    friend class FirstAdSdk;
    AdKind kind_;
    std::string unit_id_;
    AdId id_;
    std::weak_ptr<FirstAdSdk> sdk_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

class BannerView : public Ad {
public:
    BannerView(AdKey, std::string unit_id, AdSize size, AdPosition position, AdId id, std::weak_ptr<FirstAdSdk> sdk);

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // A new banner is visible: it appears as soon as it has loaded, until hide().
    bool visible() const { return visible_ && !destroyed(); }
    void show();
    void hide();

private:
    friend class FirstAdSdk;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
};

class FullScreenAd : public Ad {
public:
    // Shows the ad full screen; an ad that is not loaded reports failed to show.
    void show();

    std::function<void(const AdError&)> on_failed_to_show;

protected:
    using Ad::Ad;
    void detach_listeners() override;
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(AdKey, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk);
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(AdKey, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk);

    // Reported before closed when the player watched the ad to its end.
    std::function<void(const Reward&)> on_earned_reward;

protected:
    void detach_listeners() override;
};

class FirstAdSdk : public std::enable_shared_from_this<FirstAdSdk> {
public:
    virtual ~FirstAdSdk() = default;

    // `on_complete` runs from a later update() once initialisation has finished
    // (at the next update when it already has).
    void initialize(std::function<void()> on_complete);
    bool initialized() const { return init_state_ == InitState::Done; }

    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id);
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id);

    // Advances the implementation's timers, then delivers queued reports. Main thread,
    // once per frame; reports raised by the listeners wait for the next update.
    void update(double real_dt_seconds);

protected:
    // What an implementation does with each call. Calls on destroyed ads never get here.
    virtual void begin_initialize() = 0;
    virtual void created(Ad& ad) { (void)ad; }
    virtual void begin_load(Ad& ad) = 0;
    // Called before the banner's visibility changes, so banner.visible() is the old state.
    virtual void banner_visibility(BannerView& banner, bool visible) = 0;
    virtual void begin_show(FullScreenAd& ad) = 0;
    // The ad was destroyed (`destroyed`) or its last handle was dropped.
    virtual void ended(AdId id, bool destroyed) = 0;
    virtual void advance(double real_dt_seconds) { (void)real_dt_seconds; }

    void report_initialized();
    void report_loaded(AdId id);
    void report_failed_to_load(AdId id, AdError error);
    void report_opening(AdId id);
    void report_closed(AdId id);
    void report_paid(AdId id, AdValue value);
    void report_failed_to_show(AdId id, AdError error);
    void report_earned_reward(AdId id, Reward reward);

    // A live (held, not destroyed) ad, or null.
    std::shared_ptr<Ad> find(AdId id) const;
    // An ad that is being shown is no longer loaded.
    static void consume(Ad& ad) { ad.loaded_ = false; }

private:
    friend class Ad;
    friend class BannerView;
    friend class FullScreenAd;

    enum class InitState { NotStarted, Pending, Done };
    enum class ReportKind { Initialized, Loaded, FailedToLoad, Opening, Closed, Paid, FailedToShow, EarnedReward };
    struct Report {
        explicit Report(ReportKind k, AdId i = 0) : kind(k), id(i) {}
        ReportKind kind;
        AdId id;
        AdError error;
        AdValue value;
        Reward reward;
        std::function<void()> init_callback;
    };

    template <class T, class... A>
    std::shared_ptr<T> make_ad(A&&... args);
    void push(Report report) { reports_.push(std::move(report)); }
    void deliver(Report& report);
    void ad_released(AdId id, bool destroyed);

    InitState init_state_ = InitState::NotStarted;
    std::vector<std::function<void()>> init_waiting_;
    ReportQueue<Report> reports_;
    std::unordered_map<AdId, std::weak_ptr<Ad>> ads_;
    AdId next_id_ = 1;
};

}  // namespace vt
