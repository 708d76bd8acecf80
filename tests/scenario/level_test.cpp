// The level scene "GamePlay" on the shipped content, through the headless console.
// `load` returns once the level has started.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Checks the rules of one level: its starting state, winning, losing, pausing, the auto-fire
// button and how stored values are taken up. Except for survival, which is reached through the
// menu, the cases load GamePlay directly. Whatever a case stores beforehand has to be set before
// that load, because the level picks its target and gun from the store as it starts. Most cases
// are step tables for plays; two use run_console and count or look up lines, where no single fixed
// answer is expected.
TEST(LevelScenario, FirstLevelStartsWithItsTargetOneVariantAndTheDefaults) {
    EXPECT_TRUE(plays({{"load GamePlay"},
                       {"static enemiesActive", "3", "level 0's target"},
                       {"text HUD/KillCounter/Total", "/3"},
                       {"active HUD/KillCounter", "true"},
                       {"enemies", "2", "the first batch"},
                       {"static autofireflag", "true"},
                       {"active GameController.AutofireSprite", "true"},
                       {"volume", "1"},
                       {"timescale", "1"},
                       {"active Survival", "false"},
                       {"wait 1"},
                       {"field PlayerWeapons.current_weapon", "3", "gun 0 of the shop is kit weapon 3"}}));
    // Which variant appears is not fixed, so a step table with one expected answer per command
    // would not fit. The three queries print true or false, and the answers are counted together.
    ConsoleResult r = run_console(
        "load GamePlay\n"
        "active Environments/Warehouse\n"
        "active Environments/Courtyard\n"
        "active Environments/Bunker\n");
    EXPECT_EQ(r.status, 0) << r.out;
    auto lines = r.lines();
    // A count of 0 would mean a level without surroundings, and 2 or more would mean variants
    // standing inside each other.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "true"), 1) << "exactly one variant is shown: " << r.out;
}

// The two counters do not read as their names suggest: enemiesActive falls from the target of 3 to
// 2 with the first kill, while enemiesLeft rises from 0 to 1 and counts the dead. LevelNo counts
// from 1, so the stored 2 pays reward entry 1, which is 150. CurrentLevel and UnlockedLevels both
// move from 1 to 2, and the following level then has a target of 4.
TEST(LevelScenario, KillingTheTargetCompletesUnlocksAndPaysThenNextPlaysTheFollowingLevel) {
    // The kills come one at a time so that the reinforcement rule shows. The first death leaves
    // one enemy standing and brings nobody; the second empties the batch, and just one more
    // appears because 3 - 2 = 1 is left to kill. The scene has the same name after Next, so the
    // new target and the stored Action are what show that another level began.
    EXPECT_TRUE(plays({{"set int UnlockedLevels 1"},
                       {"set int CurrentLevel 1"},
                       {"set int LevelNo 2"},
                       {"load GamePlay"},
                       {"kill 1"},
                       {"wait 1"},
                       {"static enemiesActive", "2"},
                       {"static enemiesLeft", "1"},
                       {"text GameController.KillCountEnemyText", "1"},
                       {"enemies", "1"},
                       {"kill 1"},
                       {"wait 1"},
                       {"enemies", "1", "the batch's second death brings one, since one is left to kill"},
                       {"static enemiesLeft", "2"},
                       {"kill 1"},
                       {"wait 1.5"},
                       {"log-has Completa", "true"},
                       {"active GameController.MissionCompletenotifcation", "true"},
                       {"wait 5"},
                       {"active GameController.CompletePannel", "true"},
                       {"timescale", "0", "time stops behind the panel"},
                       {"volume", "0"},
                       {"get int TotalCoins", "150", "level 2's reward"},
                       {"text GameController.RewardsText", "150"},
                       {"get int CurrentLevel", "2"},
                       {"get int UnlockedLevels", "2"},
                       {"events", "CompleteLevel1"},
                       {"ads shown", "*"},
                       {"press Panels/CompletePanel/Window/Next"},
                       {"wait 8", std::nullopt, "the ad step may play a video, which holds scaled time"},
                       {"ads shown", "*second:interstitialVideo*", "the break before the next level"},
                       {"scene", "GamePlay"},
                       {"static enemiesActive", "4", "the next level's target"},
                       {"get string Action", "Next"},
                       {"timescale", "1"},
                       {"volume", "1"}}));
}

// The overlay has to disappear while the time scale is 0, so its delay cannot depend on game time.
// The volume is already 0 before the pause because music is off, which makes the reading after
// Resume the telling one: it is 1, although the stored setting is still False.
TEST(LevelScenario, PauseStopsTimeAndSoundAndResumeTurnsTheSoundOnWithMusicOff) {
    EXPECT_TRUE(plays({{"set string Music False"},
                       {"load GamePlay"},
                       {"volume", "0", "music off"},
                       {"press HUD/PauseButton"},
                       {"timescale", "0"},
                       {"volume", "0"},
                       {"active GameController.PausePannel", "true"},
                       {"active GameController.LoadingScreen", "true", "the break's overlay"},
                       {"wait 3.1"},
                       {"active GameController.LoadingScreen", "false"},
                       {"active GameController.PausePannel", "true"},
                       {"press Panels/PausePanel/Window/Resume"},
                       {"timescale", "1"},
                       {"volume", "1", "resume turns the sound on"},
                       {"active GameController.PausePannel", "false"}}));
}

// Time stops at the moment of death, but the panel is looked for only after 3.1, so its delay has
// to run on real time. The event carries the mission number, which stays 0 when a level is loaded
// directly.
TEST(LevelScenario, PlayerDeathOpensTheFailedPanelAndRestartPlaysTheLevelAgain) {
    // Restart leads to a scene of the same name, so the scene step alone would prove nothing. The
    // active player, the closed panel, running time and the full target of 3 show that the level
    // really started afresh.
    EXPECT_TRUE(plays({{"load GamePlay"},
                       {"hurt-player 1000"},
                       {"timescale", "0"},
                       {"events", "LevelFailed0", "no mission was chosen in this run"},
                       {"wait 3.1"},
                       {"active GameController.FailedPannel", "true"},
                       {"active GameController.Player_Obj", "false"},
                       {"volume", "0"},
                       {"press Panels/FailedPanel/Window/Restart"},
                       {"wait 8"},
                       {"scene", "GamePlay"},
                       {"active GameController.Player_Obj", "true"},
                       {"active GameController.FailedPannel", "false"},
                       {"timescale", "1"},
                       {"volume", "1"},
                       {"static enemiesActive", "3"}}));
}

// Level 12 lies past the fixed targets, so its target is drawn at random, and the test can only
// ask whether the result is one of the allowed numbers. Guns map to kit weapons with an offset of
// 3, so gun 13 must give weapon 16, as gun 0 gives 3.
TEST(LevelScenario, HighLevelsDrawTheirTargetAndTheChosenGunIsSelected) {
    ConsoleResult r = run_console(
        "set int CurrentLevel 12\n"
        "set int GunID 13\n"
        "load GamePlay\n"
        "static enemiesActive\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n");
    EXPECT_EQ(r.status, 0) << r.out;
    auto lines = r.lines();
    // Of the six commands only the two queries print, in script order: the target first, then the
    // weapon. A different number of lines has to stop the test here, since the checks below index
    // into the list.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // Any of the first ten targets of the shipped table, never entry 10 or 11.
    const std::vector<std::string> first_ten{"3", "4", "5", "6", "7", "8", "9"};
    EXPECT_NE(std::find(first_ten.begin(), first_ten.end(), lines[0]), first_ten.end()) << lines[0];
    EXPECT_EQ(lines[1], "16") << "the chosen gun";
}

// Survival is recognised by ModeNo 6, which also switches on the Survival object and hides the
// kill counter that a normal level shows.
TEST(LevelScenario, SurvivalFromTheMenuShowsTheFirstVariantAndTheMenuButtonEndsIt) {
    // The menu's methods are called directly, without pressing its buttons. Zero enemies is the
    // correct reading at this point, since the first wave has not come yet. ModeNo must be back at
    // 0 right after OnMainMenu, before the menu scene has arrived, so the reset cannot be left to
    // the menu's own start.
    EXPECT_TRUE(plays({{"boot"},
                       {"call MainMenuController.Playsurvivalmode"},
                       {"wait 5"},
                       {"call MainMenuController.OnPlayLevelSelection"},
                       {"until-scene GamePlay 30"},
                       {"frames 2"},
                       {"static ModeNo", "6"},
                       {"active Survival", "true"},
                       {"active Environments/Warehouse", "true", "survival's first variant"},
                       {"active HUD/KillCounter", "false"},
                       {"enemies", "0"},
                       {"wait 1"},
                       {"field PlayerWeapons.current_weapon", "3"},
                       {"call GameController.OnMainMenu"},
                       {"static ModeNo", "0"},
                       {"until-scene MainMenu 30"},
                       {"scene", "MainMenu"}}));
}

// One press has to change the flag in memory, the stored string and the sprite together; if the
// store lagged behind, the next level would start with the old choice. The spelling differs on
// purpose between the steps: static prints false in lower case, while the store holds False with a
// capital.
TEST(LevelScenario, AutoFireButtonTurnsAutoFireOffAndOn) {
    EXPECT_TRUE(plays({{"load GamePlay"},
                       {"press HUD/AutoFireButton"},
                       {"static autofireflag", "false"},
                       {"get string AutoFire", "False"},
                       {"active GameController.AutofireSprite", "false"},
                       {"press HUD/AutoFireButton"},
                       {"static autofireflag", "true"},
                       {"get string AutoFire", "True"}}));
}

// Each bad value has its own fallback. A negative CurrentLevel counts as level 0, while one that
// is too high, as in the case with 12, gets a drawn target. GunID 99 falls back to gun 0, and
// LevelNo 40 is held to the last of the 12 reward entries, so 10 + 800 makes 810.
TEST(LevelScenario, BrokenStoredValuesStartAPlayableLevel) {
    // CompleteLevel is called directly, so the reward can be checked without killing anyone. The
    // searched log texts contain spaces and are therefore quoted, so that log-has takes each as
    // one argument.
    EXPECT_TRUE(plays({{"set int CurrentLevel -4"},
                       {"set int GunID 99"},
                       {"set int LevelNo 40"},
                       {"set int TotalCoins 10"},
                       {"load GamePlay"},
                       {"static enemiesActive", "3", "level 0's target"},
                       {"wait 1"},
                       {"field PlayerWeapons.current_weapon", "3", "gun 0"},
                       {"log-has \"stored GunID 99\"", "true"},
                       {"call GameController.CompleteLevel"},
                       {"wait 6"},
                       {"active GameController.CompletePannel", "true"},
                       {"get int TotalCoins", "810", "beyond the list: the last level's 800"},
                       {"log-has \"stored LevelNo 40 is beyond the 12 Reward entries\"", "true"}}));
}

}  // namespace
}  // namespace vt::test
