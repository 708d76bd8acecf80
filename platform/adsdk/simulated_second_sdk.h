#pragma once
// The second SDK as a simulated network. Times are seconds of real time.
//
// - initialisation reports after kInitSeconds: complete, or failed for an empty game id;
// - a load reports after a latency drawn from vt::Random in [kMinLatency, kMaxLatency];
//   the outcome is decided when it is requested (not initialised, empty placement,
//   offline, fill off: failed); a loaded placement stays loaded until it is shown;
// - a show of a loaded placement covers the screen for show_seconds and then reports
//   completed ("second:PLACEMENT" in the shown log); skip_showing() ends it as skipped.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/adsdk/ad_display.h"
#include "platform/adsdk/second_sdk.h"

namespace vt {

class SimulatedSecondSdk : public SecondAdSdk {
public:
    static constexpr double kInitSeconds = 0.2;
    static constexpr float kMinLatency = 0.3f;
    static constexpr float kMaxLatency = 1.0f;
    static constexpr double kShowSeconds = 3.0;

    using OnlineProbe = std::function<bool()>;
    static OnlineProbe device_online();

    explicit SimulatedSecondSdk(std::shared_ptr<ShownLog> shown = std::make_shared<ShownLog>(),
                                OnlineProbe online = device_online());

    void set_fill(bool on) { fill_ = on; }
    bool fill() const { return fill_; }

    bool is_loaded(const std::string& placement) const { return loaded_.count(placement) > 0; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }

    std::optional<AdDisplay> showing() const;
    // The player tapped the video.
    void click_showing();
    // The player skipped the video.
    void skip_showing();


protected:
    void begin_initialize(const std::string& game_id, bool test_mode) override;
    void begin_load(const std::string& placement) override;
    void begin_show(const std::string& placement) override;
    void advance(double real_dt_seconds) override;

private:
    struct PendingLoad {
        std::string placement;
        double remaining;
        bool ok;
        SecondSdkLoadError error;
        std::string message;
    };
    struct Display {
        std::string placement;
        double remaining;
    };

    std::shared_ptr<ShownLog> shown_;
    OnlineProbe online_;
    bool fill_ = true;
    double show_seconds_ = kShowSeconds;
    std::string game_id_;
    bool test_mode_ = false;
    double init_remaining_ = -1;
    bool init_ok_ = false;
    std::vector<PendingLoad> loads_;
    std::set<std::string> loaded_;
    std::optional<Display> display_;
};

}  // namespace vt
