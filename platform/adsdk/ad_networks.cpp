/*
 * Holds the run's two ad SDKs and advances them with real time at the start of each frame, through
 * the AdPump that pump_ad_networks() puts in a world. Installing an SDK also stores a pointer to
 * its simulated type, which is null for any other implementation. showing() and skip_rewarded()
 * work through those pointers, so they report nothing for a fake.
 */
#include "platform/adsdk/ad_networks.h"

#include <cctype>

#include "platform/adsdk/simulated_first_sdk.h"
#include "platform/adsdk/simulated_second_sdk.h"
#include "platform/engine/world.h"

namespace vt {

AdNetworks::AdNetworks() { reset(); }

void AdNetworks::reset() {
    // The log comes first because both simulated SDKs take it at construction.
    shown_ = std::make_shared<ShownLog>();
    set_first(std::make_shared<SimulatedFirstSdk>(shown_));
    set_second(std::make_shared<SimulatedSecondSdk>(shown_));
}

void AdNetworks::set_first(std::shared_ptr<FirstAdSdk> sdk) {
    // Null installs a new simulated network, so first() always has an object to return.
    if (!sdk) sdk = std::make_shared<SimulatedFirstSdk>(shown_);
    first_ = std::move(sdk);
    sim_first_ = dynamic_cast<SimulatedFirstSdk*>(first_.get());
}

void AdNetworks::set_second(std::shared_ptr<SecondAdSdk> sdk) {
    if (!sdk) sdk = std::make_shared<SimulatedSecondSdk>(shown_);
    second_ = std::move(sdk);
    sim_second_ = dynamic_cast<SimulatedSecondSdk*>(second_.get());
}

void AdNetworks::update(double real_dt_seconds) {
    // Keep both alive for the frame even if a listener swaps an SDK out.
    auto first = first_;
    auto second = second_;
    first->update(real_dt_seconds);
    second->update(real_dt_seconds);
}

std::optional<AdDisplay> AdNetworks::showing() const {
    if (sim_first_)
        if (auto d = sim_first_->showing()) return d;
    if (sim_second_)
        if (auto d = sim_second_->showing()) return d;
    return std::nullopt;
}

bool AdNetworks::skip_rewarded() {
    if (sim_first_)
        if (auto d = sim_first_->showing(); d && d->what == to_string(AdKind::Rewarded)) {
            sim_first_->close_showing();
            return true;
        }
    if (sim_second_)
        if (auto d = sim_second_->showing()) {
            std::string id = d->what;
            // The id is lowered before the search, so "rewardedVideo" matches as "rewardedvideo";
            // a placement without the word stays open and the result is false.
            for (char& ch : id) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (id.find("rewarded") == std::string::npos) return false;
            sim_second_->skip_showing();
            return true;
        }
    return false;
}

AdNetworks& ad_networks() {
    static AdNetworks networks;
    return networks;
}

namespace {
class AdPump : public WorldSystem {
public:
    void frame_begin(double real_dt) override { ad_networks().update(real_dt); }
};
}  // namespace

void pump_ad_networks(World& world) { world.service<AdPump>(); }

}  // namespace vt
