// What the ad controller does with the SDKs' reports, and the break routine.
#include "tests/game/ads/ads_controller_fixture.h"

namespace vt::test {
namespace {

// --- first SDK reports: one log line and one relayed event each

TEST_F(AdsControllerTest, BannerReportsLogAndRelay) {
    // ready() has already reported the first SDK's initialisation, so the controller has requested
    // one ad of each kind and last_id gives the banner it holds.
    AdsController* c = ready();
    record_events(*c);
    AdId id = first->last_id(AdKind::Banner);
    first->complete_load(id, true);
    first->complete_load(id, false, "No fill");
    first->open(id);
    first->close(id);
    first->pay(id, {1500, "USD", AdValuePrecision::Precise});
    // The fake SDK's reports reach the controller during a frame, so none of the checks below
    // could hold before this call.
    world().frame();
    // Five reports give four entries: the paid event is only logged, and record_events has no
    // subscription for it.
    EXPECT_EQ(relayed, (std::vector<std::string>{"loaded", "failed to load", "opening", "closed"}));
    // logged_line compares a whole log line, so a change of wording, code or punctuation in the
    // controller's message fails here.
    EXPECT_TRUE(logged_line("Banner ad loaded."));
    EXPECT_TRUE(logged_line("Banner ad failed to load with error: Code: 3, Message: No fill"));
    EXPECT_TRUE(logged_line("Banner ad opening."));
    EXPECT_TRUE(logged_line("Banner ad closed."));
    EXPECT_TRUE(logged_line("Banner ad received a paid event. (currency: USD, value: 1500"));
}

TEST_F(AdsControllerTest, InterstitialReportsLogAndAClosedOneIsReplacedAtOnce) {
    AdsController* c = ready();
    AdId id = first->last_id(AdKind::Interstitial);
    // The closed event already sees the next interstitial.
    AdId held_at_close = 0;
    // The id is read inside the event because a check after the frame could not tell whether the
    // replacement came before or after the relay. A 0 means that no interstitial was held at that
    // moment.
    c->OnAdClosedEvent.add([&] { held_at_close = c->interstitial ? c->interstitial->id() : 0; });
    record_events(*c);
    // A failed load must not make the controller let go of the ad: the later reports carry the
    // same id and would be ignored if it had been replaced.
    first->complete_load(id, false, "No fill");
    first->complete_load(id, true);
    first->open(id);
    first->pay(id, {250, "EUR", AdValuePrecision::Estimated});
    first->close(id);
    world().frame();
    EXPECT_EQ(relayed, (std::vector<std::string>{"failed to load", "loaded", "opening", "closed"}));
    EXPECT_TRUE(logged_line("Interstitial ad failed to load with error: Code: 3, Message: No fill"));
    EXPECT_TRUE(logged_line("Interstitial ad loaded."));
    EXPECT_TRUE(logged_line("Interstitial ad opening."));
    EXPECT_TRUE(logged_line("Interstitial ad closed."));
    EXPECT_TRUE(logged_line("Interstitial ad received a paid event. (currency: EUR, value: 250"));
    // Replacing an interstitial destroys the old one, unlike a rewarded ad, which is only
    // released.
    EXPECT_FALSE(first->is_live(id));
    EXPECT_NE(held_at_close, id);
    // The inequality above would also pass with 0, that is, with nothing held. This check proves
    // that the replacement existed when the event ran.
    EXPECT_EQ(held_at_close, first->last_id(AdKind::Interstitial));
}

TEST_F(AdsControllerTest, RewardedReportsLogAndTheNextIsRequestedBeforeTheCloseLine) {
    AdsController* c = ready();
    AdId id = first->last_id(AdKind::Rewarded);
    AdId held_at_close = 0;
    c->OnAdClosedEvent.add([&] { held_at_close = c->rewardedAd ? c->rewardedAd->id() : 0; });
    record_events(*c);
    first->complete_load(id, false);
    first->complete_load(id, true);
    first->open(id);
    first->fail_to_show(id, "Not ready");
    first->pay(id, {7, "EUR", AdValuePrecision::Precise});
    // One finished show with a reward gives two reports, the reward first and then the close, as
    // the last two relayed entries show.
    first->finish_show(id, Reward{"coins", 2.5});
    world().frame();
    EXPECT_EQ(relayed,
              (std::vector<std::string>{"failed to load", "loaded", "opening", "failed to show", "reward", "closed"}));
    // The rewarded load failure is logged without error text, while the failure to show carries
    // its code and message.
    EXPECT_TRUE(logged_line("Reward ad failed to load."));
    EXPECT_TRUE(logged_line("Reward ad loaded."));
    EXPECT_TRUE(logged_line("Reward ad opening."));
    EXPECT_TRUE(logged_line("Reward ad failed to show with error: Code: 4, Message: Not ready"));
    EXPECT_TRUE(logged_line("Rewarded ad received a paid event. (currency: EUR, value: 7"));
    // Only the amount is logged, not the reward's type.
    EXPECT_TRUE(logged_line("User earned Reward ad reward: 2.5"));
    EXPECT_TRUE(logged_line("Reward ad closed."));
    EXPECT_EQ(held_at_close, first->last_id(AdKind::Rewarded));
    EXPECT_NE(held_at_close, id);
    // The closed ad is dropped, not destroyed.
    EXPECT_EQ(first->count("destroy", AdKind::Rewarded), 0);
    // One ad was created after initialisation and one on the close. The failed load and the failed
    // show requested none.
    EXPECT_EQ(created(AdKind::Rewarded), 2);
}

TEST_F(AdsControllerTest, ReportsOfAnAdNoLongerHeldAreIgnored) {
    AdsController* c = ready();
    record_events(*c);
    // Someone else still holds the old rewarded ad, so the SDK keeps reporting it.
    std::shared_ptr<RewardedAd> old = c->rewardedAd;
    c->ShowRewaredVideo();  // not loaded: a new one replaces it
    // Without a real replacement the reports below would belong to the current ad, and the test
    // would prove nothing.
    ASSERT_NE(c->rewardedAd, old);
    first->complete_load(old->id(), true);
    first->finish_show(old->id(), Reward{"coins", 1});
    world().frame();
    EXPECT_TRUE(relayed.empty());
    EXPECT_FALSE(logged("Reward ad"));
    EXPECT_EQ(created(AdKind::Rewarded), 2);  // the old one's close requested nothing

    // A replaced interstitial was destroyed: its reports never arrive.
    AdId interstitial = first->last_id(AdKind::Interstitial);
    c->ShowInterstitial();  // not loaded: requested anew
    first->complete_load(interstitial, true);
    world().frame();
    EXPECT_TRUE(relayed.empty());
}

// Uses start() and not ready(), so both SDKs still owe their initialisation report when the
// controller is destroyed. Those late reports must not touch the dead object.
TEST_F(AdsControllerTest, ReportsAfterTheControllerIsGoneDoNothing) {
    AdsController* c = start();
    // The raw pointer dangles once the object is destroyed. The handle turns empty instead, which
    // lets the test confirm the destruction before it sends the reports.
    Handle<AdsController> h = c->handle<AdsController>();
    world().destroy(&c->object());
    world().frame();
    ASSERT_FALSE(h);
    first->complete_initialization();
    second->complete_initialization();
    world().frame();
    EXPECT_FALSE(logged("initialization complete"));
    EXPECT_EQ(created(AdKind::Banner), 0);
}

// --- second SDK reports

TEST_F(AdsControllerTest, SecondSdkInitialisationLoadsBothPlacementsAndLoadsSetTheirFlags) {
    AdsController* c = start();
    // Drops the initialise call made at start-up, so the list below holds only what the completed
    // initialisation causes.
    second->clear_calls();
    second->complete_initialization();
    world().frame();
    EXPECT_EQ(second->calls(), (std::vector<std::string>{"load rewardedVideo", "load interstitialVideo"}));

    second->fail_load("rewardedVideo", SecondSdkLoadError::NoFill, "no ads");
    second->complete_load("interstitialVideo");
    world().frame();
    EXPECT_TRUE(logged_line("Error showing Ad Unit rewardedVideo: NoFill - no ads"));
    EXPECT_TRUE(c->NimbusIntersialHandler);
    EXPECT_FALSE(c->NimbusRewardedHandler);
    EXPECT_EQ(second_calls("load rewardedVideo"), 1);  // not again at once

    // The flag follows the load report alone, so a load that succeeds after an earlier failure
    // still makes the placement showable.
    second->complete_load("rewardedVideo");
    world().frame();
    EXPECT_TRUE(c->NimbusRewardedHandler);
}

TEST_F(AdsControllerTest, SecondSdkInitialisationFailureIsLoggedAndNotRetried) {
    start();
    second->clear_calls();
    second->fail_initialization(SecondSdkInitError::InvalidArgument, "bad game id");
    world().frame();
    EXPECT_TRUE(logged("InvalidArgument"));
    EXPECT_TRUE(logged("bad game id"));
    // The list was cleared after start-up, so an empty one rules out both a second initialise call
    // and a placement load.
    EXPECT_TRUE(second->calls().empty());
}

struct VideoCase {
    // One row is one video. The scale starts at scale_at_start, must be 0 while the video plays,
    // and must be scale_after once it completes. In the last row of the table the video starts at
    // 0, the game sets 1 during play, and 1 remains instead of the earlier 0.
    const char* placement;
    ShowCompletionState state;
    float scale_at_start;   // 0: behind the pause, completion or failure panel
    float scale_set_during; // < 0: the game leaves the time scale alone while it plays
    float scale_after;
    int rewards;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to name the failing row;
// without it the parameter would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const VideoCase& k) {
    return os << k.placement << " " << to_string(k.state) << " from time scale " << k.scale_at_start;
}

class SecondSdkVideoTest : public AdsControllerTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(SecondSdkVideoTest, StopsTimeWhilePlayingRestoresItsStartAndPaysOnlyACompletedRewardedVideo) {
    const VideoCase& k = GetParam();
    AdsController* c = ready();
    second_ready(true, true);
    int rewards = 0;
    c->OnUserEarnedRewardEvent.replace([&] { ++rewards; });
    world().set_time_scale(k.scale_at_start);
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    if (std::string(k.placement) == "rewardedVideo") {
        c->ShowRewardedAd();
        // The flag is spent by the show call itself, before the SDK reports a start, so a second
        // call cannot show the same load again.
        EXPECT_FALSE(c->NimbusRewardedHandler);
    } else {
        c->ShowInerstitialAd();
        EXPECT_FALSE(c->NimbusIntersialHandler);
    }

    second->start_show(k.placement);
    world().frame();
    // Time stops when the start report is delivered, not when the show is requested.
    EXPECT_EQ(world().time_scale(), 0.0f);
    if (k.scale_set_during >= 0) world().set_time_scale(k.scale_set_during);
    second->complete_show(k.placement, k.state);
    world().frame();
    EXPECT_EQ(world().time_scale(), k.scale_after);
    EXPECT_EQ(rewards, k.rewards);
    // Comparing the two booleans checks both directions: the line appears with a paid reward and
    // is absent without one.
    EXPECT_EQ(logged_line("rewared Player"), k.rewards == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SecondSdkVideoTest,
    ::testing::Values(VideoCase{"rewardedVideo", ShowCompletionState::Completed, 1, -1, 1, 1},
                      VideoCase{"rewardedVideo", ShowCompletionState::Skipped, 1, -1, 1, 0},
                      VideoCase{"rewardedVideo", ShowCompletionState::Unknown, 1, -1, 1, 0},
                      VideoCase{"interstitialVideo", ShowCompletionState::Completed, 1, -1, 1, 0},
                      // Behind a panel that stopped time, the level stays stopped.
                      VideoCase{"interstitialVideo", ShowCompletionState::Completed, 0, -1, 0, 0},
                      VideoCase{"rewardedVideo", ShowCompletionState::Completed, 0, -1, 0, 1},
                      // A scale the game set while the video played is kept.
                      VideoCase{"interstitialVideo", ShowCompletionState::Completed, 0, 1, 1, 0}));

TEST_F(AdsControllerTest, AShowCompletedWithoutItsStartLeavesTimeAlone) {
    AdsController* c = ready();
    second_ready(true, false);
    // The scale differs from the running value of 1, so a completion that wrote 1 without a
    // recorded start would show up here.
    world().set_time_scale(0);
    c->ShowInerstitialAd();
    second->complete_show("interstitialVideo", ShowCompletionState::Completed);
    world().frame();
    EXPECT_EQ(world().time_scale(), 0.0f);
}

// --- the break routine

TEST_F(AdsControllerTest, BreakRoutineShowsTheLoadingScreenAroundTheInterstitial) {
    AdsController* c = ready();
    load(AdKind::Interstitial);
    // At half speed the routine's first wait takes twice as long in real time. The interstitial is
    // absent after 0.45 s (0.225 s of game time) and shown by 0.55 s (0.275 s), so the wait is
    // counted in scaled time.
    world().set_time_scale(0.5f);
    c->LevelPauseCompletePanel();
    EXPECT_TRUE(c->_LoadingScreen->active_self());
    run_seconds(0.45);  // 0.225 s of game time
    EXPECT_EQ(shown(AdKind::Interstitial), 0);
    run_seconds(0.1);
    EXPECT_EQ(shown(AdKind::Interstitial), 1);
    // The routine sets the scale to 1 when it reaches the interstitial, so the runs below pass at
    // full speed.
    EXPECT_EQ(world().time_scale(), 1.0f);
    run_seconds(1.1);
    EXPECT_TRUE(c->_LoadingScreen->active_self());
    run_seconds(0.2);
    EXPECT_FALSE(c->_LoadingScreen->active_self());
}

TEST_F(AdsControllerTest, BreakRoutineWaitsAtItsFirstStepWhileTimeIsStopped) {
    AdsController* c = ready();
    load(AdKind::Interstitial);
    world().set_time_scale(0);
    c->LevelPauseCompletePanel();
    // However long this runs, a wait in scaled time gains nothing at scale 0, so the screen stays
    // up and neither the show nor the change of scale is reached.
    run_seconds(5);
    EXPECT_TRUE(c->_LoadingScreen->active_self());
    EXPECT_EQ(shown(AdKind::Interstitial), 0);
    EXPECT_EQ(world().time_scale(), 0.0f);

    world().set_time_scale(1);
    // With time running again, the routine goes on from its first wait and needs no second call.
    run_seconds(0.3);
    EXPECT_EQ(shown(AdKind::Interstitial), 1);
    run_seconds(1.3);
    EXPECT_FALSE(c->_LoadingScreen->active_self());
}

}  // namespace
}  // namespace vt::test
