// A whole level of a small test scene, played headless through the kit's weapon: the
// first batch, a reinforcement, the last kill together with a bystander's death, and
// the completion that pays the reward once.
#include <gtest/gtest.h>

#include "game/level/game_controller.h"
#include "game/menus/main_menu_controller.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// The level counters are game-wide values that outlive a run in this process.
class CombatScenario : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        MainMenuController::ModeNo = 0;
        GameController::enemiesActive = 2;
        GameController::enemiesLeft = 2;
    }
};

TEST_F(CombatScenario, ALevelIsShotToTheEndAndPaysItsRewardOnce) {
    app::Options o;
    o.content = std::string(VT_TEST_FIXTURES) + "/combat";
    ConsoleResult r = run_console(
        "set string AutoFire False\n"
        "load CombatLevel\n"
        "frames 1\n"
        "static enemiesActive\n"
        "enemies\n"                     // two of the batch and the bystander
        "text HUD/KillCounter/Total\n"
        "wait 0.5\n"                    // the chosen gun (kit weapon 3) is out
        "call WeaponBehavior.fire\n"
        "enemies\n"
        "text HUD/KillCounter/Kills\n"
        "active DistortionEffect/Visuals\n"
        "wait 0.6\n"
        "log-has \"LOG 2\"\n"
        "call WeaponBehavior.fire\n"
        "enemies\n"                     // only the bystander
        "wait 0.6\n"                    // a reinforcement of one
        "enemies\n"
        "static enemiesLeft\n"
        "call WeaponBehavior.fire\n"
        "kill 1\n"                      // the bystander dies in the same frame
        "enemies\n"
        "static enemiesActive\n"
        "wait 3\n"                      // 2.5 scaled seconds, then time stops
        "timescale\n"
        "wait 3.1\n"
        "active Panels/CompletePanel\n"
        "get int TotalCoins\n"
        "text Panels/CompletePanel/Rewards\n"
        "log-has Completa\n"
        "log-has \"the level is already completed\"\n"
        "get int CurrentLevel\n",
        o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"3", "3", "/3", "true", "2", "1", "true", "true", "true", "1",
                                                   "2", "2", "true", "0", "-1", "0", "true", "100", "100", "true",
                                                   "true", "1"}))
        << r.out;
}

}  // namespace
}  // namespace vt::test
