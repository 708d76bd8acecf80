// The level scene "GamePlay" on the shipped content, through the headless console.
// `load` runs the frame that builds the scene; the level starts before the next frame,
// hence the `frames 1` after each load.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

std::vector<std::string> run_ok(const std::string& script) {
    ConsoleResult r = run_console(script);
    EXPECT_EQ(r.status, 0) << r.out;
    return r.lines();
}

TEST(LevelScenario, FirstLevelStartsWithItsTargetOneVariantAndTheDefaults) {
    auto lines = run_ok(
        "load GamePlay\n"
        "frames 1\n"
        "static enemiesActive\n"
        "text HUD/KillCounter/Total\n"
        "active HUD/KillCounter\n"
        "enemies\n"
        "static autofireflag\n"
        "active GameController.AutofireSprite\n"
        "volume\n"
        "timescale\n"
        "active Survival\n"
        "active Environments/Warehouse\n"
        "active Environments/Courtyard\n"
        "active Environments/Bunker\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9),
              (std::vector<std::string>{"3", "/3", "true", "2", "true", "true", "1", "1", "false"}));
    EXPECT_EQ(std::count(lines.begin() + 9, lines.begin() + 12, "true"), 1) << "exactly one variant is shown";
    EXPECT_EQ(lines[12], "3");  // gun 0 of the shop is kit weapon 3
}

TEST(LevelScenario, KillingTheTargetCompletesUnlocksAndPaysThenNextPlaysTheFollowingLevel) {
    auto lines = run_ok(
        "set int UnlockedLevels 1\n"
        "set int CurrentLevel 1\n"
        "set int LevelNo 2\n"
        "load GamePlay\n"
        "frames 1\n"
        "kill 1\n"
        "wait 1\n"
        "static enemiesActive\n"
        "static enemiesLeft\n"
        "text GameController.KillCountEnemyText\n"
        "enemies\n"
        // The batch's second death brings the next batch: one enemy, since one is left to kill.
        "kill 1\n"
        "wait 1\n"
        "enemies\n"
        "static enemiesLeft\n"
        "kill 1\n"
        "wait 1.5\n"
        "log-has Completa\n"
        "active GameController.MissionCompletenotifcation\n"
        "wait 5\n"
        "active GameController.CompletePannel\n"
        "timescale\n"
        "volume\n"
        "get int TotalCoins\n"
        "text GameController.RewardsText\n"
        "get int CurrentLevel\n"
        "get int UnlockedLevels\n"
        "events\n"
        "ads shown\n"
        "press Panels/CompletePanel/Window/Next\n"
        // The ad step may play a video, which holds scaled time until it ends.
        "wait 8\n"
        "ads shown\n"
        "scene\n"
        "static enemiesActive\n"
        "get string Action\n"
        "timescale\n"
        "volume\n");
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 16),
              (std::vector<std::string>{"2", "1", "1", "1", "1", "2", "true", "true", "true", "0", "0", "150", "150",
                                        "2", "2", "CompleteLevel1"}));
    EXPECT_NE(lines[17].find("second:interstitialVideo"), std::string::npos) << lines[17];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 18, lines.end()),
              (std::vector<std::string>{"GamePlay", "4", "Next", "1", "1"}));
}

TEST(LevelScenario, PauseStopsTimeAndSoundAndResumeTurnsTheSoundOnWithMusicOff) {
    auto lines = run_ok(
        "set string Music False\n"
        "load GamePlay\n"
        "frames 1\n"
        "volume\n"
        "press HUD/PauseButton\n"
        "timescale\n"
        "volume\n"
        "active GameController.PausePannel\n"
        "active GameController.LoadingScreen\n"
        "wait 3.1\n"
        "active GameController.LoadingScreen\n"
        "active GameController.PausePannel\n"
        "press Panels/PausePanel/Window/Resume\n"
        "timescale\n"
        "volume\n"
        "active GameController.PausePannel\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "0", "0", "true", "true", "false", "true", "1", "1", "false"}));
}

TEST(LevelScenario, PlayerDeathOpensTheFailedPanelAndRestartPlaysTheLevelAgain) {
    auto lines = run_ok(
        "static selectedLevel\n"
        "load GamePlay\n"
        "frames 1\n"
        "hurt-player 1000\n"
        "timescale\n"
        "events\n"
        "wait 3.1\n"
        "active GameController.FailedPannel\n"
        "active GameController.Player_Obj\n"
        "volume\n"
        "press Panels/FailedPanel/Window/Restart\n"
        "wait 8\n"
        "scene\n"
        "active GameController.Player_Obj\n"
        "active GameController.FailedPannel\n"
        "timescale\n"
        "volume\n"
        "static enemiesActive\n");
    ASSERT_FALSE(lines.empty());
    // The mission of the level-selection flow, whatever an earlier run in this process chose.
    const std::string failed = "LevelFailed" + lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"0", failed, "true", "false", "0", "GamePlay", "true", "false", "1", "1", "3"}));
}

TEST(LevelScenario, HighLevelsDrawTheirTargetAndTheChosenGunIsSelected) {
    auto lines = run_ok(
        "set int CurrentLevel 12\n"
        "set int GunID 13\n"
        "load GamePlay\n"
        "frames 1\n"
        "static enemiesActive\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n");
    ASSERT_EQ(lines.size(), 2u);
    // Any of the first ten targets of the shipped table, never entry 10 or 11.
    const std::vector<std::string> first_ten{"3", "4", "5", "6", "7", "8", "9"};
    EXPECT_NE(std::find(first_ten.begin(), first_ten.end(), lines[0]), first_ten.end()) << lines[0];
    EXPECT_EQ(lines[1], "16");
}

TEST(LevelScenario, SurvivalFromTheMenuShowsTheFirstVariantAndTheMenuButtonEndsIt) {
    auto lines = run_ok(
        "boot\n"
        "call MainMenuController.Playsurvivalmode\n"
        "wait 5\n"
        "call MainMenuController.OnPlayLevelSelection\n"
        "until-scene GamePlay 30\n"
        "frames 2\n"
        "static ModeNo\n"
        "active Survival\n"
        "active Environments/Warehouse\n"
        "active HUD/KillCounter\n"
        "enemies\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n"
        "call GameController.OnMainMenu\n"
        "static ModeNo\n"
        "until-scene MainMenu 30\n"
        "scene\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"6", "true", "true", "false", "0", "3", "0", "MainMenu"}));
}

TEST(LevelScenario, AutoFireButtonTurnsAutoFireOffAndOn) {
    auto lines = run_ok(
        "load GamePlay\n"
        "frames 1\n"
        "press HUD/AutoFireButton\n"
        "static autofireflag\n"
        "get string AutoFire\n"
        "active GameController.AutofireSprite\n"
        "press HUD/AutoFireButton\n"
        "static autofireflag\n"
        "get string AutoFire\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"false", "False", "false", "true", "True"}));
}

TEST(LevelScenario, BrokenStoredValuesStartAPlayableLevel) {
    auto lines = run_ok(
        "set int CurrentLevel -4\n"
        "set int GunID 99\n"
        "set int LevelNo 40\n"
        "set int TotalCoins 10\n"
        "load GamePlay\n"
        "frames 1\n"
        "static enemiesActive\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n"
        "log-has \"stored GunID 99\"\n"
        "call GameController.CompleteLevel\n"
        "wait 6\n"
        "active GameController.CompletePannel\n"
        "get int TotalCoins\n"
        "log-has \"stored LevelNo 40 has no Reward entry\"\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"3", "3", "true", "true", "10", "true"}));
}

}  // namespace
}  // namespace vt::test
