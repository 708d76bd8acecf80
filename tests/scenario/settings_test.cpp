// Settings and screen on the shipped content, through the headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Runs console scripts on the shipped menu and checks both sides of a setting: the string that is
// stored and the live value it governs, such as volume or quality. Some tests compare the whole
// printed output of a script, others check step by step. Commands such as boot, press, call and
// wait print nothing, so in the first kind only the queries add lines and the expected list
// follows their order. Adverts, mail and sharing are observed through the console and the log.
TEST(SettingsScenario, TheLaunchRecordsTheDisplayAndButtonsSetWholeMultiplesOfIt) {
    // Asking for 2 gives 2 x 1920 = 3840 by 2 x 1080 = 2160. Asking for 1 afterwards gives 1920 x
    // 1080 again, which shows that the factor applies to the size recorded at launch; applied to
    // the current size, it would have stayed at 3840 x 2160.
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
    // The two ways to set quality differ. GraphicsHigh stores "High" and gives 3, while "Low"
    // drops the live quality to 0 and leaves the stored value alone, so the next "Open" brings
    // back 3. Sound is one button that flips, so it is pressed twice to see both states.
    EXPECT_TRUE(plays({{"boot"},
                       {"call MainMenuController.OnSetting \"Open\""},
                       {"active " + p, "true"},
                       {"quality", "0"},
                       {"press " + p + "/SoundButton"},
                       {"get string Music", "False", "sound off"},
                       {"volume", "0"},
                       {"press " + p + "/SoundButton"},
                       {"get string Music", "True", "sound on again"},
                       {"volume", "1"},
                       {"press " + p + "/GraphicsHigh"},
                       {"get string Graphics", "High"},
                       {"quality", "3"},
                       {"call MainMenuController.OnSetting \"Close\""},
                       {"call MainMenuController.OnSetting \"Low\""},
                       {"quality", "0", "the menu's own quick setting"},
                       {"call MainMenuController.OnSetting \"Open\""},
                       {"quality", "3", "the next opening applies the stored setting"},
                       {"press " + p + "/AutoFire"},
                       {"get string AutoFire", "False"}}));
}

// The toggle shows what the level will do, whatever its scene state, and opening the panel
// writes nothing.
TEST(SettingsScenario, TheAutoFireToggleOpensShowingTheStoredSetting) {
    // The part before the colon is the object's path, and the part after it names the component
    // and its field.
    const std::string toggle = kPanel + "/AutoFire:Toggle.is_on";
    // "has AutoFire" must come before the first press, because that press writes the key. Later
    // the setting is changed with "set string" while the panel is closed, so the toggle can only
    // be right if "Open" reads the store again.
    EXPECT_TRUE(plays({{"boot"},
                       {"call MainMenuController.OnSetting \"Open\""},
                       {"field " + toggle, "true", "a fresh install: auto-fire on"},
                       {"has AutoFire", "false", "shown, not written"},
                       {"press " + kPanel + "/AutoFire"},
                       {"get string AutoFire", "False"},
                       {"call MainMenuController.OnSetting \"Close\""},
                       {"set string AutoFire True"},
                       {"call MainMenuController.OnSetting \"Open\""},
                       {"field " + toggle, "true"},
                       {"call MainMenuController.OnSetting \"Close\""},
                       {"set string AutoFire False"},
                       {"call MainMenuController.OnSetting \"Open\""},
                       {"field " + toggle, "false", "turned off in an earlier run"},
                       {"get string AutoFire", "False"}}));
}

TEST(SettingsScenario, TheFeedbackAndShareButtonsReachTheMailAppAndTheShareReceivers) {
    const std::string p = kPanel;
    // The log is searched for the link in its encoded form, where %20 is a space, %3f a question
    // mark and %0a a line break, so a change in how the text is encoded fails here too.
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
    // The first reading of the adverts clears away what boot brought up, which leaves the rewarded
    // video alone in the second. That one is taken before the 40 second wait, and the coins after
    // it, once the video has had time to finish.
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
    // Three queries give three lines; the check stops the test before the indexed reads below if
    // one is missing.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines.at(1), "first:rewarded");
    EXPECT_EQ(lines.at(2), "250");
}

}  // namespace
}  // namespace vt::test
