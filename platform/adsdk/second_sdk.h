#pragma once
// The second ad SDK: initialised with a game identifier, it loads and shows video
// placements by placement identifier. Listeners are held weakly: a listener that is
// gone receives nothing. Reports are queued and delivered from update(), on the main
// thread, never from inside the call that caused them; each goes to the listener
// passed with the call that started it (the newest one for its placement).
//
// SecondAdSdk holds the listeners and the report queue; the simulated network and
// the scriptable fake derive from it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/report_queue.h"

namespace vt {

enum class SecondSdkInitError { InternalError, InvalidArgument, AdBlockerDetected };
enum class SecondSdkLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, NetworkError, Timeout };
enum class SecondSdkShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, InternalError };
enum class ShowCompletionState { Skipped, Completed, Unknown };

// The error names the listeners log, e.g. "NoFill".
const char* to_string(SecondSdkInitError e);
const char* to_string(SecondSdkLoadError e);
const char* to_string(SecondSdkShowError e);
const char* to_string(ShowCompletionState s);

class SecondSdkInitListener {
public:
    virtual ~SecondSdkInitListener() = default;
    virtual void on_initialization_complete() = 0;
    virtual void on_initialization_failed(SecondSdkInitError error, const std::string& message) = 0;
};

class SecondSdkLoadListener {
public:
    virtual ~SecondSdkLoadListener() = default;
    virtual void on_load_complete(const std::string& placement) = 0;
    virtual void on_load_failed(const std::string& placement, SecondSdkLoadError error, const std::string& message) = 0;
};

class SecondSdkShowListener {
public:
    virtual ~SecondSdkShowListener() = default;
    virtual void on_show_failed(const std::string& placement, SecondSdkShowError error, const std::string& message) = 0;
    virtual void on_show_start(const std::string& placement) = 0;
    virtual void on_show_click(const std::string& placement) = 0;
    virtual void on_show_complete(const std::string& placement, ShowCompletionState state) = 0;
};

class SecondAdSdk {
public:
    virtual ~SecondAdSdk() = default;

    // True once initialisation complete has been reported.
    bool is_initialized() const { return initialized_; }
    // One report: complete or failed. A call after success reports complete again.
    void initialize(const std::string& game_id, bool test_mode, std::weak_ptr<SecondSdkInitListener> listener);
    // One report: loaded or failed to load.
    void load(const std::string& placement, std::weak_ptr<SecondSdkLoadListener> listener);
    // Show start then show complete, or show failed.
    void show(const std::string& placement, std::weak_ptr<SecondSdkShowListener> listener);

    // Advances the implementation's timers, then delivers queued reports.
    void update(double real_dt_seconds);

protected:
    virtual void begin_initialize(const std::string& game_id, bool test_mode) = 0;
    virtual void begin_load(const std::string& placement) = 0;
    virtual void begin_show(const std::string& placement) = 0;
    virtual void advance(double real_dt_seconds) { (void)real_dt_seconds; }

    void report_initialized();
    void report_initialization_failed(SecondSdkInitError error, std::string message);
    void report_loaded(const std::string& placement);
    void report_load_failed(const std::string& placement, SecondSdkLoadError error, std::string message);
    void report_show_failed(const std::string& placement, SecondSdkShowError error, std::string message);
    void report_show_start(const std::string& placement);
    void report_show_click(const std::string& placement);
    void report_show_complete(const std::string& placement, ShowCompletionState state);

private:
    std::weak_ptr<SecondSdkShowListener> show_listener(const std::string& placement) const;
    void push(std::function<void()> report) { reports_.push(std::move(report)); }

    bool initialized_ = false;
    bool init_started_ = false;
    std::weak_ptr<SecondSdkInitListener> init_listener_;
    std::map<std::string, std::weak_ptr<SecondSdkLoadListener>> load_listeners_;
    std::map<std::string, std::weak_ptr<SecondSdkShowListener>> show_listeners_;
    ReportQueue<std::function<void()>> reports_;
};

}  // namespace vt
