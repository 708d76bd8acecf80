// How a level ends: the unlock table, the completion steps and reward, completing once,
// completion that outlives the enemy that started it, failure, and the Next button.
#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.h"

namespace vt::test {
namespace {

// A component to start routines on, standing for a dying enemy or the player.
class Host : public Component {};

// Tests start the completion on a throwaway host because the routine runs on whatever component is
// passed to complete_on, while the state it changes belongs to the controller.
class LevelCompletionTest : public LevelTest {
protected:
    // A started level and an enemy-like host to start the completion on.
    Host* enemy() {
        Object* e = world().create_object("DyingEnemy");
        return e->add_component<Host>();
    }
    // The routine runs its first steps inside start_routine, so level_completed() can be checked
    // right after this call, with no frame in between.
    void complete_on(Component& c) { c.start_routine(gc()->CompleteLevel()); }
    // Completion takes 2.5 s of scaled time, then 3 s of real time.
    void run_completion() { run_seconds(5.6); }
};

// Unlocking happens at completion and moves both keys up by one; Next then has nothing left to
// advance. With 3 unlocked and 3 current, completion gives 4 and 4, and Next stays at 4. Replaying
// level 2 with 5 unlocked changes neither key at completion, so it is Next that moves the current
// level to 3.
TEST_F(LevelCompletionTest, ProgressionOfTheLevelSelectionFlow) {
    struct Case {
        const char* name;
        int unlocked, current;
        int unlocked_after, current_after;  // after completion
        int next_level;                     // "CurrentLevel" after Next
        // True when completion itself advances the keys. Next writes its own log line in exactly
        // the opposite cases, which is why the later check negates this flag.
        bool unlock_line;
    };
    const Case cases[] = {
        {"newest level", 3, 3, 4, 4, 4, true},
        {"older level", 5, 2, 5, 2, 3, false},
        {"one above the unlocked", 3, 4, 4, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        keys::UnlockedLevels.set(c.unlocked);
        keys::CurrentLevel.set(c.current);
        build();
        start();
        // Called directly instead of through CompleteLevel, so the keys are checked without the
        // banner and ad waits.
        gc()->LevelCompleteSummer();
        // The event carries the number of the level just played, not the one the key moves on to.
        EXPECT_TRUE(has_event("CompleteLevel" + std::to_string(c.current)));
        EXPECT_EQ(keys::UnlockedLevels.get(0), c.unlocked_after);
        EXPECT_EQ(keys::CurrentLevel.get(0), c.current_after);
        EXPECT_EQ(logged("Completed Level If new level Unlockingg   " + std::to_string(c.current_after)),
                  c.unlock_line);
        gc()->OnNext();
        EXPECT_EQ(keys::CurrentLevel.get(0), c.next_level);
        EXPECT_EQ(logged("Completed Level Next    " + std::to_string(c.next_level)), !c.unlock_line);
        EXPECT_EQ(keys::Action.get(""), "Next");
        EXPECT_TRUE(loading->active_self());
        EXPECT_FLOAT_EQ(world().time_scale(), 1);
        // The level scene comes up after a wait behind the loading screen, so the scene name is
        // checked after 2.6 s and not straight after Next.
        run_seconds(2.6);
        EXPECT_EQ(world().active_scene(), "GamePlay");
    }
}

TEST_F(LevelCompletionTest, AbsentKeysCountAsZero) {
    build();
    start();
    gc()->LevelCompleteSummer();
    EXPECT_TRUE(has_event("CompleteLevel0"));
    // Reading with -1 as the fallback tells a stored 1 from a key that was never written. Both
    // absent keys count as 0, which makes level 0 the newest one, so each goes up to 1.
    EXPECT_EQ(keys::UnlockedLevels.get(-1), 1);
    EXPECT_EQ(keys::CurrentLevel.get(-1), 1);
}

TEST_F(LevelCompletionTest, CompletionStepsAndTheirWaits) {
    keys::LevelNo.set(2);
    keys::TotalCoins.set(40);
    build();
    start();
    ads_ready();
    Host* e = enemy();
    complete_on(*e);
    // The completed flag is set at once, but the banner waits about half a second.
    EXPECT_TRUE(gc()->level_completed());
    EXPECT_FALSE(banner->active_self());
    run_seconds(0.52);
    EXPECT_TRUE(banner->active_self());
    // 0.52 + 1.96 = 2.48 s, just short of the 2.5 s at which the banner gives way to the loading
    // screen.
    run_seconds(1.96);
    EXPECT_TRUE(banner->active_self());
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    run_seconds(0.04);  // 2.5 s of scaled time
    EXPECT_FALSE(banner->active_self());
    EXPECT_TRUE(loading->active_self());
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
    // Stopping time does not mute the game. The sound goes off half a second later, together with
    // the interstitial.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    run_seconds(0.52);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(interstitials_shown(), 1);
    run_seconds(2.4);
    EXPECT_FALSE(complete_panel->active_self());
    // The coins are paid when the panel opens and not before: at about 5.44 s the balance is still
    // the 40 stored at the start.
    EXPECT_EQ(keys::TotalCoins.get(0), 40);
    run_seconds(0.1);
    EXPECT_TRUE(complete_panel->active_self());
    EXPECT_FALSE(loading->active_self());
    // Level 2 takes the second reward entry, 150, and 40 + 150 gives the 190 coins checked next.
    EXPECT_EQ(rewards_text->text, "150");
    EXPECT_EQ(keys::TotalCoins.get(0), 190);
    // The panel is shown on a stopped, silent game; its buttons restore both.
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(LevelCompletionTest, RewardFollowsTheChosenLevelOfTheCurrentMap) {
    struct Case {
        int mode;
        const char* key;  // nullptr: the mode has no reward key
        std::optional<int> chosen;
        std::string shown;  // RewardsText afterwards
        int coins;
    };
    // Chosen levels count from 1, so level 12 takes the last entry, 800. In the rows without a
    // reward key the text stays "0", which is also what the fixture puts there at the start; the
    // coin balance is the stronger check for them.
    const Case cases[] = {
        {0, "LevelNo", 1, "100", 100},
        {1, "LevelNoMap2", 12, "800", 800},
        {2, "LevelNoMap3", 4, "250", 250},
        {3, "LevelNoMap4", 5, "300", 300},
        {4, "LevelNoMap5", 2, "150", 150},
        {2, "LevelNoMap3", std::nullopt, "100", 100},  // no chosen level: entry 0
        {6, nullptr, std::nullopt, "0", 0},
        {5, nullptr, std::nullopt, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.key ? c.key : "none"));
        fresh();
        MainMenuController::ModeNo = c.mode;
        keys::TotalCoins.set(0);
        // Another map's choice must not count.
        keys::LevelNo.set(c.mode == 0 ? c.chosen.value_or(1) : 7);
        // Written by raw key name so that the table ties each mode to its key. A mode that read
        // "LevelNo" by mistake would find 7 and pay 400, an amount no row expects.
        if (c.key && c.chosen) game_store().set_int(c.key, *c.chosen);
        build();
        start();
        complete_on(*enemy());
        run_completion();
        EXPECT_TRUE(complete_panel->active_self());
        EXPECT_EQ(rewards_text->text, c.shown);
        EXPECT_EQ(keys::TotalCoins.get(0), c.coins);
    }
}

// Both ends of a chosen level out of range pay the nearest level: a completed level always
// pays something.
TEST_F(LevelCompletionTest, ChosenLevelOutsideTheRewardListPaysTheNearestLevel) {
    struct Case {
        int chosen;
        const char* reward;  // shown and added to the 25 coins held
        const char* error;
    };
    // The two ends are caught in different places: a number past the list when the reward is
    // picked, a number below 1 when the stored key is read.
    const Case cases[] = {{13, "800", "GameController at GamePlay: stored LevelNo 13 is beyond the 12 Reward entries; level 12's reward is paid"},
                          {12, "800", ""},
                          {0, "100", "stored \"LevelNo\" holds 0, outside 1 to 1000000; read as 1"},
                          {-2, "100", "stored \"LevelNo\" holds -2, outside 1 to 1000000; read as 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fresh();
        // Stored by name and not through keys::LevelNo, so the out-of-range number is in place
        // when the controller reads it.
        game_store().set_int("LevelNo", c.chosen);
        keys::TotalCoins.set(25);
        build();
        start();
        complete_on(*enemy());
        run_completion();
        EXPECT_TRUE(complete_panel->active_self());
        EXPECT_EQ(rewards_text->text, c.reward);
        EXPECT_EQ(keys::TotalCoins.get(0), 25 + std::stoi(c.reward));
        // An empty text means the row makes no claim about the log; it does not assert that
        // nothing was written.
        if (*c.error) {
            EXPECT_TRUE(logged(c.error));
        }
    }
}

// Three completions are started, each on its own host: one at the start, one 0.2 s into the first,
// one after the panel is open. The guard therefore has to live in the controller. A second pass
// would show as level 5 or as more than 100 coins.
TEST_F(LevelCompletionTest, LevelCompletesOnce) {
    keys::UnlockedLevels.set(3);
    keys::CurrentLevel.set(3);
    keys::LevelNo.set(1);
    build();
    start();
    complete_on(*enemy());
    run_seconds(0.2);
    complete_on(*enemy());  // a second last death within half a second
    run_completion();
    complete_on(*enemy());  // a surplus enemy dying after the target was reached
    run_completion();
    EXPECT_EQ(keys::UnlockedLevels.get(0), 4);
    EXPECT_EQ(keys::CurrentLevel.get(0), 4);
    EXPECT_EQ(keys::TotalCoins.get(0), 100);
    // Counts by prefix, since a repeated completion would report the advanced level as
    // "CompleteLevel4" and a search for the exact first name would miss it.
    int completions = 0;
    for (const auto& e : stats->recorded())
        if (e.rfind("CompleteLevel", 0) == 0) ++completions;
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(complete_panel->active_self());
}

TEST_F(LevelCompletionTest, CompletionReachesThePanelWhateverHappensToTheEnemy) {
    struct Case {
        const char* name;
        std::function<void(Object&)> fate;
    };
    const Case cases[] = {
        {"destroyed at once", [](Object& o) { o.world().destroy(&o); }},
        {"deactivated", [](Object& o) { o.set_active(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        keys::LevelNo.set(3);
        build();
        start();
        Host* e = enemy();
        complete_on(*e);
        // The host is lost right after the first steps, with every wait still ahead. A routine
        // that ended with its host would never reach the panel or pay level 3's 200 coins.
        c.fate(e->object());
        run_completion();
        EXPECT_TRUE(complete_panel->active_self());
        EXPECT_EQ(keys::TotalCoins.get(0), 200);
    }
}

TEST_F(LevelCompletionTest, PlayerDeathFailsTheLevelOnThePlayersComponent) {
    build();
    start();
    ads_ready();
    kit_player->apply_damage(1000);
    // Failure has no banner stage: time stops at once, so the 3 s that follow are real time.
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
    EXPECT_EQ(events(), std::vector<std::string>{"LevelFailed0"});
    EXPECT_TRUE(loading->active_self());
    run_seconds(0.52);
    EXPECT_EQ(interstitials_shown(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    run_seconds(2.4);
    EXPECT_FALSE(failed_panel->active_self());
    // The player stays active until the panel opens at about 3 s; the failure routine runs on the
    // player's own component during that wait.
    EXPECT_TRUE(player->active_self());
    run_seconds(0.1);
    EXPECT_TRUE(failed_panel->active_self());
    EXPECT_FALSE(loading->active_self());
    EXPECT_FALSE(player->active_self());
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
}

TEST_F(LevelCompletionTest, FailureEventCarriesTheSelectedMission) {
    // Set before build(), like the mode, so the level starts with the mission already selected.
    Constants::selectedLevel = 7;
    MainMenuController::ModeNo = 2;  // a map-flow level still reports the mission number
    build();
    start();
    // An unrelated object serves as host, which shows that failure does not depend on the player's
    // component.
    Host* h = world().create_object("Other")->add_component<Host>();
    h->start_routine(gc()->FailedLevel());
    EXPECT_EQ(events(), std::vector<std::string>{"LevelFailed7"});
    run_seconds(3.1);
    EXPECT_TRUE(failed_panel->active_self());
}

TEST_F(LevelCompletionTest, CompletionAndFailureInOneLevelEachOpenTheirPanel) {
    keys::LevelNo.set(1);
    build();
    start();
    complete_on(*enemy());
    // At 3 s the completion is half a second into its 3 s real-time step. The death then starts a
    // second sequence beside it: the completion ends near 5.5 s, the failure near 6 s, and the
    // checks run at 6.1 s.
    run_seconds(3);  // time already stands still for the completion's ad step
    kit_player->apply_damage(1000);
    run_seconds(3.1);
    EXPECT_TRUE(complete_panel->active_self());
    EXPECT_TRUE(failed_panel->active_self());
}

}  // namespace
}  // namespace vt::test
