// The rewarded-video button, the controller's creation from a scene and the test
// controls, on the fake SDKs.
#include <string>
#include <vector>

#include "game/ads/initialize_ads.h"
#include "game/ads/test_ads.h"
#include "game/ads/watch_video.h"
#include "platform/engine/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "tests/game/ads/ads_controller_fixture.h"

namespace vt::test {
namespace {

class AdTriggersTest : public AdsControllerTest {
protected:
    // A rewarded-video button whose reward writes its name to `paid`.
    Object* video_button(const std::string& name) {
        Object* o = world().create_object(name);
        o->add_component<Button>();
        auto* w = o->add_component<WatchVideo>();
        w->RewadFunction.add([this, name] { paid.push_back(name); });
        return o;
    }
    void press(Object* o) { ASSERT_EQ(EventSystem::of(world()).press(*o), ""); }
    // The first SDK's rewarded ad loaded (its request is made when the SDK is ready).
    AdsController* first_rewarded_ready() {
        AdsController* c = ready();
        load(AdKind::Rewarded);
        return c;
    }
    void reward_from_first() {
        first->finish_show(first->last_id(AdKind::Rewarded), Reward{"coins", 1});
        world().frame();
    }
    void reward_from_second(ShowCompletionState state = ShowCompletionState::Completed) {
        second->complete_show("rewardedVideo", state);
        world().frame();
    }

    std::vector<std::string> paid;
};

TEST_F(AdTriggersTest, BothReadyShowsTheFirstSdksVideoAndPaysThisButtonOnly) {
    AdsController* c = first_rewarded_ready();
    second_ready(false, true);
    bool controller_listener_ran = false;
    c->OnUserEarnedRewardEvent.add([&] { controller_listener_ran = true; });
    Object* a = video_button("A");
    world().frame();
    second->clear_calls();

    press(a);
    EXPECT_EQ(shown(AdKind::Rewarded), 1);
    EXPECT_EQ(second->calls(), std::vector<std::string>{});
    EXPECT_TRUE(c->NimbusRewardedHandler);  // the second SDK's video stays loaded

    reward_from_first();
    EXPECT_EQ(paid, std::vector<std::string>{"A"});
    EXPECT_FALSE(controller_listener_ran);  // the press replaced the controller's own listeners
}

TEST_F(AdTriggersTest, OnlyTheSecondSdkReadyShowsItsPlacementAndLoadsTheNextAtOnce) {
    AdsController* c = ready();  // first SDK initialised, its rewarded ad not loaded
    second_ready(false, true);
    Object* a = video_button("A");
    world().frame();
    second->clear_calls();

    press(a);
    EXPECT_EQ(second->calls(), (std::vector<std::string>{"show rewardedVideo", "load rewardedVideo"}));
    EXPECT_FALSE(c->NimbusRewardedHandler);
    EXPECT_EQ(shown(AdKind::Rewarded), 0);

    reward_from_second();
    EXPECT_EQ(paid, std::vector<std::string>{"A"});
}

TEST_F(AdTriggersTest, OfflineTheFirstSdksLoadedVideoIsPassedOver) {
    first_rewarded_ready();
    Object* a = video_button("A");
    world().frame();
    set_online(false);

    // Neither usable: the click is ignored.
    press(a);
    EXPECT_EQ(shown(AdKind::Rewarded), 0);
    EXPECT_EQ(second->count("show rewardedVideo"), 0);

    second_ready(false, true);
    press(a);
    EXPECT_EQ(shown(AdKind::Rewarded), 0);
    EXPECT_EQ(second->count("show rewardedVideo"), 1);
}

TEST_F(AdTriggersTest, TwoButtonsPressedInTurnPayTheSecondPress) {
    first_rewarded_ready();
    Object* a = video_button("A");
    Object* b = video_button("B");
    world().frame();

    press(a);  // the first SDK's video starts...
    second_ready(false, true);
    press(b);  // ...and B takes the second SDK's placement while it runs
    EXPECT_EQ(second->count("show rewardedVideo"), 1);

    reward_from_first();  // A's video pays, but to the event B installed
    reward_from_second();
    EXPECT_EQ(paid, (std::vector<std::string>{"B", "B"}));
}

TEST_F(AdTriggersTest, ASkippedSecondSdkVideoPaysNothing) {
    ready();
    second_ready(false, true);
    Object* a = video_button("A");
    world().frame();
    press(a);
    reward_from_second(ShowCompletionState::Skipped);
    EXPECT_TRUE(paid.empty());
}

TEST_F(AdTriggersTest, TheButtonIsTheFieldWhenSetAndTheOwnButtonOtherwise) {
    first_rewarded_ready();
    Object* own = video_button("Own");
    Object* remote = world().create_object("Remote");
    remote->add_component<Button>();
    Object* holder = video_button("Holder");
    holder->get_component<WatchVideo>()->WatchVideoButton = Handle<Button>(remote->get_component<Button>());
    world().frame();

    EXPECT_EQ(own->get_component<WatchVideo>()->WatchVideoButton.get(), own->get_component<Button>());
    EXPECT_EQ(holder->get_component<Button>()->onClick.size(), 0u);
    EXPECT_EQ(remote->get_component<Button>()->onClick.size(), 1u);

    press(remote);
    reward_from_first();
    EXPECT_EQ(paid, std::vector<std::string>{"Holder"});
}

TEST_F(AdTriggersTest, WithoutAnyButtonTheComponentLogsAndStaysQuiet) {
    Object* o = world().create_object("Lonely");
    o->add_component<WatchVideo>();
    world().frame();
    EXPECT_TRUE(logged("WatchVideo at Lonely: field WatchVideoButton is not set"));
}

TEST_F(AdTriggersTest, InitializeAdsMakesTheControllerWhenItsObjectIsCreated) {
    ASSERT_EQ(world().find_component<AdsController>(true), nullptr);
    world().create_object("Boot")->add_component<InitializeAds>();
    ASSERT_NE(world().find_component<AdsController>(true), nullptr);
    // A second trigger finds the same controller.
    world().create_object("Again")->add_component<InitializeAds>();
    EXPECT_EQ(world().find_components<AdsController>(true).size(), 1u);
}

// Each test control makes one call on the controller; the fakes show which.
TEST_F(AdTriggersTest, TestControlsReachTheirControllerOperations) {
    AdsController* c = ready();
    load(AdKind::Banner);
    load(AdKind::Interstitial);
    second_ready(true, false);
    auto* t = world().create_object("TestAds")->add_component<TestAds>();

    struct Case {
        const char* op;
        std::vector<std::string> first_calls;   // the new first SDK calls
        std::vector<std::string> second_calls;  // the new second SDK calls
    };
    const AdId banner = first->last_id(AdKind::Banner);
    const AdId inter = first->last_id(AdKind::Interstitial);
    const std::string b = "banner#" + std::to_string(banner), i = "interstitial#" + std::to_string(inter);
    const std::vector<Case> cases{
        {"ShowBanner", {"show " + b}, {}},
        {"HideBanner", {"hide " + b}, {}},
        {"ShowInter", {"show " + i}, {}},
        {"ShowBannerNative", {}, {}},
        {"HideBannerNative", {}, {}},
        {"ShowVideo", {}, {"show interstitialVideo", "load interstitialVideo"}},
    };
    for (const Case& k : cases) {
        first->clear_calls();
        second->clear_calls();
        call_op(*t, k.op);
        EXPECT_EQ(first->call_strings(), k.first_calls) << k.op;
        EXPECT_EQ(second->calls(), k.second_calls) << k.op;
    }

    // The break with its loading screen.
    call_op(*t, "Complete");
    EXPECT_TRUE(c->_LoadingScreen->active_self());
}

}  // namespace
}  // namespace vt::test
