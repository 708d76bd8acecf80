// Ads on the shipped content, through the headless console: videos behind the panels
// that stop time, a run without the phone bridge, and loads that failed.
#include <gtest/gtest.h>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// A device with memory enough for the second network's break video, and a first
// network that does not fill, so every break in a level plays that video.
app::Options video_breaks() {
    app::Options o;
    o.memory_mb = 4096;
    return o;
}

const char* const kIntoLevel =
    "ads fill first off\n"
    "boot\n"
    "wait 2\n"
    "load GamePlay\n"
    "frames 1\n";

struct PanelCase {
    const char* name;
    const char* stop_time;  // the console lines that open the panel
    const char* panel;
};

class VideoBehindAPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(VideoBehindAPanel, EndsWithTheLevelStillStopped) {
    const PanelCase& k = GetParam();
    ConsoleResult r = run_console(std::string(kIntoLevel) + k.stop_time +
                                      "wait 8\n"
                                      "log-has \"Show completed: interstitialVideo\"\n"
                                      "ads shown\n"
                                      "active " + k.panel + "\n"
                                      "timescale\n",
                                  video_breaks());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "second:interstitialVideo", "true", "0"})) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, VideoBehindAPanel,
    ::testing::Values(PanelCase{"Pause", "call GameController.OnPause\n", "GameController.PausePannel"},
                      PanelCase{"Failure", "hurt-player 1000\n", "GameController.FailedPannel"},
                      // Level 1's target is 3: two of the first batch, then the one of the next.
                      PanelCase{"Completion", "kill 2\nwait 1\nkill 1\n", "GameController.CompletePannel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsScenario, APausedLevelResumesAfterTheVideoAtNormalSpeed) {
    ConsoleResult r = run_console(std::string(kIntoLevel) +
                                      "call GameController.OnPause\n"
                                      "wait 5\n"
                                      "press Panels/PausePanel/Window/Resume\n"
                                      "timescale\n",
                                  video_breaks());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), std::vector<std::string>{"1"});
}

TEST(AdsScenario, WithoutTheBridgeTheMenuTakesPressesAndAdsAreOff) {
    app::Options o;
    o.no_bridge = true;
    o.memory_mb = 1500;
    ConsoleResult r = run_console(
        "boot\n"
        "wait 2\n"
        "active AdsController._LoadingScreen\n"
        "log-has \"ads are off for this run\"\n"
        "press Menu/Privacy/Card/Accept\n"
        "active Menu/Privacy\n"
        // The way into a level passes a break: its loading screen comes and goes.
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "active Menu/GunSelection\n"
        "call AdsController.LevelPauseCompletePanel\n"
        "active AdsController._LoadingScreen\n"
        "wait 2\n"
        "active AdsController._LoadingScreen\n"
        "ads shown\n",
        o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"false", "true", "false", "true", "true", "false", "(none)"}))
        << r.out;
}

// The free-coins button, its video, what was shown and the balance after it. A first
// run has no coins; the video pays 250.
const char* const kFreeCoinsVideo =
    "press Menu/Main/FreeCoins/Button\n"
    "wait 4\n"
    "ads shown\n"
    "get int TotalCoins\n";

TEST(AdsScenario, AfterAnOfflineLaunchTheAdsLoadWhenTheInternetComesBack) {
    ConsoleResult r = run_console(
        "ads offline\n"
        "boot\n"
        "press Menu/Privacy/Card/Accept\n"
        "wait 10\n"
        "call AdsController.isRewaredVideo\n"
        "ads shown\n"
        "ads online\n"
        "wait 2\n"
        "call AdsController.isRewaredVideo\n"
        "ads shown\n" +
        std::string(kFreeCoinsVideo));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"false", "(none)", "true", "first:banner", "first:rewarded", "250"}))
        << r.out;
}

TEST(AdsScenario, LoadsThatFoundNoFillAreAskedAgainSoTheFreeCoinsButtonWorksLater) {
    ConsoleResult r = run_console(
        "ads fill first off\n"
        "ads fill second off\n"
        "boot\n"
        "press Menu/Privacy/Card/Accept\n"
        "wait 3\n"
        "press Menu/Main/FreeCoins/Button\n"
        "wait 4\n"
        "ads shown\n"
        "ads fill first on\n"
        "ads fill second on\n"
        // Retries 2, 4 then 8 s after each failure: the second one fills.
        "wait 10\n"
        "field AdsController.NimbusRewardedHandler\n"
        "call AdsController.isRewaredVideo\n"
        "ads shown\n" +
        std::string(kFreeCoinsVideo));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"(none)", "true", "true", "first:banner", "first:rewarded", "250"}))
        << r.out;
}

TEST(AdsScenario, HidingTheBannerWorksOffline) {
    ConsoleResult r = run_console(
        "boot\n"
        "wait 2\n"
        "ads shown\n"
        "ads offline\n"
        "call AdsController.HideBanner\n"
        "ads online\n"
        // Shown again, the hidden banner makes a new impression.
        "call AdsController.ShowBanner\n"
        "frames 1\n"
        "ads shown\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"first:banner", "first:banner"})) << r.out;
}

}  // namespace
}  // namespace vt::test
