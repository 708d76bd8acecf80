// Survival waves: sizes, messages, payouts, the break between waves and stray deaths.
#include <gtest/gtest.h>

#include "game/level/my_wave_manager.h"
#include "platform/engine/random.h"
#include "tests/game/level/level_fixture.h"

namespace vt::test {
namespace {

// begin() builds the survival level and notes the set-up time, run_to() moves to a time counted
// from there, and kill() reports deaths. begin() has to come first, since the other two rely on
// what it stores.
class WaveTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The mode must be set before build(), because preparation already depends on it.
        MainMenuController::ModeNo = 6;
    }
    // The survival level: the wave manager sits in SurvivL with its own counter, and
    // sets itself up in the frame after the level start. Returns at set-up time.
    MyWaveManager* begin(std::vector<std::string> prefabs = {"Enemy", "EnemyB"}) {
        build();
        Object* node = world().create_object("WaveManager", survival);
        waves = node->add_component<MyWaveManager>();
        for (const auto& p : prefabs) waves->EnemyPrefab.push_back({p});
        counter = world().create_object("WaveCounter", node);
        // Starts hidden, so that finding it active later shows that the first wave switched it on.
        counter->set_active(false);
        wave_kills = world().create_object("Kills", counter)->add_component<Text>();
        wave_total = world().create_object("Total", counter)->add_component<Text>();
        waves->KillCountEnemyText = wave_kills->handle<Text>();
        waves->TotalEnemyText = wave_total->handle<Text>();
        start();
        world().frame();
        set_up_at = world().time().time;
        return waves;
    }
    // Runs until `t` scaled seconds after the set-up.
    void run_to(double t) {
        while (world().time().time < set_up_at + t - 1e-9) world().frame();
    }
    // Reports deaths to the manager without destroying any enemy objects. Several calls fall
    // within one frame, so a whole wave can be ended at a single moment.
    void kill(int n) {
        for (int i = 0; i < n; ++i) waves->CheckEnemiesStatus();
    }
    int coins() { return keys::TotalCoins.get(0); }
    int count_named(const std::string& name) {
        int n = 0;
        for (Object* o : world().find_all_with_tag("Enemy"))
            if (o->name() == name) ++n;
        return n;
    }

    MyWaveManager* waves = nullptr;
    Object* counter = nullptr;
    Text* wave_kills = nullptr;
    Text* wave_total = nullptr;
    double set_up_at = 0;
};

TEST_F(WaveTest, TheFirstWaveOfThreeStartsFiveSecondsAfterSetUp) {
    begin();
    EXPECT_EQ(MyWaveManager::Instance.get(), waves);
    EXPECT_EQ(wave_kills->text, "0");
    EXPECT_EQ(wave_total->text, "/ 0");
    // This is the size of the coming wave, known from set-up on, while the display still reads "/
    // 0" until the wave starts.
    EXPECT_EQ(waves->totalEnemies, 3);
    EXPECT_EQ(waves->SpawnerNodes.size(), 3u);  // those of the shown variant
    EXPECT_EQ(enemies_spawned(), 0);
    // The margins of 0.02 on both sides of 5 seconds keep the checks off the exact frame in which
    // the timer runs out.
    run_to(4.98);
    EXPECT_EQ(waves->waveNumber, 0);
    run_to(5.02);
    EXPECT_EQ(waves->waveNumber, 1);
    EXPECT_TRUE(dialog->active_self());
    EXPECT_EQ(dialog_text->text, "Wave Number 1");
    EXPECT_EQ(wave_kills->text, "0");
    EXPECT_EQ(wave_total->text, "/ 3");
    EXPECT_TRUE(counter->active_self());
    EXPECT_EQ(enemies_spawned(), 3);
    EXPECT_TRUE(has_event("Wave1"));
    run_to(7.1);
    EXPECT_FALSE(dialog->active_self());
}

TEST_F(WaveTest, AWipedOutWavePaysThenBreaksWithAnAdAndTheNextStartsTwelveSecondsLater) {
    ads_ready();
    begin();
    run_to(5.02);
    kill(2);
    EXPECT_EQ(wave_kills->text, "2");
    EXPECT_EQ(coins(), 0);
    // Taken before the last kill, with no frame in between, so it is also the time of that kill.
    // All the times of the break below count from it.
    const double last_kill = world().time().time - set_up_at;
    kill(1);
    EXPECT_EQ(wave_kills->text, "3");
    // The payment comes with the last death, not per kill, and grows with the wave: 110 for the
    // first and 120 for the second.
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(dialog_text->text, "Wave 1 Ended");
    // The size of the next wave is raised as soon as this one ends: 3, then 4, then 5.
    EXPECT_EQ(waves->totalEnemies, 4);

    // The break in order, in seconds after the last kill: loading screen and cleared counters at
    // 3, the ad at 3.5, loading screen off at 5.5, next wave at 12.
    run_to(last_kill + 2.98);
    EXPECT_FALSE(loading->active_self());
    EXPECT_EQ(wave_kills->text, "3");
    run_to(last_kill + 3.02);
    EXPECT_TRUE(loading->active_self());
    EXPECT_EQ(wave_kills->text, "0");
    EXPECT_EQ(wave_total->text, "/ 0");
    run_to(last_kill + 3.48);
    EXPECT_EQ(interstitials_shown(), 0);
    run_to(last_kill + 3.52);
    EXPECT_EQ(interstitials_shown(), 1);
    run_to(last_kill + 5.48);
    EXPECT_TRUE(loading->active_self());
    run_to(last_kill + 5.52);
    EXPECT_FALSE(loading->active_self());

    run_to(last_kill + 11.98);
    EXPECT_EQ(waves->waveNumber, 1);
    EXPECT_EQ(enemies_spawned(), 3);
    run_to(last_kill + 12.02);
    EXPECT_EQ(waves->waveNumber, 2);
    EXPECT_EQ(dialog_text->text, "Wave Number 2");
    EXPECT_EQ(wave_total->text, "/ 4");
    EXPECT_EQ(enemies_spawned(), 3 + 4);

    kill(4);
    EXPECT_EQ(coins(), 110 + 120);
    EXPECT_EQ(dialog_text->text, "Wave 2 Ended");
    EXPECT_EQ(waves->totalEnemies, 5);
}

TEST_F(WaveTest, AWavePaymentSaturatesTheBalanceInsteadOfWrapping) {
    // 2147483600 + 110 is 63 more than an int can hold, so a plain addition would wrap to a
    // negative balance.
    game_store().set_int("TotalCoins", 2147483600);
    begin();
    run_to(5.02);
    kill(3);
    EXPECT_EQ(coins(), 2147483647);
}

// A death that no wave counted must not end a wave again, pay again or schedule
// another wave.
TEST_F(WaveTest, DeathsOutsideARunningWaveAreNotCounted) {
    begin();
    kill(1);  // before the first wave
    // enemies already reads 3 before any wave has started, so this number alone cannot tell
    // whether a wave is running.
    EXPECT_EQ(waves->enemies, 3);
    EXPECT_EQ(wave_kills->text, "0");
    run_to(5.02);
    kill(3);
    ASSERT_EQ(coins(), 110);
    kill(2);  // the wave has ended: enemies is 0
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(waves->enemies, 0);
    EXPECT_EQ(waves->totalEnemies, 4);
    EXPECT_EQ(wave_kills->text, "3");
    // Wave 2 starts at about 17 seconds and nobody dies in it. Waiting until 35 leaves time for a
    // wave wrongly scheduled by the stray deaths to show up as number 3.
    run_to(5.02 + 30);
    EXPECT_EQ(waves->waveNumber, 2);  // one StartWave only
    EXPECT_EQ(enemies_spawned(), 3 + 4);
}

TEST_F(WaveTest, OnlyTheFirstTwoTemplatesEverAppear) {
    begin({"Enemy", "EnemyB", "Missing"});
    // Node, then template, per enemy; a template draw of 5 is held to the range [0, 2).
    Random::get().script_ints({0, 5, 1, 5, 2, 5});
    run_to(5.02);
    // The draw of 5 is held to index 1, the top of the range, so all three enemies come from the
    // second template.
    EXPECT_EQ(count_named("EnemyB"), 3);
    EXPECT_FALSE(logged("Missing"));
}

TEST_F(WaveTest, ThePauseHoldsTheSchedule) {
    begin();
    world().set_time_scale(0);
    // run_to() would never return here, as it waits for scaled time, which stands still at scale
    // 0. After the pause the full five seconds are still to run.
    run_seconds(10);
    EXPECT_EQ(waves->waveNumber, 0);
    world().set_time_scale(1);
    run_to(5.02);
    EXPECT_EQ(waves->waveNumber, 1);
}

TEST_F(WaveTest, BrokenSceneDataSpawnsWhatItCanAndNeverCrashes) {
    begin({"Enemy"});
    // Node, then template, per enemy: the templates drawn are 1, 0 and 1. Only entry 0 exists, so
    // the second enemy alone appears, and the failure before it does not stop the loop.
    Random::get().script_ints({0, 1, 0, 0, 0, 1});
    run_to(5.02);
    EXPECT_EQ(enemies_spawned(), 1);
    EXPECT_TRUE(logged("MyWaveManager at HUD/Survival/WaveManager: field EnemyPrefab has no entry 1"));
}

}  // namespace
}  // namespace vt::test
