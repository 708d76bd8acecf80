/*
 * Owns the replaceable device, bridge and URL opener behind one game-wide instance, and filters
 * links before they reach the opener. The raw desktop_ and simulated_bridge_ pointers are views
 * into the owned objects, so the setters refresh them with every replacement.
 */
#include "platform/device/device_services.h"

#include "platform/device/simulated_bridge.h"
#include "platform/engine/log.h"

namespace vt {

DeviceServices::DeviceServices() {
    auto desktop = std::make_unique<DesktopDeviceInfo>();
    desktop_ = desktop.get();
    device_ = std::move(desktop);
    set_bridge(std::make_shared<SimulatedBridge>());
    opener_ = std::make_unique<LoggingUrlOpener>();
}

void DeviceServices::set_device(std::unique_ptr<DeviceInfo> device) {
    if (!device) device = std::make_unique<DesktopDeviceInfo>();
    // Taken before the move empties device. It is null for a device of another type.
    desktop_ = dynamic_cast<DesktopDeviceInfo*>(device.get());
    device_ = std::move(device);
}

void DeviceServices::set_bridge(std::shared_ptr<Bridge> bridge) {
    bridge_ = std::move(bridge);
    simulated_bridge_ = dynamic_cast<SimulatedBridge*>(bridge_.get());
}

void DeviceServices::open_url(const std::string& url) {
    // Checked here, so that no opener (the system's, a phone's) is ever handed anything else.
    if (!is_openable_url(url)) {
        log_error("Open URL: refused '", url, "': only http, https and mailto links are opened");
        return;
    }
    // Recorded before the opener runs, so the link and count are kept even if opening fails.
    last_url_ = url;
    ++opened_count_;
    opener_->open(url);
}

void DeviceServices::set_url_opener(std::unique_ptr<UrlOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_unique<LoggingUrlOpener>();
}

DeviceServices& device_services() {
    // Built on first use and shared by every caller afterwards.
    static DeviceServices services;
    return services;
}

}  // namespace vt
