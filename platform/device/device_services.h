#pragma once
// The game-wide device services: device facts, screen, the bridge, link opening and
// the quit request. The runner applies its options through the setters; tests
// install fakes and call reset() when done. Main thread only.
#include <memory>
#include <string>

#include "platform/device/bridge.h"
#include "platform/device/device_info.h"
#include "platform/device/screen.h"
#include "platform/device/url_opener.h"

namespace vt {

class SimulatedBridge;

class DeviceServices {
public:
    // Headless defaults: a DesktopDeviceInfo, a 1920 x 1080 screen, a SimulatedBridge
    // at API level 33 that logs shares, and a URL opener that only logs.
    DeviceServices();

    DeviceInfo& device() { return *device_; }
    void set_device(std::unique_ptr<DeviceInfo> device);
    // The default device when it is still installed, else null: the runner's
    // --model, --memory-mb and --offline go through it.
    DesktopDeviceInfo* desktop_device() { return desktop_; }

    Screen& screen() { return screen_; }

    // Null when there is no bridge (--no-bridge): bridge calls then throw BridgeError.
    std::shared_ptr<Bridge> bridge() const { return bridge_; }
    void set_bridge(std::shared_ptr<Bridge> bridge);
    // The installed bridge when it is the simulated one, else null.
    SimulatedBridge* simulated_bridge() { return simulated_bridge_; }

    void open_url(const std::string& url);
    // Null restores the log-only opener.
    void set_url_opener(std::unique_ptr<UrlOpener> opener);
    UrlOpener& url_opener() { return *opener_; }
    // The last link handed to open_url, whether or not the opener could open it.
    const std::string& last_opened_url() const { return last_url_; }
    int opened_url_count() const { return opened_count_; }

    // The main loop polls this and ends the run after the frame.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    void reset() { *this = DeviceServices(); }

private:
    std::unique_ptr<DeviceInfo> device_;
    DesktopDeviceInfo* desktop_ = nullptr;
    Screen screen_;
    std::shared_ptr<Bridge> bridge_;
    SimulatedBridge* simulated_bridge_ = nullptr;
    std::unique_ptr<UrlOpener> opener_;
    std::string last_url_;
    int opened_count_ = 0;
    bool quit_requested_ = false;
};

DeviceServices& device_services();
inline DeviceInfo& device() { return device_services().device(); }
inline Screen& screen() { return device_services().screen(); }

}  // namespace vt
