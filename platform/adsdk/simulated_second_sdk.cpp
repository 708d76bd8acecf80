/*
 * Simulates the video network with countdowns that advance() runs down and turns into queued
 * reports. A placement moves from loads_ to loaded_ when its load succeeds, and from there to
 * display_ when it is shown, so each show needs a load that finished first. Only one video can be
 * on screen, and it leaves either when its time runs out or when it is skipped.
 */
#include "platform/adsdk/simulated_second_sdk.h"

#include <algorithm>


namespace vt {

SimulatedSecondSdk::SimulatedSecondSdk(std::shared_ptr<ShownLog> shown, OnlineProbe online)
    : SimulatedNetwork(std::move(shown), std::move(online)) {}

void SimulatedSecondSdk::begin_initialize(const std::string& game_id, bool test_mode) {
    game_id_ = game_id;
    test_mode_ = test_mode;
    // The outcome is fixed now but reported only when the countdown ends.
    init_ok_ = !game_id.empty();
    init_remaining_ = kInitSeconds;
}

void SimulatedSecondSdk::begin_load(const std::string& placement) {
    // Loads asked for before initialisation has been reported fail at once, as the
    // SDK has no configuration to load against.
    if (!is_initialized()) {
        report_load_failed(placement, SecondSdkLoadError::InitializeFailed, "The SDK is not initialized");
        return;
    }
    // InternalError is only a filler for a load that succeeds; every failing branch below sets its
    // own error.
    PendingLoad load{placement, draw_latency(), true, SecondSdkLoadError::InternalError, ""};
    if (placement.empty()) {
        load.ok = false;
        load.error = SecondSdkLoadError::InvalidArgument;
        load.message = "Empty placement id";
    } else if (offline()) {
        load.ok = false;
        load.error = SecondSdkLoadError::NetworkError;
        load.message = "Network error";
    } else if (!fill_) {
        load.ok = false;
        load.error = SecondSdkLoadError::NoFill;
        load.message = "No fill";
    }
    loads_.push_back(std::move(load));
}

void SimulatedSecondSdk::begin_show(const std::string& placement) {
    if (!is_initialized()) {
        report_show_failed(placement, SecondSdkShowError::NotInitialized, "The SDK is not initialized");
        return;
    }
    if (display_) {
        report_show_failed(placement, SecondSdkShowError::AlreadyShowing, "Another video is already showing");
        return;
    }
    // Tests and uses up the load in one step, since erase() returns how many entries it removed.
    // It comes after the other refusals, so a show turned away while another video plays leaves
    // its placement loaded.
    if (loaded_.erase(placement) == 0) {
        report_show_failed(placement, SecondSdkShowError::NotReady, "Placement " + placement + " is not ready");
        return;
    }
    display_ = Display{placement, show_seconds_};
    shown_->add("second:" + placement);
    report_show_start(placement);
}

void SimulatedSecondSdk::advance(double dt) {
    if (init_remaining_ >= 0) {
        init_remaining_ -= dt;
        if (init_remaining_ <= 0) {
            init_remaining_ = -1;
            if (init_ok_)
                report_initialized();
            else
                report_initialization_failed(SecondSdkInitError::InvalidArgument, "Empty game id");
        }
    }
    for (auto& l : loads_) {
        l.remaining -= dt;
        if (l.remaining > 0) continue;
        if (l.ok) {
            // Entered as soon as the time is up, before the listener hears of it. As a set it
            // holds a placement once, so two finished loads of the same placement allow only one
            // show.
            loaded_.insert(l.placement);
            report_loaded(l.placement);
        } else {
            report_load_failed(l.placement, l.error, l.message);
        }
    }
    // Uses the same condition as the loop above, so exactly the loads just reported are removed.
    std::erase_if(loads_, [](const PendingLoad& l) { return l.remaining <= 0; });
    if (display_) {
        // A show started by a listener begins after this step, so its time starts to run at the
        // next update.
        display_->remaining -= dt;
        if (display_->remaining <= 0) {
            // Copied first, because reset() destroys the string that the report needs.
            std::string placement = display_->placement;
            display_.reset();
            report_show_complete(placement, ShowCompletionState::Completed);
        }
    }
}

void SimulatedSecondSdk::click_showing() {
    if (display_) report_show_click(display_->placement);
}

void SimulatedSecondSdk::skip_showing() {
    if (!display_) return;
    std::string placement = display_->placement;
    // With the display cleared, advance() has nothing left to finish, so a skipped video does not
    // also report completed.
    display_.reset();
    report_show_complete(placement, ShowCompletionState::Skipped);
}

std::optional<AdDisplay> SimulatedSecondSdk::showing() const {
    if (!display_) return std::nullopt;
    return AdDisplay{"second", display_->placement, std::max(0.0, display_->remaining)};
}

}  // namespace vt
