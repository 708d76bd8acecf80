// Loads that failed, or could not be made offline, are asked for again on the manual clock.
#include <functional>

#include "tests/game/ads/ads_controller_fixture.h"

namespace vt::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AdLoadRetryTest : public AdsControllerTest {
protected:
    // Seconds of real time until `loads` grows, or -1 after `limit` seconds.
    double seconds_until_next(const std::function<int()>& loads, double limit = 120) {
        const int before = loads();
        for (double t = kFrame; t <= limit; t += kFrame) {
            world().frame();
            if (loads() > before) return t;
        }
        return -1;
    }
};

// One slot of the controller: a first SDK kind, or a second SDK placement.
struct SlotCase {
    const char* name;
    AdKind kind;
    const char* placement;  // null for the first SDK
};

class RetryScheduleTest : public AdLoadRetryTest, public ::testing::WithParamInterface<SlotCase> {
protected:
    int loads() {
        const SlotCase& k = GetParam();
        return k.placement ? second->count(std::string("load ") + k.placement) : first->count("load", k.kind);
    }
    // Fails or fills the slot's newest load.
    void report(bool ok) {
        const SlotCase& k = GetParam();
        if (!k.placement) first->complete_load(first->last_id(k.kind), ok);
        else if (ok) second->complete_load(k.placement);
        else second->fail_load(k.placement, SecondSdkLoadError::NoFill, "No fill");
        world().frame();
    }
    double until_next_load(double limit = 120) {
        return seconds_until_next([this] { return loads(); }, limit);
    }
};

TEST_P(RetryScheduleTest, AFailedLoadIsAskedAgainAfterAGrowingDelayAndAtOnceWhenOnlineAgain) {
    ready();
    second_ready(false, false);  // the second SDK's loads are pending, as the first's
    std::vector<double> delays;
    for (int i = 0; i < 7; ++i) {
        report(false);
        delays.push_back(until_next_load());
    }
    const std::vector<double> expected{2, 4, 8, 16, 32, 60, 60};
    ASSERT_EQ(delays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(delays[i], expected[i], 1.5 * kFrame) << "retry " << i;

    // A load in flight is never doubled, however long it takes.
    EXPECT_EQ(until_next_load(150), -1);

    // Offline, a retry that falls due waits for the internet and goes as soon as it is back.
    report(false);
    set_online(false);
    EXPECT_EQ(until_next_load(70), -1);
    set_online(true);
    EXPECT_NEAR(until_next_load(), kFrame, 0.5 * kFrame);

    // A fill starts the schedule again.
    report(true);
    report(false);
    EXPECT_NEAR(until_next_load(), 2, 1.5 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Slots, RetryScheduleTest,
                         ::testing::Values(SlotCase{"Banner", AdKind::Banner, nullptr},
                                           SlotCase{"Interstitial", AdKind::Interstitial, nullptr},
                                           SlotCase{"Rewarded", AdKind::Rewarded, nullptr},
                                           SlotCase{"InterstitialPlacement", AdKind::Banner, "interstitialVideo"},
                                           SlotCase{"RewardedPlacement", AdKind::Banner, "rewardedVideo"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdLoadRetryTest, AnOfflineLaunchRequestsEverythingWhenTheInternetComesBack) {
    set_online(false);
    AdsController* c = ready();
    run_seconds(90);
    EXPECT_EQ(first->count("create", AdKind::Banner) + first->count("create", AdKind::Interstitial) +
                  first->count("create", AdKind::Rewarded),
              0);
    EXPECT_FALSE(c->bannerView);

    set_online(true);
    world().frame();
    EXPECT_EQ(first->count("load", AdKind::Banner), 1);
    EXPECT_EQ(first->count("load", AdKind::Interstitial), 1);
    EXPECT_EQ(first->count("load", AdKind::Rewarded), 1);
    load(AdKind::Rewarded);
    EXPECT_TRUE(c->isRewaredVideo());
}

TEST_F(AdLoadRetryTest, ARequestOfTheGameWhileARetryWaitsIsNotDoubledByIt) {
    AdsController* c = ready();
    load(AdKind::Rewarded, false);
    c->ShowRewaredVideo();  // not loaded: the game asks at once
    EXPECT_EQ(first->count("load", AdKind::Rewarded), 2);
    run_seconds(30);
    EXPECT_EQ(first->count("load", AdKind::Rewarded), 2);
}

TEST_F(AdLoadRetryTest, AHiddenBannerStaysHiddenThroughItsRetries) {
    set_online(false);
    AdsController* c = ready();
    c->HideBanner();  // no banner yet: the wish is kept
    set_online(true);
    world().frame();
    ASSERT_TRUE(c->bannerView);
    EXPECT_FALSE(c->bannerView->visible());

    load(AdKind::Banner, false);
    run_seconds(2.1);
    EXPECT_EQ(first->count("load", AdKind::Banner), 2);
    EXPECT_FALSE(c->bannerView->visible());

    c->ShowBanner();
    EXPECT_TRUE(c->bannerView->visible());
}

TEST_F(AdLoadRetryTest, NothingIsRetriedWhereALoadCannotSucceed) {
    // A destroyed banner, and placements of a second SDK that never initialised.
    AdsController* c = ready();
    load(AdKind::Banner, false);
    c->DestroyBanner();
    c->LoadRewardedAd();
    second->fail_load("rewardedVideo", SecondSdkLoadError::InitializeFailed, "not initialised");
    run_seconds(90);
    EXPECT_EQ(first->count("load", AdKind::Banner), 1);
    EXPECT_EQ(second_calls("load rewardedVideo"), 1);
}

}  // namespace
}  // namespace vt::test
