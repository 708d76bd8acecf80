#include <gtest/gtest.h>

#include "platform/adsdk/ad_networks.h"
#include "platform/adsdk/fake_first_sdk.h"
#include "platform/adsdk/simulated_first_sdk.h"
#include "platform/engine/random.h"

namespace vt {
namespace {

using Events = std::vector<std::string>;

// Writes every report of an ad into `out` as a short line.
void record(Ad& ad, Events& out) {
    ad.on_loaded = [&out] { out.push_back("loaded"); };
    ad.on_failed_to_load = [&out](const AdError& e) { out.push_back("failed: " + e.to_string()); };
    ad.on_opening = [&out] { out.push_back("opening"); };
    ad.on_closed = [&out] { out.push_back("closed"); };
    ad.on_paid = [&out](const AdValue& v) {
        out.push_back("paid " + std::to_string(v.value_micros) + " " + v.currency_code);
    };
    // The casts add the listeners that the kind of ad has: a banner gets neither, an interstitial
    // the first, a rewarded ad both.
    if (auto* full = dynamic_cast<FullScreenAd*>(&ad))
        full->on_failed_to_show = [&out](const AdError& e) { out.push_back("failed to show: " + e.message); };
    if (auto* rewarded = dynamic_cast<RewardedAd*>(&ad))
        rewarded->on_earned_reward = [&out](const Reward& r) {
            // The cast to int drops the fraction, so an amount of 250 reads "250" and not
            // "250.000000".
            out.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
}

class SimulatedFirstSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes unscripted draws repeatable, and clearing the script keeps leftovers
        // of an earlier test from being used up by this one.
        Random::get().seed(7);
        Random::get().clear_script();
        // The lambda reads `online` whenever the SDK asks, so a test can go offline without
        // building a new SDK.
        sdk = std::make_shared<SimulatedFirstSdk>(shown, [this] { return online; });
    }
    void TearDown() override { Random::get().clear_script(); }

    // Loads with a scripted latency of 0.3 s and steps past it.
    template <class T>
    void load_now(T& ad) {
        // A draw of 0 gives the shortest latency, 0.3 + 0 * 0.7 = 0.3 s, so the step of 0.31 is
        // enough to deliver the report.
        Random::get().script_floats({0.0f});
        ad.load();
        sdk->update(0.31);
    }

    std::shared_ptr<ShownLog> shown = std::make_shared<ShownLog>();
    bool online = true;
    std::shared_ptr<SimulatedFirstSdk> sdk;
};

TEST_F(SimulatedFirstSdkTest, InitialisationCompletesLaterNeverInsideTheCall) {
    int calls = 0;
    sdk->initialize([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // After 0.1 s it is still pending and after 0.25 s in all it is done.
    sdk->update(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sdk->initialized());
    sdk->update(0.15);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sdk->initialized());
    // The SDK is ready by now, yet the callback still waits for the next update; an update of 0.0
    // s is enough.
    sdk->initialize([&] { calls += 10; });
    EXPECT_EQ(calls, 1);
    sdk->update(0.0);
    EXPECT_EQ(calls, 11);
}

TEST_F(SimulatedFirstSdkTest, LoadReportsAfterTheDrawnLatency) {
    auto ad = sdk->create_interstitial(kTestInterstitialUnitId);
    Events ev;
    record(*ad, ev);
    Random::get().script_floats({0.5f});  // 0.3 + 0.5 * 0.7 = 0.65 s
    ad->load();
    // 0.6 s falls short of the 0.65 s latency, and the next 0.1 s passes it. The further second
    // shows that the report comes once.
    sdk->update(0.6);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(ad->is_loaded());
    sdk->update(0.1);
    EXPECT_EQ(ev, Events{"loaded"});
    EXPECT_TRUE(ad->is_loaded());
    sdk->update(1.0);
    EXPECT_EQ(ev.size(), 1u);
}

TEST_F(SimulatedFirstSdkTest, LoadFailures) {
    struct Case {
        const char* name;
        std::string unit;
        bool online;
        bool fill;
        float fill_rate;
        std::initializer_list<float> draws;  // latency, then the fill-rate draw if any
        std::string expected;
    };
    // Each row changes one condition. At a fill rate of 0.5 a draw of 0.9 misses and 0.1 hits; at
    // 1.0 just the latency is scripted.
    const Case cases[] = {
        {"fill off", kTestRewardedUnitId, true, false, 1.0f, {0.0f}, "failed: Code: 3, Message: No fill"},
        {"offline", kTestRewardedUnitId, false, true, 1.0f, {0.0f}, "failed: Code: 2, Message: Network error"},
        {"empty unit", "", true, true, 1.0f, {0.0f}, "failed: Code: 1, Message: Invalid request: empty ad unit id"},
        {"fill rate missed", kTestRewardedUnitId, true, true, 0.5f, {0.0f, 0.9f}, "failed: Code: 3, Message: No fill"},
        {"fill rate hit", kTestRewardedUnitId, true, true, 0.5f, {0.0f, 0.1f}, "loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        sdk->set_fill(c.fill);
        sdk->set_fill_rate(c.fill_rate);
        auto ad = sdk->create_rewarded(c.unit);
        Events ev;
        record(*ad, ev);
        Random::get().script_floats(c.draws);
        ad->load();
        // 0.29 s is just short of the latency and 0.31 s just past it, so failures are shown to
        // wait as long as successes do.
        sdk->update(0.29);
        EXPECT_TRUE(ev.empty());
        sdk->update(0.02);
        EXPECT_EQ(ev, Events{c.expected});
        EXPECT_EQ(ad->is_loaded(), c.expected == "loaded");
    }
}

TEST_F(SimulatedFirstSdkTest, InterstitialCoversTheScreenThenCloses) {
    auto ad = sdk->create_interstitial(kTestInterstitialUnitId);
    Events ev;
    record(*ad, ev);
    load_now(*ad);
    ev.clear();

    // The call itself takes the load and puts the ad on screen at once; the reports about it wait
    // for the next update, even one of 0.0 s.
    ad->show();
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(ad->is_loaded());
    ASSERT_TRUE(sdk->showing());
    EXPECT_EQ(sdk->showing()->what, "interstitial");
    EXPECT_DOUBLE_EQ(sdk->showing()->remaining_seconds, 3.0);
    sdk->update(0.0);
    EXPECT_EQ(ev, (Events{"opening", "paid 12000 USD"}));
    // Leaves 0.1 s of the 3 s display, so that the second show below falls while the first is
    // still up.
    sdk->update(2.9);
    EXPECT_NEAR(sdk->showing()->remaining_seconds, 0.1, 1e-9);
    // A second show of a consumed ad fails; the first stays up.
    ad->show();
    sdk->update(0.0);
    EXPECT_EQ(ev.back(), "failed to show: The ad is not ready to be shown");
    sdk->update(0.2);
    EXPECT_EQ(ev.back(), "closed");
    EXPECT_FALSE(sdk->showing());
    // The refused show left no entry. take() also empties the log, which is why the second call
    // returns nothing.
    EXPECT_EQ(shown->take(), Events{"first:interstitial"});
    EXPECT_TRUE(shown->take().empty());
}

TEST_F(SimulatedFirstSdkTest, RewardedReportsTheRewardBeforeClosing) {
    sdk->set_reward({"coins", 250});
    auto ad = sdk->create_rewarded(kTestRewardedUnitId);
    Events ev;
    record(*ad, ev);
    load_now(*ad);
    ad->show();
    // One step covers the whole display, so the reports arrive together and their order is what is
    // tested.
    sdk->update(3.0);
    EXPECT_EQ(ev, (Events{"loaded", "opening", "paid 25000 USD", "reward coins 250", "closed"}));

    // Closed early by the player: no reward.
    ev.clear();
    // The same ad object can be loaded again after it has been shown.
    load_now(*ad);
    ad->show();
    sdk->update(1.0);
    // Closed 1 s into the 3 s display. The impression has been paid by then, but the reward is due
    // only at the end.
    sdk->close_showing();
    sdk->update(0.0);
    EXPECT_EQ(ev, (Events{"loaded", "opening", "paid 25000 USD", "closed"}));
    EXPECT_EQ(shown->take(), (Events{"first:rewarded", "first:rewarded"}));
}

TEST_F(SimulatedFirstSdkTest, ShowingAnAdThatIsNotLoadedFails) {
    auto ad = sdk->create_interstitial(kTestInterstitialUnitId);
    Events ev;
    record(*ad, ev);
    ad->show();
    sdk->update(0.0);
    EXPECT_EQ(ev, Events{"failed to show: The ad is not ready to be shown"});
    EXPECT_FALSE(sdk->showing());
    EXPECT_TRUE(shown->entries().empty());
}

TEST_F(SimulatedFirstSdkTest, BannerAppearsWhenLoadedAndVisible) {
    auto banner = sdk->create_banner(kTestBannerUnitId, kStandardBannerSize, AdPosition::Bottom);
    Events ev;
    record(*banner, ev);
    EXPECT_FALSE(sdk->visible_banner());
    // No show() is needed: a banner starts out visible and appears with its load, which also
    // counts as its first impression.
    load_now(*banner);
    EXPECT_EQ(ev, (Events{"loaded", "paid 1500 USD"}));
    ASSERT_TRUE(sdk->visible_banner());
    EXPECT_EQ(sdk->visible_banner()->position, AdPosition::Bottom);
    EXPECT_EQ(sdk->visible_banner()->size, (AdSize{320, 50}));

    banner->hide();
    EXPECT_FALSE(sdk->visible_banner());
    // Coming back after hide() is a new impression, which makes two entries in the log; the
    // repeated call adds none.
    banner->show();
    banner->show();  // already visible: no second impression
    EXPECT_TRUE(sdk->visible_banner());
    EXPECT_EQ(shown->take(), (Events{"first:banner", "first:banner"}));

    // The click opens a 3 s display of its own, which reports its closing through the banner.
    sdk->click_banner();
    sdk->update(0.0);
    EXPECT_EQ(sdk->showing()->what, "banner");
    sdk->update(3.0);
    EXPECT_EQ(ev.back(), "closed");

    banner->destroy();
    EXPECT_FALSE(sdk->visible_banner());
}

TEST_F(SimulatedFirstSdkTest, NothingFiresAfterDestroyOrDrop) {
    // Destroyed while its load is in flight.
    auto destroyed = sdk->create_interstitial(kTestInterstitialUnitId);
    Events destroyed_ev;
    record(*destroyed, destroyed_ev);
    // One latency of 0.3 s for each of the two loads. Both would have reported within the 1 s step
    // if the ads were still there.
    Random::get().script_floats({0.0f, 0.0f});
    destroyed->load();
    // Dropped (last handle released) while its load is in flight.
    auto dropped = sdk->create_interstitial(kTestInterstitialUnitId);
    Events dropped_ev;
    record(*dropped, dropped_ev);
    dropped->load();
    destroyed->destroy();
    EXPECT_FALSE(destroyed->on_loaded);  // listeners detached at once
    dropped.reset();
    sdk->update(1.0);
    EXPECT_TRUE(destroyed_ev.empty());
    EXPECT_TRUE(dropped_ev.empty());
    // On a destroyed ad these calls do nothing; not even a failure is reported.
    destroyed->load();
    destroyed->show();
    sdk->update(1.0);
    EXPECT_TRUE(destroyed_ev.empty());

    // Dropped while on screen: the display runs out, no reward or close reaches anyone.
    auto rewarded = sdk->create_rewarded(kTestRewardedUnitId);
    Events rewarded_ev;
    record(*rewarded, rewarded_ev);
    load_now(*rewarded);
    rewarded->show();
    // The ad is released before any update, so even the opening and the payment that show() queued
    // are lost. The display still has to end, or it would block the screen.
    rewarded.reset();
    sdk->update(0.0);
    sdk->update(3.0);
    EXPECT_EQ(rewarded_ev, Events{"loaded"});
    EXPECT_FALSE(sdk->showing());
}

TEST_F(SimulatedFirstSdkTest, ListenerMayDestroyAndReplaceItsOwnAd) {
    // What the ad controller does on close: destroy the old ad and request the next.
    std::shared_ptr<RewardedAd> held = sdk->create_rewarded(kTestRewardedUnitId);
    Events ev;
    record(*held, ev);
    // Replaces the listener set by record() and destroys the very ad whose report is being
    // delivered. The SDK must cope with `held` pointing to another ad when the call returns.
    held->on_earned_reward = [&](const Reward&) {
        ev.push_back("reward");
        held->destroy();
        held = sdk->create_rewarded(kTestRewardedUnitId);
    };
    load_now(*held);
    held->show();
    sdk->update(3.0);
    // The close queued behind the reward belongs to the destroyed ad.
    EXPECT_EQ(ev, (Events{"loaded", "opening", "paid 25000 USD", "reward"}));
    EXPECT_FALSE(held->destroyed());
}

// The fake keeps a list of the calls made to it and reports just what the test asks for, so there
// is no latency and no random draw.
TEST(FakeFirstSdk, RecordsCallsAndDeliversScriptedReportsAtTheNextUpdate) {
    auto sdk = std::make_shared<FakeFirstSdk>();
    int inits = 0;
    sdk->initialize([&] { ++inits; });
    auto banner = sdk->create_banner("b", kStandardBannerSize, AdPosition::Top);
    auto inter = sdk->create_interstitial("i");
    Events ev;
    record(*inter, ev);
    banner->load();
    inter->load();
    banner->hide();
    inter->show();
    banner->destroy();
    // The call list below ends with the destroy, so this call leaves no trace. Ads are numbered
    // from 1 in the order of their creation, whatever their kind.
    banner->show();  // on a destroyed banner: nothing
    EXPECT_EQ(sdk->call_strings(), (Events{"initialize", "create banner#1", "create interstitial#2", "load banner#1",
                                           "load interstitial#2", "hide banner#1", "show interstitial#2",
                                           "destroy banner#1"}));
    // The banner was loaded too, but the count is taken per kind.
    EXPECT_EQ(sdk->count("load", AdKind::Interstitial), 1);
    EXPECT_EQ(sdk->last_id(AdKind::Interstitial), inter->id());
    EXPECT_FALSE(sdk->is_live(banner->id()));
    EXPECT_TRUE(sdk->is_live(inter->id()));

    // Scripting a result does not deliver it: the callback count and the loaded state both change
    // with the update.
    sdk->complete_initialization();
    sdk->complete_load(inter->id(), true);
    EXPECT_EQ(inits, 0);
    EXPECT_FALSE(inter->is_loaded());
    sdk->update(0.0);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(ev, Events{"loaded"});
    EXPECT_TRUE(inter->is_loaded());

    // These reports make no sensible sequence for one ad. The fake does not judge that and passes
    // them on in the order they were scripted.
    sdk->open(inter->id());
    sdk->pay(inter->id(), {7, "EUR", AdValuePrecision::Precise});
    sdk->fail_to_show(inter->id(), "busy");
    sdk->finish_show(inter->id());
    sdk->complete_load(inter->id(), false, "No fill");
    sdk->update(0.0);
    EXPECT_EQ(ev, (Events{"loaded", "opening", "paid 7 EUR", "failed to show: busy", "closed",
                          "failed: Code: 3, Message: No fill"}));
    EXPECT_FALSE(inter->is_loaded());

    // Reports scripted for an ad that is dropped before the update are not delivered.
    AdId id = inter->id();
    sdk->finish_show(id);
    inter.reset();
    EXPECT_FALSE(sdk->is_live(id));
    sdk->update(0.0);
    // Still the six lines from before: the close scripted last was discarded along with its ad.
    EXPECT_EQ(ev.size(), 6u);
}

TEST(FakeFirstSdk, RewardedFinishReportsRewardThenClosed) {
    auto sdk = std::make_shared<FakeFirstSdk>();
    auto ad = sdk->create_rewarded("r");
    Events ev;
    record(*ad, ev);
    sdk->complete_load(ad->id(), true);
    sdk->update(0.0);
    ad->show();
    EXPECT_FALSE(ad->is_loaded());
    // Finishing with a reward queues two reports, the reward and then the close. No "opening"
    // appears, because the fake sends one only when open() is called.
    sdk->finish_show(ad->id(), Reward{"coins", 5});
    sdk->update(0.0);
    EXPECT_EQ(ev, (Events{"loaded", "reward coins 5", "closed"}));
}

}  // namespace
}  // namespace vt
