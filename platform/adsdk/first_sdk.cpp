/*
 * Implements the ad handles and the base of the first ad SDK. A handle forwards its calls to the
 * SDK's hooks through a weak pointer; the SDK answers with report_ functions, which queue a Report
 * that update() later hands to deliver(). Callers own the ads: the SDK's table holds weak
 * references by id, so a report for an ad that has ended finds nothing. The SDK itself must be
 * owned by a shared_ptr, or its ads cannot reach it.
 */
#include "platform/adsdk/first_sdk.h"

#include "platform/engine/log.h"

namespace vt {

Ad::Ad(AdKind kind, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk)
    : kind_(kind), unit_id_(std::move(unit_id)), id_(id), sdk_(std::move(sdk)) {}

Ad::~Ad() {
    if (destroyed_) return;
    // An SDK in the middle of its own destruction no longer locks; it needs no notice.
    if (auto s = sdk_.lock()) s->ad_released(id_, false);
}

// Null once the ad is destroyed or the SDK is gone, which turns load(), show() and hide() into
// no-ops.
std::shared_ptr<FirstAdSdk> Ad::sdk() const { return destroyed_ ? nullptr : sdk_.lock(); }

void Ad::load(const AdRequest&) {
    if (auto s = sdk()) s->begin_load(*this);
}

void Ad::destroy() {
    if (destroyed_) return;
    // Set before the SDK is told, so a second destroy() returns early and the destructor does not
    // release the ad again.
    destroyed_ = true;
    loaded_ = false;
    // Virtual, so each subclass clears its own listeners as well as the base's.
    detach_listeners();
    if (auto s = sdk_.lock()) s->ad_released(id_, true);
}

void Ad::detach_listeners() {
    on_loaded = nullptr;
    on_failed_to_load = nullptr;
    on_opening = nullptr;
    on_closed = nullptr;
    on_paid = nullptr;
}

BannerView::BannerView(AdKey, std::string unit_id, AdSize size, AdPosition position, AdId id,
                       std::weak_ptr<FirstAdSdk> sdk)
    : Ad(AdKind::Banner, std::move(unit_id), id, std::move(sdk)), size_(size), position_(position) {}

void BannerView::show() {
    if (auto s = sdk()) {
        // visible_ changes only when an SDK took the call; it keeps its value on a destroyed
        // banner.
        s->banner_visibility(*this, true);
        visible_ = true;
    }
}

void BannerView::hide() {
    if (auto s = sdk()) {
        s->banner_visibility(*this, false);
        visible_ = false;
    }
}

void FullScreenAd::show() {
    // Loading is not checked here; begin_show() receives unloaded ads too and decides what to do.
    if (auto s = sdk()) s->begin_show(*this);
}

void FullScreenAd::detach_listeners() {
    Ad::detach_listeners();
    on_failed_to_show = nullptr;
}

InterstitialAd::InterstitialAd(AdKey, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk)
    : FullScreenAd(AdKind::Interstitial, std::move(unit_id), id, std::move(sdk)) {}

RewardedAd::RewardedAd(AdKey, std::string unit_id, AdId id, std::weak_ptr<FirstAdSdk> sdk)
    : FullScreenAd(AdKind::Rewarded, std::move(unit_id), id, std::move(sdk)) {}

void RewardedAd::detach_listeners() {
    FullScreenAd::detach_listeners();
    on_earned_reward = nullptr;
}

void FirstAdSdk::initialize(std::function<void()> on_complete) {
    if (init_state_ == InitState::Done) {
        // Already initialized: the callback is still queued, not called from inside initialize(),
        // so callers see the same order of events in both cases.
        Report r{ReportKind::Initialized};
        r.init_callback = std::move(on_complete);
        push(std::move(r));
        return;
    }
    init_waiting_.push_back(std::move(on_complete));
    // Only the first call starts the work; later ones just wait in the list. The callback and the
    // Pending state are stored first, so a begin_initialize() that reports at once finds the
    // callback and its Done state is not overwritten.
    if (init_state_ == InitState::NotStarted) {
        init_state_ = InitState::Pending;
        begin_initialize();
    }
}

template <class T, class... A>
std::shared_ptr<T> FirstAdSdk::make_ad(A&&... args) {
    std::weak_ptr<FirstAdSdk> self = weak_from_this();
    if (self.expired()) log_error("FirstAdSdk: the SDK is not owned by a shared_ptr; its ads will stay inert");
    AdId id = next_id_++;
    auto ad = std::make_shared<T>(AdKey{}, std::forward<A>(args)..., id, self);
    // Entered before created() runs, so find() already works inside that hook.
    ads_[id] = ad;
    created(*ad);
    return ad;
}

std::shared_ptr<BannerView> FirstAdSdk::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
    return make_ad<BannerView>(unit_id, size, position);
}

std::shared_ptr<InterstitialAd> FirstAdSdk::create_interstitial(const std::string& unit_id) {
    return make_ad<InterstitialAd>(unit_id);
}

std::shared_ptr<RewardedAd> FirstAdSdk::create_rewarded(const std::string& unit_id) {
    return make_ad<RewardedAd>(unit_id);
}

void FirstAdSdk::ad_released(AdId id, bool destroyed) {
    // Erased first, so the id is no longer found while ended() runs.
    ads_.erase(id);
    ended(id, destroyed);
}

std::shared_ptr<Ad> FirstAdSdk::find(AdId id) const {
    auto it = ads_.find(id);
    if (it == ads_.end()) return nullptr;
    auto ad = it->second.lock();
    return ad && !ad->destroyed() ? ad : nullptr;
}

void FirstAdSdk::report_initialized() {
    // Done is set before any callback is delivered, so an initialize() made from one of them takes
    // the direct queueing path.
    init_state_ = InitState::Done;
    for (auto& cb : init_waiting_) {
        Report r{ReportKind::Initialized};
        r.init_callback = std::move(cb);
        push(std::move(r));
    }
    init_waiting_.clear();
}

void FirstAdSdk::report_loaded(AdId id) { push(Report(ReportKind::Loaded, id)); }

void FirstAdSdk::report_failed_to_load(AdId id, AdError error) {
    Report r{ReportKind::FailedToLoad, id};
    r.error = std::move(error);
    push(std::move(r));
}

void FirstAdSdk::report_opening(AdId id) { push(Report(ReportKind::Opening, id)); }
void FirstAdSdk::report_closed(AdId id) { push(Report(ReportKind::Closed, id)); }

void FirstAdSdk::report_paid(AdId id, AdValue value) {
    Report r{ReportKind::Paid, id};
    r.value = std::move(value);
    push(std::move(r));
}

void FirstAdSdk::report_failed_to_show(AdId id, AdError error) {
    Report r{ReportKind::FailedToShow, id};
    r.error = std::move(error);
    push(std::move(r));
}

void FirstAdSdk::report_earned_reward(AdId id, Reward reward) {
    Report r{ReportKind::EarnedReward, id};
    r.reward = std::move(reward);
    push(std::move(r));
}

void FirstAdSdk::update(double real_dt_seconds) {
    reports_.update("FirstAdSdk", [&] { advance(real_dt_seconds); }, [this](Report& r) { deliver(r); });
}

void FirstAdSdk::deliver(Report& r) {
    // This report carries no ad, so it must be handled before the lookup, which would discard it.
    if (r.kind == ReportKind::Initialized) {
        if (r.init_callback) r.init_callback();
        return;
    }
    // Holding the handle keeps the ad alive while its listener runs, even if the
    // listener drops the caller's last reference; the listener is copied because the
    // listener may destroy the ad, which clears it.
    std::shared_ptr<Ad> ad = find(r.id);
    if (!ad) return;
    switch (r.kind) {
        case ReportKind::Loaded: {
            // Updated before the listener runs, so the listener already sees the ad as loaded and
            // can show it.
            ad->loaded_ = true;
            if (auto fn = ad->on_loaded) fn();
            break;
        }
        case ReportKind::FailedToLoad: {
            // A failed load also clears the loaded state left by an earlier success.
            ad->loaded_ = false;
            if (auto fn = ad->on_failed_to_load) fn(r.error);
            break;
        }
        case ReportKind::Opening: {
            if (auto fn = ad->on_opening) fn();
            break;
        }
        case ReportKind::Closed: {
            if (auto fn = ad->on_closed) fn();
            break;
        }
        case ReportKind::Paid: {
            if (auto fn = ad->on_paid) fn(r.value);
            break;
        }
        case ReportKind::FailedToShow: {
            // Only full-screen ads have this listener; for a banner the cast gives null and the
            // report is ignored.
            auto* full = dynamic_cast<FullScreenAd*>(ad.get());
            if (full)
                if (auto fn = full->on_failed_to_show) fn(r.error);
            break;
        }
        case ReportKind::EarnedReward: {
            // Likewise, a reward reported for an interstitial or a banner reaches no listener.
            auto* rewarded = dynamic_cast<RewardedAd*>(ad.get());
            if (rewarded)
                if (auto fn = rewarded->on_earned_reward) fn(r.reward);
            break;
        }
        case ReportKind::Initialized: break;
    }
}

}  // namespace vt
