// The console's own forms on the shipped content: a boot that returns after the
// menu's start-up, a refused load, one component addressed by path, a rewarded video
// skipped, and the living enemies' positions.
#include <gtest/gtest.h>

#include "tests/scenario/routes.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Checks the console's commands against the shipped menu and first map level: what they answer,
// what they refuse and what they leave untouched. Most steps go through plays(), where a pattern
// such as "error: *" accepts whatever message follows the prefix. A refused command must leave the
// run usable, so scripts carry on after an error and check the state again. The positions test
// takes the raw output instead, because it compares one answer with another.
TEST(ConsoleScenario, BootReturnsAfterTheMenusStartUpAndAFailedLoadKeepsTheMenu) {
    EXPECT_TRUE(plays({{"set int TotalCoins 1150", std::nullopt, "a value stored before boot"},
                       {"boot"},
                       {"text MainMenuController.TotalCoinsText", "1150", "the menu's start-up has shown the coins"},
                       {"field Menu/CoinBox/Coins:Text.text", "1150", "the same label by its path"},
                       {"field Menu/Main/FreeCoins/Button:Selectable.interactable", "true", "a base class by path"},
                       {"load NoSuchScene", "error: *"},
                       {"scene", "MainMenu"},
                       {"press Menu/Privacy/Card/Accept", std::nullopt, "the menu still answers"},
                       {"call Menu/Main/FreeCoins/Button:Text.text", "error: *", "a field is no operation"}}));
}

// The reward is 250 coins, 1150 to 1400. After the skip at about one second the script waits four
// more, reaching the five seconds by which the watched video has paid, so a late reward for the
// skipped one would show up. The watched video pays while it is still on screen.
TEST(ConsoleScenario, ASkippedRewardedVideoPaysNothingAndTheNextWatchedOnePays) {
    EXPECT_TRUE(plays({{"set int TotalCoins 1150"},
                       {"boot"},
                       {"press Menu/Privacy/Card/Accept"},
                       {"ads skip", "error: *", "nothing is shown yet"},
                       {"wait 2", std::nullopt, "the rewarded video loads"},
                       {"ads shown", "first:banner"},
                       {"press Menu/Main/FreeCoins/Button"},
                       {"frames 1"},
                       {"ads shown", "first:rewarded"},
                       {"wait 1"},
                       {"ads skip", std::nullopt, "closed a second into it"},
                       {"ads skip", "error: *", "it is gone"},
                       {"wait 4"},
                       {"get int TotalCoins", "1150", "no reward for a skipped video"},
                       {"press Menu/Main/FreeCoins/Button"},
                       {"wait 5"},
                       {"ads shown", "first:rewarded"},
                       {"get int TotalCoins", "1400", "a watched video still pays"}}));
}

TEST(ConsoleScenario, PositionsListTheLivingEnemiesOldestFirst) {
    // No wait or frame step separates the listings, so the survivor has not moved and its
    // coordinates can be compared as exact text.
    ConsoleResult r = run_console("boot\npress Menu/Privacy/Card/Accept\n" + kIntoFirstMapLevel + "enemies\npositions\nkill 1\nenemies\npositions\npositions\n");
    ASSERT_EQ(r.status, 0) << r.out;
    auto lines = r.lines();
    // Boot, the presses, the route and the kill print nothing; the five lines are count,
    // positions, count, positions, positions.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    const std::string& before = lines[1];
    const std::string& after = lines[3];
    EXPECT_EQ(lines[0], "2") << "the first batch";
    EXPECT_EQ(lines[2], "1") << "one left after the kill";
    // "[(x, y, z), (x, y, z)]" then "[(x, y, z)]": the oldest, first, is the one killed.
    std::size_t second = before.find("), (");
    ASSERT_NE(second, std::string::npos) << before;
    EXPECT_EQ(before.front(), '[') << before;
    // Adding 3 skips "), " and lands on the second bracket. With "[(1, 0, 2), (3, 0, 4)]" the
    // match is at 9, the rest from 12 is "(3, 0, 4)]", and the added "[" gives "[(3, 0, 4)]".
    EXPECT_EQ(after, "[" + before.substr(second + 3)) << "before: " << before;
    EXPECT_EQ(lines[4], after) << "a query changes nothing";
}

}  // namespace
}  // namespace vt::test
