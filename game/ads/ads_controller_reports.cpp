// What the ad controller does with the two SDKs' reports, and how it asks again for
// the loads that failed.
#include <functional>

#include "game/ads/ads_controller.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

std::string paid_line(const char* what, const vt::AdValue& v) {
    return vt::detail::concat(what, " (currency: ", v.currency_code, ", value: ", v.value_micros);
}

// One handler per kind, shared by every ad of that kind; they log only.
const std::function<void(const vt::AdValue&)> kBannerPaid = [](const vt::AdValue& v) {
    vt::log_info(paid_line("Banner ad received a paid event.", v));
};
const std::function<void(const vt::AdValue&)> kInterstitialPaid = [](const vt::AdValue& v) {
    vt::log_info(paid_line("Interstitial ad received a paid event.", v));
};
const std::function<void(const vt::AdValue&)> kRewardedPaid = [](const vt::AdValue& v) {
    vt::log_info(paid_line("Rewarded ad received a paid event.", v));
};

}  // namespace

// Reports arrive inside an SDK's update(); a fault in a handler is logged there
// instead of unwinding through the SDK's delivery loop.
void AdsController::Guarded(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        vt::component_error(*this, what, ": ", e.what());
    }
}

// --- first SDK handlers
//
// Every report of a first SDK ad comes through one relay. It holds the controller by
// handle and the ad by id: a report of an ad that the controller no longer holds in
// `held` (replaced, or the controller gone) is stale and dropped. Otherwise `body` runs
// (the report's log line and whatever the report asks of the controller), then `event`
// is invoked.
template <class Held, class Body>
auto AdsController::Relay(vt::AdId id, Held AdsController::*held, vt::SceneEvent AdsController::*event, Body body) {
    return [self = handle<AdsController>(), id, held, event, body](const auto&... report) {
        AdsController* c = self.get();
        if (!c || !(c->*held) || (c->*held)->id() != id) return;
        c->Guarded(vt::to_string((c->*held)->kind()), [&] {
            body(*c, report...);
            (c->*event).invoke();
        });
    };
}

// What every kind does on loading, failing to load and opening: its log line and its
// retry schedule. The rewarded ad's failure line names no error.
template <class Ad, class Held>
void AdsController::AttachLoadHandlers(Ad& ad, Held AdsController::*held, Slot slot, const char* name,
                                       bool error_in_log) {
    const vt::AdId id = ad.id();
    ad.on_loaded = Relay(id, held, &AdsController::OnAdLoadedEvent, [slot, name](AdsController& c) {
        vt::log_info(name, " ad loaded.");
        c.Retry(slot).loaded();
    });
    ad.on_failed_to_load = Relay(id, held, &AdsController::OnAdFailedToLoadEvent,
                                 [slot, name, error_in_log](AdsController& c, const vt::AdError& e) {
                                     if (error_in_log) vt::log_info(name, " ad failed to load with error: ", e.to_string());
                                     else vt::log_info(name, " ad failed to load.");
                                     c.Retry(slot).failed(c.RealNow());
                                 });
    ad.on_opening = Relay(id, held, &AdsController::OnAdOpeningEvent, [name](AdsController&) {
        vt::log_info(name, " ad opening.");
    });
}

void AdsController::AttachBannerHandlers(vt::BannerView& ad) {
    constexpr auto held = &AdsController::bannerView;
    AttachLoadHandlers(ad, held, Slot::Banner, "Banner", true);
    ad.on_closed = Relay(ad.id(), held, &AdsController::OnAdClosedEvent, [](AdsController&) {
        vt::log_info("Banner ad closed.");
    });
    ad.on_paid = kBannerPaid;
}

void AdsController::AttachInterstitialHandlers(vt::InterstitialAd& ad) {
    constexpr auto held = &AdsController::interstitial;
    AttachLoadHandlers(ad, held, Slot::Interstitial, "Interstitial", true);
    ad.on_closed = Relay(ad.id(), held, &AdsController::OnAdClosedEvent, [](AdsController& c) {
        vt::log_info("Interstitial ad closed.");
        // The next one loads at once, so the following break has one ready.
        c.RequestInterstitial();
    });
    ad.on_paid = kInterstitialPaid;
}

void AdsController::AttachRewardedHandlers(vt::RewardedAd& ad) {
    const vt::AdId id = ad.id();
    constexpr auto held = &AdsController::rewardedAd;
    AttachLoadHandlers(ad, held, Slot::Rewarded, "Reward", false);
    ad.on_failed_to_show = Relay(id, held, &AdsController::OnAdFailedToShowEvent, [](AdsController&, const vt::AdError& e) {
        vt::log_info("Reward ad failed to show with error: ", e.to_string());
    });
    ad.on_closed = Relay(id, held, &AdsController::OnAdClosedEvent, [](AdsController& c) {
        c.RequestRewardBasedVideo();
        vt::log_info("Reward ad closed.");
    });
    ad.on_earned_reward = Relay(id, held, &AdsController::OnUserEarnedRewardEvent, [](AdsController&, const vt::Reward& r) {
        vt::log_info("User earned Reward ad reward: ", r.amount);
    });
    ad.on_paid = kRewardedPaid;
}

// --- second SDK reports

void AdsController::OnInitializationComplete() {
    vt::log_info("Second ad SDK initialization complete.");
    LoadRewardedAd();
    LoadInerstitialAd();
}

void AdsController::OnInitializationFailed(vt::SecondSdkInitError error, const std::string& message) {
    vt::log_info("Second ad SDK initialization failed: ", vt::to_string(error), " - ", message);
}

void AdsController::OnPlacementLoaded(const std::string& placement) {
    vt::log_info("Ad Loaded: ", placement);
    if (placement == NimbusIntersialID) {
        NimbusIntersialHandler = true;
        Retry(Slot::NimbusInterstitial).loaded();
    }
    if (placement == NimbusRewaredID) {
        NimbusRewardedHandler = true;
        Retry(Slot::NimbusRewarded).loaded();
    }
}

void AdsController::OnPlacementFailedToLoad(const std::string& placement, vt::SecondSdkLoadError error,
                                            const std::string& message) {
    vt::log_info("Error showing Ad Unit ", placement, ": ", vt::to_string(error), " - ", message);
    // Without an initialised SDK a load cannot succeed: its paths stay closed.
    const bool can_load = vt::ad_networks().second().is_initialized();
    for (Slot s : {Slot::NimbusInterstitial, Slot::NimbusRewarded}) {
        if (placement != (s == Slot::NimbusInterstitial ? NimbusIntersialID : NimbusRewaredID)) continue;
        if (can_load) Retry(s).failed(RealNow());
        else Retry(s).cancel();
    }
}

void AdsController::OnShowFailure(const std::string& placement, vt::SecondSdkShowError error,
                                  const std::string& message) {
    vt::log_info("Show failed for Ad Unit ", placement, ": ", vt::to_string(error), " - ", message);
}

void AdsController::OnShowStart(const std::string& placement) {
    vt::log_info("Show started: ", placement);
    // The game stands still while the video plays. A video may start behind a panel
    // that has already stopped time (pause, completion, failure): its end must not
    // set the level running behind that panel.
    if (!time_scale_after_video_) time_scale_after_video_ = world().time_scale();
    world().set_time_scale(0);
}

void AdsController::OnShowClick(const std::string& placement) { vt::log_info("Show clicked: ", placement); }

void AdsController::OnShowComplete(const std::string& placement, vt::ShowCompletionState state) {
    vt::log_info("Show completed: ", placement, " (", vt::to_string(state), ")");
    if (placement == NimbusRewaredID && state == vt::ShowCompletionState::Completed) {
        vt::log_info("rewared Player");
        OnUserEarnedRewardEvent.invoke();
    }
    // Back to the scale of the video's start, or the one the game asked for meanwhile.
    if (time_scale_after_video_) {
        if (world().time_scale() == 0) world().set_time_scale(*time_scale_after_video_);
        time_scale_after_video_.reset();
    }
}

void AdsController::SetTimeScale(vt::World& world, float scale) {
    AdsController* c = _instance.get();
    if (c && c->time_scale_after_video_ && &c->world() == &world) {
        c->time_scale_after_video_ = scale;
        return;
    }
    world.set_time_scale(scale);
}

// --- loads asked for again

double AdsController::RealNow() { return world().time().real_time; }

void AdsController::on_frame() {
    if (_instance.get() != this) return;
    const bool online = CheckInternet();
    const bool back_online = online && !was_online_;
    was_online_ = online;
    const double now = RealNow();
    for (Slot s : {Slot::Banner, Slot::Interstitial, Slot::Rewarded, Slot::NimbusInterstitial, Slot::NimbusRewarded}) {
        if (!Retry(s).take_due(now, back_online)) continue;
        if (online) Request(s);
        else Retry(s).offline();
    }
}

void AdsController::Request(Slot s) {
    switch (s) {
        case Slot::Banner: RequestBanner(); break;
        case Slot::Interstitial: RequestInterstitial(); break;
        case Slot::Rewarded: RequestRewardBasedVideo(); break;
        case Slot::NimbusInterstitial: LoadInerstitialAd(); break;
        case Slot::NimbusRewarded: LoadRewardedAd(); break;
    }
}
