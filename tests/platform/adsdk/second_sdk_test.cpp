/*
 * Drives the simulated and the fake second ad SDK, then the AdNetworks object that holds a first
 * and a second network, by stepping time by hand and comparing the reports that come back. A
 * request such as load or show is made first, a later update() moves time on, and the shared
 * Listener turns each callback into a line of text. Load delays come from the Random singleton, so
 * tests script its floats before asking for a load. Ads that really started are also read from a
 * shown log, which both simulated networks share inside AdNetworks.
 */
#include <gtest/gtest.h>

#include "platform/adsdk/ad_networks.h"
#include "platform/adsdk/fake_first_sdk.h"
#include "platform/adsdk/fake_second_sdk.h"
#include "platform/adsdk/simulated_first_sdk.h"
#include "platform/adsdk/simulated_second_sdk.h"
#include "platform/device/device_services.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

namespace vt {
namespace {

using Events = std::vector<std::string>;

// Implements the three listener interfaces in one object and flattens each callback into a string,
// so a single comparison checks order, arguments and the absence of extra reports.
struct Listener : SecondSdkInitListener, SecondSdkLoadListener, SecondSdkShowListener {
    Events ev;
    void on_initialization_complete() override { ev.push_back("init"); }
    void on_initialization_failed(SecondSdkInitError e, const std::string& m) override {
        ev.push_back(std::string("init failed ") + to_string(e) + " " + m);
    }
    void on_load_complete(const std::string& p) override { ev.push_back("loaded " + p); }
    void on_load_failed(const std::string& p, SecondSdkLoadError e, const std::string& m) override {
        ev.push_back("load failed " + p + " " + to_string(e) + " " + m);
    }
    void on_show_failed(const std::string& p, SecondSdkShowError e, const std::string& m) override {
        ev.push_back("show failed " + p + " " + to_string(e) + " " + m);
    }
    void on_show_start(const std::string& p) override { ev.push_back("start " + p); }
    void on_show_click(const std::string& p) override { ev.push_back("click " + p); }
    void on_show_complete(const std::string& p, ShowCompletionState s) override {
        ev.push_back("complete " + p + " " + to_string(s));
    }
};

class SimulatedSecondSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::get().seed(11);
        Random::get().clear_script();
        // The lambda reads the fixture's flag each time it is called, so a test can go offline
        // after the SDK was built.
        sdk = std::make_shared<SimulatedSecondSdk>(shown, [this] { return online; });
    }
    // Random outlives the fixture, so scripted floats left unused here would feed the next test's
    // draws.
    void TearDown() override { Random::get().clear_script(); }

    // Brings the SDK past its start-up delay and then drops the "init" line, so tests that call
    // this compare only what follows.
    void initialize() {
        sdk->initialize(kSecondSdkTestGameId, true, listener);
        sdk->update(0.25);
        listener->ev.clear();
    }
    // Needs an initialized SDK. The scripted 0 gives a short load delay that 0.31 s covers, so the
    // load has reported, as success or failure, on return.
    void load_now(const std::string& placement) {
        Random::get().script_floats({0.0f});
        sdk->load(placement, listener);
        sdk->update(0.31);
    }

    std::shared_ptr<ShownLog> shown = std::make_shared<ShownLog>();
    bool online = true;
    std::shared_ptr<SimulatedSecondSdk> sdk;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(SimulatedSecondSdkTest, Initialisation) {
    sdk->initialize(kSecondSdkTestGameId, true, listener);
    EXPECT_EQ(sdk->game_id(), "1234567");
    EXPECT_TRUE(sdk->test_mode());
    sdk->update(0.1);
    EXPECT_FALSE(sdk->is_initialized());
    // The two steps add up to 0.25 s: still waiting at 0.1 s, ready by now.
    sdk->update(0.15);
    EXPECT_TRUE(sdk->is_initialized());
    EXPECT_EQ(listener->ev, Events{"init"});

    // A separate instance is needed because the fixture's SDK is already initialized; its empty
    // game id must end in a failure report and leave it uninitialized.
    auto other = std::make_shared<SimulatedSecondSdk>(shown, [] { return true; });
    other->initialize("", false, listener);
    other->update(0.25);
    EXPECT_FALSE(other->is_initialized());
    EXPECT_EQ(listener->ev.back(), "init failed InvalidArgument Empty game id");
}

TEST_F(SimulatedSecondSdkTest, Loads) {
    sdk->load("video", listener);
    sdk->update(0.0);
    EXPECT_EQ(listener->ev, Events{"load failed video InitializeFailed The SDK is not initialized"});
    initialize();

    // A draw of 1 stretches the load to about one second: silent at 0.99 s, reported at 1.01 s.
    Random::get().script_floats({1.0f});
    sdk->load("video", listener);
    sdk->update(0.99);
    EXPECT_TRUE(listener->ev.empty());
    sdk->update(0.02);
    EXPECT_EQ(listener->ev, Events{"loaded video"});
    EXPECT_TRUE(sdk->is_loaded("video"));

    listener->ev.clear();
    sdk->set_fill(false);
    load_now("rewardedVideo");
    online = false;
    // Fill is restored so that being offline is the only reason left for the second load to fail.
    sdk->set_fill(true);
    load_now("rewardedVideo");
    EXPECT_EQ(listener->ev, (Events{"load failed rewardedVideo NoFill No fill",
                                     "load failed rewardedVideo NetworkError Network error"}));
    EXPECT_FALSE(sdk->is_loaded("rewardedVideo"));
}

TEST_F(SimulatedSecondSdkTest, ShowPlaysForItsDurationThenCompletes) {
    initialize();
    load_now("rewardedVideo");
    listener->ev.clear();
    sdk->show("rewardedVideo", listener);
    EXPECT_TRUE(listener->ev.empty());
    // Showing uses up the loaded ad at once, before the start is even reported, so a second show
    // needs another load.
    EXPECT_FALSE(sdk->is_loaded("rewardedVideo"));
    // Reports wait for an update; one of zero length delivers them without advancing the show.
    sdk->update(0.0);
    EXPECT_EQ(listener->ev, Events{"start rewardedVideo"});
    ASSERT_TRUE(sdk->showing());
    EXPECT_EQ(sdk->showing()->network, "second");
    EXPECT_EQ(sdk->showing()->what, "rewardedVideo");
    sdk->click_showing();
    // The show lasts about 3 s: at 2.9 s the click is still the last event, and at 3.1 s the
    // completion has arrived.
    sdk->update(2.9);
    EXPECT_EQ(listener->ev.back(), "click rewardedVideo");
    sdk->update(0.2);
    EXPECT_EQ(listener->ev.back(), "complete rewardedVideo Completed");
    EXPECT_FALSE(sdk->showing());

    // Not loaded any more; skipping ends a show as skipped.
    sdk->show("rewardedVideo", listener);
    // The refused show above reports NotReady ahead of this load's "loaded video", which fixes
    // their order in the list below.
    load_now("video");
    sdk->show("video", listener);
    sdk->update(0.0);
    sdk->skip_showing();
    sdk->update(0.0);
    EXPECT_EQ(listener->ev, (Events{"start rewardedVideo", "click rewardedVideo", "complete rewardedVideo Completed",
                                     "show failed rewardedVideo NotReady Placement rewardedVideo is not ready",
                                     "loaded video", "start video", "complete video Skipped"}));
    // The refused show left no entry: only ads that started are logged, in order.
    EXPECT_EQ(shown->take(), (Events{"second:rewardedVideo", "second:video"}));
}

TEST_F(SimulatedSecondSdkTest, AListenerThatIsGoneHearsNothing) {
    initialize();
    Random::get().script_floats({0.0f});
    sdk->load("video", listener);
    // Watches the listener without keeping it alive, so expiry after the update proves the SDK
    // holds no owning reference.
    std::weak_ptr<Listener> watch = listener;
    listener.reset();
    sdk->update(1.0);  // must not touch the freed listener
    EXPECT_TRUE(watch.expired());
    // The load itself still finishes; only its report is lost.
    EXPECT_TRUE(sdk->is_loaded("video"));
}

TEST(FakeSecondSdk, RecordsCallsAndDeliversScriptedReports) {
    FakeSecondSdk sdk;
    auto listener = std::make_shared<Listener>();
    sdk.initialize("1234567", true, listener);
    sdk.load("video", listener);
    sdk.show("video", listener);
    EXPECT_EQ(sdk.calls(), (Events{"initialize 1234567 test", "load video", "show video"}));
    EXPECT_EQ(sdk.count("load video"), 1);

    sdk.complete_initialization();
    sdk.complete_load("video");
    sdk.fail_load("rewardedVideo", SecondSdkLoadError::NoFill, "none");
    sdk.start_show("video");
    sdk.complete_show("video", ShowCompletionState::Unknown);
    // Scripted reports are queued, and so is the initialized state: nothing changes until update()
    // delivers them in the order they were scripted.
    EXPECT_TRUE(listener->ev.empty());
    EXPECT_FALSE(sdk.is_initialized());
    sdk.update(0.0);
    EXPECT_TRUE(sdk.is_initialized());
    // A placement never loaded through a listener has none to tell.
    EXPECT_EQ(listener->ev, (Events{"init", "loaded video", "start video", "complete video Unknown"}));
}

TEST(AdNetworks, SimulatedByDefaultSharingOneShownLog) {
    // The default networks ask the device for reachability, so a setting left by another test must
    // go first.
    device_services().reset();
    AdNetworks nets;
    ASSERT_NE(nets.simulated_first(), nullptr);
    ASSERT_NE(nets.simulated_second(), nullptr);
    Random::get().clear_script();

    auto listener = std::make_shared<Listener>();
    nets.first().initialize([] {});
    nets.second().initialize(kSecondSdkTestGameId, false, listener);
    nets.update(0.25);
    auto inter = nets.first().create_interstitial(kTestInterstitialUnitId);
    // One float for each of the two loads below, giving both the short delay.
    Random::get().script_floats({0.0f, 0.0f});
    inter->load();
    nets.second().load("video", listener);
    nets.update(0.31);
    ASSERT_TRUE(inter->is_loaded());

    nets.second().show("video", listener);
    EXPECT_EQ(nets.showing()->network, "second");
    // Lets the second network's ad run out, so that showing() can next report the first network's.
    nets.update(3.0);
    inter->show();
    EXPECT_EQ(nets.showing()->network, "first");
    nets.update(3.0);
    EXPECT_FALSE(nets.showing());
    EXPECT_EQ(nets.take_shown(), (Events{"second:video", "first:interstitial"}));
    EXPECT_TRUE(nets.take_shown().empty());

    // The default networks follow the device's reachability.
    device_services().desktop_device()->set_internet_reachability(Reachability::NotReachable);
    Events ev;
    inter->on_failed_to_load = [&](const AdError& e) { ev.push_back(e.message); };
    Random::get().script_floats({0.0f});
    inter->load();
    nets.update(0.31);
    EXPECT_EQ(ev, Events{"Network error"});
    device_services().reset();

    // Fakes replace them; ads of the old SDK go quiet.
    auto fake = std::make_shared<FakeFirstSdk>();
    nets.set_first(fake);
    EXPECT_EQ(nets.simulated_first(), nullptr);
    inter->load();
    nets.update(1.0);
    // The count stays at the one earlier network error, although inter was asked to load again and
    // a full second passed.
    EXPECT_EQ(ev.size(), 1u);
    EXPECT_EQ(&nets.first(), fake.get());
    nets.reset();
    EXPECT_NE(nets.simulated_first(), nullptr);
}

TEST(AdNetworks, AWorldPumpsTheRunsNetworksOncePerFrameByTheFramesRealTime) {
    // Each frame is 0.125 s, so the 0.2 s start-up falls in the second frame (0.25 s). Were the
    // networks pumped twice per frame, the first frame would already reach 0.25 s and the check
    // after it would fail.
    World world(std::make_unique<ManualClock>(0.125), "");
    pump_ad_networks(world);
    pump_ad_networks(world);  // adds nothing: a second pump would run the networks twice as fast
    auto fake = std::make_shared<FakeFirstSdk>();
    ad_networks().set_first(fake);
    auto sim = std::make_shared<SimulatedSecondSdk>();
    ad_networks().set_second(sim);
    auto listener = std::make_shared<Listener>();
    sim->initialize("game", false, listener);  // reports after 0.2 s of real time

    world.frame();
    EXPECT_FALSE(sim->is_initialized());
    world.frame();
    EXPECT_EQ(listener->ev, Events{"init"});
    ad_networks().reset();
}

}  // namespace
}  // namespace vt
