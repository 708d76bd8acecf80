// What the ad controller does with the two SDKs' reports.
#include <functional>

#include "game/ads/ads_controller.h"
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
        vt::log_error("AdsController: ", what, ": ", e.what());
    }
}

// --- first SDK handlers
//
// Each captures the controller by handle and the ad by id: a report of an ad that the
// controller no longer holds (replaced, or the controller gone) is ignored.

void AdsController::AttachBannerHandlers(vt::BannerView& ad) {
    vt::Handle<AdsController> self = handle<AdsController>();
    vt::AdId id = ad.id();
    auto holder = [self, id]() -> AdsController* {
        AdsController* c = self.get();
        return c && c->bannerView && c->bannerView->id() == id ? c : nullptr;
    };
    ad.on_loaded = [holder] {
        Guarded("banner loaded", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Banner ad loaded.");
                c->OnAdLoadedEvent.invoke();
            }
        });
    };
    ad.on_failed_to_load = [holder](const vt::AdError& e) {
        Guarded("banner failed to load", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Banner ad failed to load with error: ", e.to_string());
                c->OnAdFailedToLoadEvent.invoke();
            }
        });
    };
    ad.on_opening = [holder] {
        Guarded("banner opening", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Banner ad opening.");
                c->OnAdOpeningEvent.invoke();
            }
        });
    };
    ad.on_closed = [holder] {
        Guarded("banner closed", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Banner ad closed.");
                c->OnAdClosedEvent.invoke();
            }
        });
    };
    ad.on_paid = kBannerPaid;
}

void AdsController::AttachInterstitialHandlers(vt::InterstitialAd& ad) {
    vt::Handle<AdsController> self = handle<AdsController>();
    vt::AdId id = ad.id();
    auto holder = [self, id]() -> AdsController* {
        AdsController* c = self.get();
        return c && c->interstitial && c->interstitial->id() == id ? c : nullptr;
    };
    ad.on_loaded = [holder] {
        Guarded("interstitial loaded", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Interstitial ad loaded.");
                c->OnAdLoadedEvent.invoke();
            }
        });
    };
    ad.on_failed_to_load = [holder](const vt::AdError& e) {
        Guarded("interstitial failed to load", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Interstitial ad failed to load with error: ", e.to_string());
                c->OnAdFailedToLoadEvent.invoke();
            }
        });
    };
    ad.on_opening = [holder] {
        Guarded("interstitial opening", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Interstitial ad opening.");
                c->OnAdOpeningEvent.invoke();
            }
        });
    };
    ad.on_closed = [holder] {
        Guarded("interstitial closed", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Interstitial ad closed.");
                // The next one loads at once, so the following break has one ready.
                c->RequestInterstitial();
                c->OnAdClosedEvent.invoke();
            }
        });
    };
    ad.on_paid = kInterstitialPaid;
}

void AdsController::AttachRewardedHandlers(vt::RewardedAd& ad) {
    vt::Handle<AdsController> self = handle<AdsController>();
    vt::AdId id = ad.id();
    auto holder = [self, id]() -> AdsController* {
        AdsController* c = self.get();
        return c && c->rewardedAd && c->rewardedAd->id() == id ? c : nullptr;
    };
    ad.on_loaded = [holder] {
        Guarded("rewarded loaded", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Reward ad loaded.");
                c->OnAdLoadedEvent.invoke();
            }
        });
    };
    ad.on_failed_to_load = [holder](const vt::AdError&) {
        Guarded("rewarded failed to load", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Reward ad failed to load.");
                c->OnAdFailedToLoadEvent.invoke();
            }
        });
    };
    ad.on_opening = [holder] {
        Guarded("rewarded opening", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Reward ad opening.");
                c->OnAdOpeningEvent.invoke();
            }
        });
    };
    ad.on_failed_to_show = [holder](const vt::AdError& e) {
        Guarded("rewarded failed to show", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("Reward ad failed to show with error: ", e.to_string());
                c->OnAdFailedToShowEvent.invoke();
            }
        });
    };
    ad.on_closed = [holder] {
        Guarded("rewarded closed", [&] {
            if (AdsController* c = holder()) {
                c->RequestRewardBasedVideo();
                vt::log_info("Reward ad closed.");
                c->OnAdClosedEvent.invoke();
            }
        });
    };
    ad.on_earned_reward = [holder](const vt::Reward& r) {
        Guarded("rewarded earned reward", [&] {
            if (AdsController* c = holder()) {
                vt::log_info("User earned Reward ad reward: ", r.amount);
                c->OnUserEarnedRewardEvent.invoke();
            }
        });
    };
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
    if (placement == NimbusIntersialID) NimbusIntersialHandler = true;
    if (placement == NimbusRewaredID) NimbusRewardedHandler = true;
}

void AdsController::OnPlacementFailedToLoad(const std::string& placement, vt::SecondSdkLoadError error,
                                            const std::string& message) {
    vt::log_info("Error showing Ad Unit ", placement, ": ", vt::to_string(error), " - ", message);
}

void AdsController::OnShowFailure(const std::string& placement, vt::SecondSdkShowError error,
                                  const std::string& message) {
    vt::log_info("Show failed for Ad Unit ", placement, ": ", vt::to_string(error), " - ", message);
}

void AdsController::OnShowStart(const std::string& placement) {
    vt::log_info("Show started: ", placement);
    // The game stands still while the video plays.
    world().set_time_scale(0);
}

void AdsController::OnShowClick(const std::string& placement) { vt::log_info("Show clicked: ", placement); }

void AdsController::OnShowComplete(const std::string& placement, vt::ShowCompletionState state) {
    vt::log_info("Show completed: ", placement, " (", vt::to_string(state), ")");
    if (placement == NimbusRewaredID && state == vt::ShowCompletionState::Completed) {
        vt::log_info("rewared Player");
        OnUserEarnedRewardEvent.invoke();
    }
    world().set_time_scale(1);
}
