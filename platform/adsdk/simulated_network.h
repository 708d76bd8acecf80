#pragma once
// What both simulated networks share: their timings (seconds of real time, advanced by
// the SDK's update()), whether loads fill, the reachability probe, and the log of what
// they displayed. A load reports after a latency drawn from vt::Random in [kMinLatency,
// kMaxLatency], the first draw the load makes.
#include <functional>
#include <memory>

#include "platform/adsdk/ad_display.h"

namespace vt {

class SimulatedNetwork {
public:
    static constexpr double kInitSeconds = 0.2;
    static constexpr float kMinLatency = 0.3f;
    static constexpr float kMaxLatency = 1.0f;
    static constexpr double kShowSeconds = 3.0;

    using OnlineProbe = std::function<bool()>;
    // The default probe asks the device services whether the internet is reachable.
    static OnlineProbe device_online();

    void set_fill(bool on) { fill_ = on; }
    bool fill() const { return fill_; }

protected:
    SimulatedNetwork(std::shared_ptr<ShownLog> shown, OnlineProbe online);
    ~SimulatedNetwork() = default;

    // Seconds until a load just asked for reports.
    static double draw_latency();
    bool offline() const { return online_ && !online_(); }

    std::shared_ptr<ShownLog> shown_;
    OnlineProbe online_;
    bool fill_ = true;
    double show_seconds_ = kShowSeconds;
    double init_remaining_ = -1;  // until initialisation reports; < 0: not under way
};

}  // namespace vt
