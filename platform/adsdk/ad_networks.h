#pragma once
// The two ad SDKs of a run, reached by the game's ad controller and by the console
// alike. By default both are simulated networks that write to one shown log; tests
// install fakes. The engine calls update() once per frame on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_display.h"
#include "platform/adsdk/first_sdk.h"
#include "platform/adsdk/second_sdk.h"

namespace vt {

class SimulatedFirstSdk;
class World;
class SimulatedSecondSdk;

class AdNetworks {
public:
    AdNetworks();

    FirstAdSdk& first() { return *first_; }
    SecondAdSdk& second() { return *second_; }
    // Replacing an SDK leaves the ads of the old one inert: they report nothing more.
    void set_first(std::shared_ptr<FirstAdSdk> sdk);
    void set_second(std::shared_ptr<SecondAdSdk> sdk);
    // The installed SDK when it is the simulated one (console: `ads fill`), else null.
    SimulatedFirstSdk* simulated_first() { return sim_first_; }
    SimulatedSecondSdk* simulated_second() { return sim_second_; }

    void update(double real_dt_seconds);

    // The full-screen ad on screen now, the first network's before the second's.
    std::optional<AdDisplay> showing() const;
    // The player closes the rewarded video on screen before its end: no reward. False
    // when none is shown. A second-network placement is rewarded when its id says so
    // ("rewardedVideo"), as the network's dashboard types it.
    bool skip_rewarded();
    // What the simulated networks displayed since the last take, in order.
    std::vector<std::string> take_shown() { return shown_->take(); }

    // Fresh simulated networks, as at the start of a run.
    void reset();

private:
    std::shared_ptr<ShownLog> shown_;
    std::shared_ptr<FirstAdSdk> first_;
    std::shared_ptr<SecondAdSdk> second_;
    SimulatedFirstSdk* sim_first_ = nullptr;
    SimulatedSecondSdk* sim_second_ = nullptr;
};

AdNetworks& ad_networks();

// Makes each frame of `world` begin by advancing the run's ad networks by the frame's
// real time, so that SDK reports reach the game between frames on the main thread.
// The world owns the pump; a second call adds nothing.
void pump_ad_networks(World& world);

}  // namespace vt
