// Settings and screen on the shipped content, through the headless console.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vt::test
