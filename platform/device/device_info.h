#pragma once
// Facts about the device the game runs on: model text, memory size and whether the
// internet is reachable. The desktop implementation reads the machine and lets the
// runner override each value (--model, --memory-mb, --offline, `ads offline`).
#include <optional>
#include <string>

namespace vt {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

const char* to_string(Reachability r);

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::string model() const = 0;
    // Physical memory in megabytes (1024 * 1024 bytes).
    virtual int system_memory_mb() const = 0;
    virtual Reachability internet_reachability() const = 0;
};

class DesktopDeviceInfo : public DeviceInfo {
public:
    std::string model() const override { return model_; }
    int system_memory_mb() const override;
    Reachability internet_reachability() const override { return reachability_; }

    void set_model(std::string model) { model_ = std::move(model); }
    // A negative value returns to the machine's own figure.
    void set_system_memory_mb(int mb);
    void set_internet_reachability(Reachability r) { reachability_ = r; }

    // What sysconf reports for this machine; 0 when it cannot tell.
    static int machine_memory_mb();

private:
    std::string model_ = "Desktop";
    std::optional<int> memory_mb_;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
};

}  // namespace vt
