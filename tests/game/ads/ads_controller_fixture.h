#pragma once
// The ad controller on the game fixture (the two fake SDKs, a memory store, reports
// delivered each frame as the runner does), with device facts the test sets.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ads_controller.h"
#include "game/progress/keys.h"
#include "platform/device/device_services.h"
#include "platform/device/simulated_bridge.h"
#include "tests/support/game_fixture.h"

namespace vt::test {

class AdsControllerTest : public GameTest {
protected:
    AdsControllerTest() : GameTest(fixtures("ads")) {}

    void SetUp() override {
        GameTest::SetUp();
        device_ = device_services().desktop_device();
        device_->set_model("Some Phone");
        device_->set_system_memory_mb(4000);
        device_->set_internet_reachability(Reachability::ViaLocalAreaNetwork);
        set_api_level(33);
    }

    void set_api_level(int level) { device_services().simulated_bridge()->set_api_level(level); }
    void set_memory(int mb) { device_->set_system_memory_mb(mb); }
    void set_model(const std::string& m) { device_->set_model(m); }
    void set_online(bool on) {
        device_->set_internet_reachability(on ? Reachability::ViaCarrierData : Reachability::NotReachable);
    }

    // The controller made from the template, after its start-up frame.
    AdsController* start() {
        AdsController* c = AdsController::Instance();
        world().frame();
        return c;
    }
    // ... and after the first SDK has finished initialising (its first requests made).
    AdsController* ready() {
        AdsController* c = start();
        first->complete_initialization();
        world().frame();
        return c;
    }
    // The second SDK's initialisation and the two placement loads it starts.
    void second_ready(bool interstitial_loaded, bool rewarded_loaded) {
        second->complete_initialization();
        world().frame();
        if (interstitial_loaded) second->complete_load("interstitialVideo");
        if (rewarded_loaded) second->complete_load("rewardedVideo");
        world().frame();
    }
    void load(AdKind kind, bool ok = true) {
        first->complete_load(first->last_id(kind), ok);
        world().frame();
    }
    int created(AdKind kind) const { return first->count("create", kind); }
    int shown(AdKind kind) const { return first->count("show", kind); }
    int second_calls(const std::string& call) const { return second->count(call); }
    static bool logged_line(const std::string& text) {
        auto lines = Log::get().lines();
        return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
    }
    // Every relayed first SDK event, by name, in order.
    void record_events(AdsController& c) {
        c.OnAdLoadedEvent.add([this] { relayed.push_back("loaded"); });
        c.OnAdFailedToLoadEvent.add([this] { relayed.push_back("failed to load"); });
        c.OnAdOpeningEvent.add([this] { relayed.push_back("opening"); });
        c.OnAdFailedToShowEvent.add([this] { relayed.push_back("failed to show"); });
        c.OnUserEarnedRewardEvent.add([this] { relayed.push_back("reward"); });
        c.OnAdClosedEvent.add([this] { relayed.push_back("closed"); });
    }

    std::vector<std::string> relayed;

private:
    DesktopDeviceInfo* device_ = nullptr;
};

}  // namespace vt::test
