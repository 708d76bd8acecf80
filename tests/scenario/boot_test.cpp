// The launch on the shipped content, through the headless console.
#include <gtest/gtest.h>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Plays short console scripts through the game's launch and checks what the console answers. One
// test uses plays(), which sets each command beside its expected answer; the others use
// run_console(), which returns a status and the printed lines to compare afterwards. Order matters
// in both: the state of the ad setting before boot decides what boot makes of it, and the ad
// queries come after a wait that lets ads load. The tests vary the device options or the stored
// setting and watch which ads come up.
TEST(BootScenario, OpensTheMenuRecordsTheStartOnceAndSeedsTheAdsSetting) {
    // The setting is read before boot to prove that boot writes the 0. The first "events" query
    // also uses up what it reports, so the second shows only what came during the two seconds
    // between them.
    EXPECT_TRUE(plays({{"get int isAdsPlay", "absent", "a fresh profile"},
                       {"boot"},
                       {"scene", "MainMenu"},
                       {"events", "GameStarted"},
                       {"get int isAdsPlay", "0", "seeded by the ad controller"},
                       {"static ModeNo", "0"},
                       {"wait 2"},
                       {"events", "(none)", "the start is recorded once"},
                       {"field AdsController.iscirrusinitize", "true"},
                       {"field AdsController.DeviceInculdeExculde_Flag", "true"},
                       {"active AdsController._LoadingScreen", "false"}}));
}

TEST(BootScenario, ABreakShowsTheLoadedInterstitial) {
    app::Options o;
    o.memory_mb = 1500;
    ConsoleResult r = run_console(
        "boot\n"
        "wait 2\n"
        "ads shown\n"
        "call AdsController.CompleteAds\n"
        "frames 2\n"
        "ads shown\n",
        o);
    EXPECT_EQ(r.status, 0) << r.out;
    auto lines = r.lines();
    // Only the two "ads shown" queries print, one before and one after the break. The size must be
    // asserted, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "first:banner");
    EXPECT_EQ(lines[1], "first:interstitial");
}

TEST(BootScenario, AnExcludedDeviceShowsNoAds) {
    app::Options o;
    o.api_level = 27;
    o.memory_mb = 599;
    ConsoleResult r = run_console(
        "boot\n"
        "wait 2\n"
        "field AdsController.DeviceInculdeExculde_Flag\n"
        "call AdsController.CompleteAds\n"
        "call AdsController.ShowBanner\n"
        "frames 2\n"
        "ads shown\n"
        "call AdsController.isRewaredVideo\n",
        o);
    EXPECT_EQ(r.status, 0) << r.out;
    // The flag, the empty ad list and the missing rewarded video, in script order; CompleteAds and
    // ShowBanner print nothing even when no ad follows.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"false", "(none)", "false"}));
}

TEST(BootScenario, AdsOffBeforeBootKeepsBannersAndBreaksAway) {
    // The 1 must be stored before boot, which seeds 0 into an absent setting. The last query
    // proves that boot kept the stored value.
    ConsoleResult r = run_console(
        "set int isAdsPlay 1\n"
        "boot\n"
        "wait 2\n"
        "call AdsController.CompleteAds\n"
        "frames 2\n"
        "ads shown\n"
        "get int isAdsPlay\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"(none)", "1"}));
}

}  // namespace
}  // namespace vt::test
