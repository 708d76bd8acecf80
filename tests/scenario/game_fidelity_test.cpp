// The game layer on the shipped content, through the headless console: stored values
// out of their range, the mission flow's start-up, both forms of SelectLevel, the time
// scale behind a pause that came up during a break video.
#include <gtest/gtest.h>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Drives the shipped game through menus, waves and a pause, and checks stored values and counters
// at each stage. Each test is one plays() script on a single run, so every step builds on the
// state left by the steps before it, and values meant to be found at launch are set before boot.
// Waits are chosen to fall clearly on one side of a timed event. Several checks read a value
// before and after an action, to show which action changed it.
TEST(GameFidelity, TheMissionFlowSeedsItsLevelsWhenItFirstOpensAndSelectsByNumber) {
    // CurrentLevel is read after each selection because a refusal gives no answer of its own: with
    // one level unlocked, 2 is accepted and 3 leaves the 2 in place. The button then picks 1, a
    // value different from the stored 2, so a press that did nothing would be noticed.
    EXPECT_TRUE(plays({
        {"boot"},
        {"press Menu/Privacy/Card/Accept"},
        {"static selectedLevel", "0", "the menu alone does not start the mission flow"},
        {"get int CurrentLevel", "absent"},
        {"press Menu/Main/Play"},
        {"wait 2.6"},
        {"press Menu/GunSelection/Play"},
        {"press Menu/LevelChoice/StoryMissions"},
        {"get int UnlockedLevels", "1", "seeded the moment the flow opens, before any frame"},
        {"static selectedLevel", "1"},
        {"call LevelSelectionListener.SelectLevel 2", std::nullopt, "the number form, one beyond the unlocked"},
        {"get int CurrentLevel", "2"},
        {"call LevelSelectionListener.SelectLevel 3", std::nullopt, "two beyond: refused"},
        {"get int CurrentLevel", "2"},
        {"press Menu/LevelChoice/Missions/Modes/Mode1"},
        {"press Menu/LevelChoice/Missions/Modes/Start"},
        {"press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter1"},
        {"press Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/1", std::nullopt, "the button form"},
        {"get int CurrentLevel", "1"},
    }));
}

TEST(GameFidelity, StoredValuesOutOfRangeStartAPlayableGame) {
    // The balance starts 47 below the largest 32-bit int, 2147483647, so a larger payment would
    // overflow if simply added; it must stop at the limit. The level is the smallest such int. In
    // the last step the doubled escapes leave \" in the command, which puts quotes inside the
    // console's own quoted argument.
    EXPECT_TRUE(plays({
        {"set int UnlockLevels -1"},
        {"set int CurrentLevel -2147483648"},
        {"set int TotalCoins 2147483600"},
        {"set string AutoFire False"},
        {"boot"},
        {"get int UnlockLevels", "1", "a negative count is a first run: level 1 of map 0 opens"},
        {"active Menu/LevelChoice/MapLevels/Map0/Buttons/Level1/Lock", "false"},
        {"press Menu/Main/Survival"},
        {"wait 2.6"},
        {"press Menu/GunSelection/Play"},
        {"until-scene GamePlay"},
        {"wait 5.5"},
        {"kill 3"},
        {"wait 1"},
        {"get int TotalCoins", "2147483647", "a wave's pay saturates the balance"},
        {"call GameController.OnMainMenu"},
        {"until-scene MainMenu"},
        {"load GamePlay"},
        {"static enemiesActive", "3", "level -2147483648 is played as level 1"},
        {"log-has \"stored \\\"CurrentLevel\\\" holds -2147483648\"", "true"},
    }));
}

TEST(GameFidelity, AVideoEndingBehindThePausePanelLeavesTimeStopped) {
    app::Options o;
    // The seed decides which network serves an ad and how long it runs, so it is fixed to keep the
    // video inside the waits below.
    o.seed = 3;
    o.memory_mb = 4096;
    // The first entry packs the whole approach into one step; turning off the first network before
    // boot makes the second serve the video. The wave timer must count only play: 3.6 s before the
    // pause and 8 s after it make 11.6, short of 12, and 1.5 more make 13.1. Had the 4 s behind
    // the panel counted, the sum would already be 15.6 and enemies would be there at the first
    // check.
    EXPECT_TRUE(plays({
        {"ads fill first off\nboot\nframes 1\nwait 3\ncall MainMenuController.Playsurvivalmode\nload GamePlay\n"
         "frames 3\nwait 5.3\nkill 3\nframes 2\nwait 3.6"},
        {"ads shown", "second:interstitialVideo", "the break video between waves covers the screen"},
        {"call GameController.OnPause"},
        {"wait 4"},
        {"active GameController.PausePannel", "true"},
        {"timescale", "0", "the video is over, the pause panel is not"},
        {"enemies", "0", "no wave spawns behind the panel"},
        {"call GameController.OnResume"},
        {"timescale", "1"},
        {"wait 8"},
        {"enemies", "0", "12 s after the last kill, 3.6 of them before the pause: no time passed behind it"},
        {"wait 1.5"},
        {"enemies", "4", "the next wave comes once play has run its 12 s"},
    }, o));
}

}  // namespace
}  // namespace vt::test
