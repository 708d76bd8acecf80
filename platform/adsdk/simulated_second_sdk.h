#pragma once
// The second SDK as a simulated network (timings and latency: simulated_network.h).
//
// - initialisation reports after kInitSeconds: complete, or failed for an empty game id;
// - a load's outcome is decided when it is requested (not initialised, empty placement,
//   offline, fill off: failed); a loaded placement stays loaded until it is shown;
// - a show of a loaded placement covers the screen for show_seconds and then reports
//   completed ("second:PLACEMENT" in the shown log); skip_showing() ends it as skipped.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/adsdk/second_sdk.h"
#include "platform/adsdk/simulated_network.h"

namespace vt {

class SimulatedSecondSdk : public SecondAdSdk, public SimulatedNetwork {
public:
    explicit SimulatedSecondSdk(std::shared_ptr<ShownLog> shown = std::make_shared<ShownLog>(),
                                OnlineProbe online = device_online());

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

    std::string game_id_;
    bool test_mode_ = false;
    bool init_ok_ = false;
    std::vector<PendingLoad> loads_;
    std::set<std::string> loaded_;
    std::optional<Display> display_;
};

}  // namespace vt
