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
    // Resetting on the way out as well keeps this level's final counts, such as enemiesActive at
    // -1, from reaching the next test in the process.
    void TearDown() override { reset(); }
    static void reset() {
        MainMenuController::ModeNo = 0;
        // Only a known starting point: loading the level replaces it, and the script expects 3
        // right after the load.
        GameController::enemiesActive = 2;
        GameController::enemiesLeft = 2;
    }
};

// Four deaths are played against a count of three. enemiesActive starts at 3; three shots and the
// bystander's death take it to 3 - 4 = -1, so the end of the level must not depend on meeting
// exactly zero. The living go 3, 2, 1, then 2 with the reinforcement, then 0.
TEST_F(CombatScenario, ALevelIsShotToTheEndAndPaysItsRewardOnce) {
    app::Options o;
    // The content folder is replaced by a small fixture, so the counts and the reward below belong
    // to that scene and not to the shipped levels.
    o.content = std::string(VT_TEST_FIXTURES) + "/combat";
    // The last shot and "kill 1" have no wait between them, which puts both deaths in one frame
    // and provokes the second completion. A reward of 100, not 200, shows that it paid nothing.
    // The "wait 3" outlasts the 2.5 scaled seconds before time stops; the panel then appears
    // during "wait 3.1" at time scale 0, so that wait cannot be counting scaled time.
    EXPECT_TRUE(plays({{"set string AutoFire False"},
                       {"load CombatLevel"},
                       {"static enemiesActive", "3"},
                       {"enemies", "3", "two of the batch and the bystander"},
                       {"text HUD/KillCounter/Total", "/3"},
                       {"wait 0.5", std::nullopt, "the chosen gun (kit weapon 3) is out"},
                       {"call WeaponBehavior.fire", "true", "a shot is fired"},
                       {"enemies", "2", "the first shot kills"},
                       {"text HUD/KillCounter/Kills", "1"},
                       {"active DistortionEffect/Visuals", "true", "the kill's effect"},
                       {"wait 0.6"},
                       {"log-has \"LOG 2\"", "true"},
                       {"call WeaponBehavior.fire", "true", "a shot is fired"},
                       {"enemies", "1", "only the bystander"},
                       {"wait 0.6", std::nullopt, "a reinforcement of one"},
                       {"enemies", "2"},
                       {"static enemiesLeft", "2"},
                       {"call WeaponBehavior.fire", "true", "a shot is fired"},
                       {"kill 1", std::nullopt, "the bystander dies in the same frame"},
                       {"enemies", "0"},
                       {"static enemiesActive", "-1", "the bystander's death counts too"},
                       {"wait 3", std::nullopt, "2.5 scaled seconds, then time stops"},
                       {"timescale", "0"},
                       {"wait 3.1"},
                       {"active Panels/CompletePanel", "true"},
                       {"get int TotalCoins", "100"},
                       {"text Panels/CompletePanel/Rewards", "100"},
                       {"log-has Completa", "true"},
                       {"log-has \"the level is already completed\"", "true", "a second completion is refused"},
                       {"get int CurrentLevel", "1"}},
                      o));
}

}  // namespace
}  // namespace vt::test
