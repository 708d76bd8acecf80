/*
 * Supplies the default reachability probe, the shared log and the latency draw for both simulated
 * networks.
 */
#include "platform/adsdk/simulated_network.h"

#include "platform/device/device_services.h"
#include "platform/engine/random.h"

namespace vt {

SimulatedNetwork::OnlineProbe SimulatedNetwork::device_online() {
    return [] { return device().internet_reachability() != Reachability::NotReachable; };
}

// A null log is replaced by a fresh one, so shown_ can be used unchecked.
SimulatedNetwork::SimulatedNetwork(std::shared_ptr<ShownLog> shown, OnlineProbe online)
    : shown_(shown ? std::move(shown) : std::make_shared<ShownLog>()), online_(std::move(online)) {}

double SimulatedNetwork::draw_latency() { return Random::get().range(kMinLatency, kMaxLatency); }

}  // namespace vt
