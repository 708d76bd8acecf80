/*
 * Turns each call on the SDK into a begin_* hook and each outcome into a closure that waits in the
 * report queue until update(). Load and show listeners are kept per placement and looked up when
 * the outcome is reported, while the initialisation listener is looked up when its report is
 * delivered. The initialisation flags also change only on delivery, so is_initialized() and the
 * listener agree about when the start finished.
 */
#include "platform/adsdk/second_sdk.h"

#include "platform/engine/log.h"

namespace vt {

const char* to_string(SecondSdkInitError e) {
    switch (e) {
        case SecondSdkInitError::InternalError: return "InternalError";
        case SecondSdkInitError::InvalidArgument: return "InvalidArgument";
        case SecondSdkInitError::AdBlockerDetected: return "AdBlockerDetected";
    }
    // There is no default label, so a compiler can warn when a new enumerator lacks a name; this
    // return covers values outside the enumeration.
    return "InternalError";
}

const char* to_string(SecondSdkLoadError e) {
    switch (e) {
        case SecondSdkLoadError::InitializeFailed: return "InitializeFailed";
        case SecondSdkLoadError::InternalError: return "InternalError";
        case SecondSdkLoadError::InvalidArgument: return "InvalidArgument";
        case SecondSdkLoadError::NoFill: return "NoFill";
        case SecondSdkLoadError::NetworkError: return "NetworkError";
        case SecondSdkLoadError::Timeout: return "Timeout";
    }
    return "InternalError";
}

const char* to_string(SecondSdkShowError e) {
    switch (e) {
        case SecondSdkShowError::NotInitialized: return "NotInitialized";
        case SecondSdkShowError::NotReady: return "NotReady";
        case SecondSdkShowError::VideoPlayerError: return "VideoPlayerError";
        case SecondSdkShowError::InvalidArgument: return "InvalidArgument";
        case SecondSdkShowError::NoConnection: return "NoConnection";
        case SecondSdkShowError::AlreadyShowing: return "AlreadyShowing";
        case SecondSdkShowError::InternalError: return "InternalError";
    }
    return "InternalError";
}

const char* to_string(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped: return "Skipped";
        case ShowCompletionState::Completed: return "Completed";
        case ShowCompletionState::Unknown: return "Unknown";
    }
    return "Unknown";
}

// The listener is replaced before the state is checked, so a repeated call takes over a report
// that is still pending. After success the implementation is not started again; a complete report
// is simply queued for the new listener.
void SecondAdSdk::initialize(const std::string& game_id, bool test_mode, std::weak_ptr<SecondSdkInitListener> listener) {
    init_listener_ = std::move(listener);
    if (initialized_) {
        report_initialized();
        return;
    }
    if (init_started_) return;  // the pending outcome goes to the newest listener
    init_started_ = true;
    begin_initialize(game_id, test_mode);
}

void SecondAdSdk::load(const std::string& placement, std::weak_ptr<SecondSdkLoadListener> listener) {
    // Stored before begin_load(), because an implementation may report a failure from inside that
    // call and the report looks the listener up here. One entry is kept per placement, so a second
    // load before the first outcome redirects both reports to the newer listener.
    load_listeners_[placement] = std::move(listener);
    begin_load(placement);
}

void SecondAdSdk::show(const std::string& placement, std::weak_ptr<SecondSdkShowListener> listener) {
    // As with loads, the listener must be in place first: begin_show() may report a refusal or a
    // start straight away.
    show_listeners_[placement] = std::move(listener);
    begin_show(placement);
}

void SecondAdSdk::report_initialized() {
    push([this] {
        // Set before the listener runs, so that a load() made from inside
        // on_initialization_complete() already finds the SDK initialised.
        initialized_ = true;
        if (auto l = init_listener_.lock()) l->on_initialization_complete();
    });
}

void SecondAdSdk::report_initialization_failed(SecondSdkInitError error, std::string message) {
    push([this, error, message = std::move(message)] {
        // A failed start may be tried again by a later initialize().
        init_started_ = false;
        // Runs after the flag is cleared, so the listener can call initialize() again from inside
        // this callback.
        if (auto l = init_listener_.lock()) l->on_initialization_failed(error, message);
    });
}

void SecondAdSdk::report_loaded(const std::string& placement) {
    auto it = load_listeners_.find(placement);
    // An unknown placement gives an empty pointer, whose lock() is null, so the report is still
    // queued but does nothing. The weak copy neither keeps the listener alive nor changes if a
    // later load() replaces the map entry.
    std::weak_ptr<SecondSdkLoadListener> w = it == load_listeners_.end() ? std::weak_ptr<SecondSdkLoadListener>() : it->second;
    push([w, placement] {
        if (auto l = w.lock()) l->on_load_complete(placement);
    });
}

void SecondAdSdk::report_load_failed(const std::string& placement, SecondSdkLoadError error, std::string message) {
    auto it = load_listeners_.find(placement);
    std::weak_ptr<SecondSdkLoadListener> w = it == load_listeners_.end() ? std::weak_ptr<SecondSdkLoadListener>() : it->second;
    push([w, placement, error, message = std::move(message)] {
        if (auto l = w.lock()) l->on_load_failed(placement, error, message);
    });
}

// Returns a copy of the newest listener for the placement, or an empty pointer when no show was
// asked for.
std::weak_ptr<SecondSdkShowListener> SecondAdSdk::show_listener(const std::string& placement) const {
    auto it = show_listeners_.find(placement);
    return it == show_listeners_.end() ? std::weak_ptr<SecondSdkShowListener>() : it->second;
}

void SecondAdSdk::report_show_failed(const std::string& placement, SecondSdkShowError error, std::string message) {
    // The listener is chosen here, when the report is made, so a show() called from an earlier
    // report in the same delivery cannot redirect this one.
    push([w = show_listener(placement), placement, error, message = std::move(message)] {
        if (auto l = w.lock()) l->on_show_failed(placement, error, message);
    });
}

void SecondAdSdk::report_show_start(const std::string& placement) {
    push([w = show_listener(placement), placement] {
        if (auto l = w.lock()) l->on_show_start(placement);
    });
}

void SecondAdSdk::report_show_click(const std::string& placement) {
    push([w = show_listener(placement), placement] {
        if (auto l = w.lock()) l->on_show_click(placement);
    });
}

void SecondAdSdk::report_show_complete(const std::string& placement, ShowCompletionState state) {
    push([w = show_listener(placement), placement, state] {
        if (auto l = w.lock()) l->on_show_complete(placement, state);
    });
}

void SecondAdSdk::update(double real_dt_seconds) {
    // Timers advance before delivery, so an outcome whose time runs out in this call is also
    // delivered in it. A nested call is refused before advance() runs, so no time is counted
    // twice.
    reports_.update("SecondAdSdk", [&] { advance(real_dt_seconds); }, [](std::function<void()>& report) { report(); });
}

}  // namespace vt
