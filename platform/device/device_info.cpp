/*
 * Answers device queries from stored values, falling back to the machine's physical memory while
 * no memory override is set.
 */
#include "platform/device/device_info.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vt {

const char* to_string(Reachability r) {
    switch (r) {
        case Reachability::NotReachable: return "NotReachable";
        case Reachability::ViaCarrierData: return "ViaCarrierData";
        case Reachability::ViaLocalAreaNetwork: return "ViaLocalAreaNetwork";
    }
    return "NotReachable";
}

int DesktopDeviceInfo::system_memory_mb() const {
    // The optional is tested, not its value, so an override of 0 counts as one.
    return memory_mb_ ? *memory_mb_ : machine_memory_mb();
}

void DesktopDeviceInfo::set_system_memory_mb(int mb) {
    if (mb < 0)
        memory_mb_.reset();
    else
        memory_mb_ = mb;
}

int DesktopDeviceInfo::machine_memory_mb() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    // The product is taken in long long because long may be 32 bits. 2097152 pages of 4096 bytes
    // give 8192; larger results than int can hold are capped.
    long long mb = static_cast<long long>(pages) * page_size / (1024LL * 1024LL);
    return static_cast<int>(std::min<long long>(mb, std::numeric_limits<int>::max()));
}

}  // namespace vt
