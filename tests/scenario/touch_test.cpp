// Playing a level by touch through the console: the same input path as SDL's fingers.
#include <gtest/gtest.h>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Headless the screen is 1920 x 1080 at 160 dpi: fire rests at about (0.947, 0.918).
TEST(TouchScenario, MoveLookAndFireAtOnceWithThreeFingers) {
    ConsoleResult r = run_console(
        "set string AutoFire False\nload GamePlay\nwait 1\n"
        "pos Player\nfield MouseLook.rotation_x\nsounds\n"
        "touch down 1 0.2 0.7\ntouch move 1 0.2 0.55\n"   // the stick, pushed forward
        "touch down 2 0.7 0.4\n"                           // look, on the right half
        "touch down 3 0.947 0.918\n"                       // fire
        "frames 1\ntouch move 2 0.8 0.4\nframes 20\n"
        "pos Player\nfield MouseLook.rotation_x\nsounds\n"
        "touch up 3\ntouch up 2\ntouch up 1\nframes 30\nsounds\npos Player\n"
        "touch down 9 0.5\n");
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_NE(lines[0], lines[3]) << "the stick moved the player";
    EXPECT_NE(lines[1], lines[4]) << "the drag turned the view";
    EXPECT_NE(lines[5].find("guns/"), std::string::npos) << "fire held fired at the same time: " << lines[5];
    EXPECT_EQ(lines[6].find("guns/"), std::string::npos) << "fire released stops: " << lines[6];
    EXPECT_EQ(lines[8].substr(0, 6), "error:") << "X without Y";
}

TEST(TouchScenario, AFingerOnAHudButtonPressesItAndMenusTakeTheFirstFinger) {
    EXPECT_TRUE(plays({{"load GamePlay"},
                       {"wait 1", std::nullopt, "the level's loading cover lifts"},
                       {"touch down 4 0.04 0.07", std::nullopt, "the pause button's corner"},
                       {"frames 1"},
                       {"touch up 4"},
                       {"frames 1"},
                       {"active GameController.PausePannel", "true"}}));
}

}  // namespace
}  // namespace vt::test
