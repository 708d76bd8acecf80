/*
 * Plays the ad network with countdowns: calls record a pending load or a display, advance() runs
 * the time down, and finished items become reports queued in the base class. At most one thing
 * covers the screen at a time, held in display_, whether a full-screen ad or the page of a tapped
 * banner. Banners are tracked by identifier and looked up through find(), so the simulation never
 * keeps an ad alive.
 */
#include "platform/adsdk/simulated_first_sdk.h"

#include <algorithm>

#include "platform/engine/random.h"

namespace vt {

SimulatedFirstSdk::SimulatedFirstSdk(std::shared_ptr<ShownLog> shown, OnlineProbe online)
    : SimulatedNetwork(std::move(shown), std::move(online)) {}

void SimulatedFirstSdk::set_fill_rate(float rate) { fill_rate_ = std::clamp(rate, 0.0f, 1.0f); }

void SimulatedFirstSdk::begin_initialize() { init_remaining_ = kInitSeconds; }

void SimulatedFirstSdk::created(Ad& ad) {
    // Kept in creation order, which visible_banner() relies on to find the newest.
    if (ad.kind() == AdKind::Banner) banners_.push_back(ad.id());
}

void SimulatedFirstSdk::begin_load(Ad& ad) {
    PendingLoad load{ad.id(), draw_latency(), true, {}};
    // Drawn after the latency and before the other checks, so offline and invalid loads use the
    // same number of draws as good ones. At a rate of 0.25 a draw of 0.10 fills and 0.60 does not;
    // at 1 no draw is made.
    bool filled = fill_ && (fill_rate_ >= 1.0f || Random::get().value() < fill_rate_);
    // The first matching cause wins: an empty unit id offline reports an invalid request, not a
    // network error.
    if (ad.unit_id().empty()) {
        load.ok = false;
        load.error = {AdError::kInvalidRequest, "Invalid request: empty ad unit id"};
    } else if (offline()) {
        load.ok = false;
        load.error = {AdError::kNetworkError, "Network error"};
    } else if (!filled) {
        load.ok = false;
        load.error = {AdError::kNoFill, "No fill"};
    }
    loads_.push_back(std::move(load));
}

void SimulatedFirstSdk::impression(AdId id, AdKind kind) {
    shown_->add(std::string("first:") + to_string(kind));
    // A fixed figure per kind: impressions must not consume the game's random draws.
    const std::int64_t micros = kind == AdKind::Banner ? 1500 : kind == AdKind::Interstitial ? 12000 : 25000;
    report_paid(id, AdValue{micros, "USD", AdValuePrecision::Estimated});
}

void SimulatedFirstSdk::banner_visibility(BannerView& banner, bool visible) {
    // Only a change from hidden to visible counts, so showing a visible banner again pays nothing.
    // A banner that has not loaded yet is counted by advance() when its load finishes.
    if (visible && !banner.visible() && banner.is_loaded()) impression(banner.id(), AdKind::Banner);
}

void SimulatedFirstSdk::begin_show(FullScreenAd& ad) {
    if (!ad.is_loaded()) {
        report_failed_to_show(ad.id(), {AdError::kNotReady, "The ad is not ready to be shown"});
        return;
    }
    if (display_) {
        report_failed_to_show(ad.id(), {AdError::kAlreadyShowing, "Another ad is already showing"});
        return;
    }
    // Done only after both refusals, so an ad turned away because another is showing stays loaded
    // and can be shown later.
    consume(ad);
    display_ = Display{ad.id(), ad.kind(), show_seconds_};
    report_opening(ad.id());
    impression(ad.id(), ad.kind());
}

void SimulatedFirstSdk::ended(AdId id, bool) {
    // Without this a finished load would still report for an ad that has ended.
    std::erase_if(loads_, [id](const PendingLoad& l) { return l.id == id; });
    std::erase(banners_, id);
    // A full-screen ad stays up for its time even when its handle goes: the player
    // is watching it. Its reports are dropped by the queue.
}

void SimulatedFirstSdk::advance(double dt) {
    if (init_remaining_ >= 0) {
        // With 0.2 left, a step of 0.25 gives -0.05, which reports and then resets to -1, the idle
        // mark, so it reports once.
        init_remaining_ -= dt;
        if (init_remaining_ <= 0) {
            init_remaining_ = -1;
            report_initialized();
        }
    }
    for (auto& l : loads_) l.remaining -= dt;
    // Finished loads report in the order they were requested.
    for (auto& l : loads_) {
        if (l.remaining > 0) continue;
        if (!l.ok) {
            report_failed_to_load(l.id, l.error);
            continue;
        }
        report_loaded(l.id);
        // Null when the ad is no longer live. The impression follows report_loaded(), so paid is
        // queued after loaded, and a visible banner that loads again counts a new impression.
        auto ad = find(l.id);
        if (ad && ad->kind() == AdKind::Banner && static_cast<BannerView&>(*ad).visible())
            impression(l.id, AdKind::Banner);
    }
    std::erase_if(loads_, [](const PendingLoad& l) { return l.remaining <= 0; });
    if (display_) {
        display_->remaining -= dt;
        if (display_->remaining <= 0) end_display(true);
    }
}

void SimulatedFirstSdk::end_display(bool watched) {
    if (!display_) return;
    // Copied because reset() destroys the display, and the reports below still need its id and
    // kind.
    Display d = *display_;
    display_.reset();
    if (watched && d.kind == AdKind::Rewarded) report_earned_reward(d.id, reward_);
    report_closed(d.id);
}

void SimulatedFirstSdk::close_showing() { end_display(false); }

void SimulatedFirstSdk::click_banner() {
    // A tap is ignored while anything covers the screen, including a page opened by an earlier
    // tap.
    if (display_) return;
    auto banner = visible_banner();
    if (!banner) return;
    display_ = Display{banner->id, AdKind::Banner, show_seconds_};
    report_opening(banner->id);
}

std::optional<AdDisplay> SimulatedFirstSdk::showing() const {
    if (!display_) return std::nullopt;
    return AdDisplay{"first", to_string(display_->kind), std::max(0.0, display_->remaining)};
}

std::optional<SimulatedFirstSdk::VisibleBanner> SimulatedFirstSdk::visible_banner() const {
    // Walks from the newest: with banners 3, 5 and 8 loaded and 8 hidden, 5 is returned.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        auto ad = find(*it);
        if (!ad || !ad->is_loaded()) continue;
        auto& banner = static_cast<BannerView&>(*ad);
        if (banner.visible()) return VisibleBanner{banner.id(), banner.unit_id(), banner.size(), banner.position()};
    }
    return std::nullopt;
}

}  // namespace vt
