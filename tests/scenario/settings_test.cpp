// Settings and screen on the shipped content, through the headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

TEST(SettingsScenario, TheLaunchRecordsTheDisplayAndButtonsSetWholeMultiplesOfIt) {
    ConsoleResult r = run_console(
        "boot\n"
        "field ResolutionScaler.resolutionScale\n"
        "field ResolutionScaler.defaultResolutionWidth\n"
        "field ResolutionScaler.defaultResolutionHeight\n"
        "call ResolutionScaler.SetResolutionCustom 2\n"
        "resolution\n"
        "call ResolutionScaler.SetResolutionCustom 1\n"
        "resolution\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The headless display is 1920 x 1080.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"0.75", "1920", "1080", "3840 x 2160", "1920 x 1080"}));
}

// The shipped menu's settings panel.
const std::string kPanel = "Menu/Settings/Panel/SettingsPanel";

TEST(SettingsScenario, ThePanelsControlsStoreAndApplyTheirSettings) {
    const std::string p = kPanel;
    ConsoleResult r = run_console(
        "boot\n"
        "call MainMenuController.OnSetting \"Open\"\n"
        "active " + p + "\n"
        "quality\n"
        "press " + p + "/SoundButton\n"
        "get string Music\n"
        "volume\n"
        "press " + p + "/SoundButton\n"
        "get string Music\n"
        "volume\n"
        "press " + p + "/GraphicsHigh\n"
        "get string Graphics\n"
        "quality\n"
        // The menu's own quick setting changes the level; the next opening applies the stored text.
        "call MainMenuController.OnSetting \"Close\"\n"
        "call MainMenuController.OnSetting \"Low\"\n"
        "quality\n"
        "call MainMenuController.OnSetting \"Open\"\n"
        "quality\n"
        "press " + p + "/AutoFire\n"
        "get string AutoFire\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "0", "False", "0", "True", "1", "High", "3", "0", "3",
                                                   "False"}));
}

TEST(SettingsScenario, TheFeedbackAndShareButtonsReachTheMailAppAndTheShareReceivers) {
    const std::string p = kPanel;
    ConsoleResult r = run_console(
        "boot\n"
        "call MainMenuController.OnSetting \"Open\"\n"
        "press " + p + "/FeedbackHolder/Feedback\n"
        "log-has \"Open URL: mailto:feedback@vantorr.example?subject=Your%20Suggestions&body=What%20do%20u%20want"
        "%20to%20tell%20us%20about%20the%20Game%20%3f%20%0a\"\n"
        "press " + p + "/ShareHolder/Share\n"
        "log-has \"Share (text/plain): subject 'Vantorr', text "
        "'https://store.vantorr.example/apps/details?id=com.vantorr.game'\"\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "true"}));
}

TEST(SettingsScenario, TheMenusRewardedVideoButtonPaysItsReward) {
    ConsoleResult r = run_console(
        "boot\n"
        "wait 2\n"
        "ads shown\n"
        "press Menu/Main/FreeCoins/Button\n"
        "ads shown\n"
        "wait 40\n"
        "get int TotalCoins\n");
    EXPECT_EQ(r.status, 0) << r.out;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines.at(1), "first:rewarded");
    EXPECT_EQ(lines.at(2), "250");
}

}  // namespace
}  // namespace vt::test
