// Level preparation and level start: environment, player spawn, enemy target, spawn
// batches, the chosen gun, music and auto-fire; and what broken scene data falls back to.
#include <gtest/gtest.h>

#include <climits>

#include "platform/engine/random.h"
#include "tests/game/level/level_fixture.h"

namespace vt::test {
namespace {

// Targets that tell their entry apart: entry i holds i + 3.
LevelLayout numbered_targets() {
    LevelLayout s;
    // Twelve entries, two more than a draw may reach: a draw that ran past entry 9 would show up
    // as a target of 13 or 14.
    s.targets = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    return s;
}

class LevelStartTest : public LevelTest {};

TEST_F(LevelStartTest, PreparationShowsTheDrawnVariantAndPlacesThePlayerOnOneOfItsSpawnPoints) {
    // Both draws are used up inside build(), since EnvNumber and the player's position are checked
    // before start(). The script therefore has to be in place first.
    Random::get().script_ints({2, 1});  // variant, then spawn point
    GameController* gc = build();
    EXPECT_EQ(gc->EnvNumber, 2);
    EXPECT_EQ(active_variants(), 1);
    EXPECT_TRUE(envs[2]->active_self());
    EXPECT_EQ(GameController::Instance(), gc);
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    // Spawn point 1 of variant 2: the others' points are inactive and not found.
    ASSERT_EQ(gc->PlayerSpawner.size(), 2u);
    // The x value pins down both draws: 2 * 10 for the variant plus 1 for the spawn point, the
    // same spacing the enemy positions use further down.
    EXPECT_EQ(player->transform().position(), (Vec3{21, 1, -20}));
    EXPECT_NEAR(player->transform().euler().y, 30, 1e-3);
    start();  // the camera looks where the spawn point faces
    EXPECT_NEAR(look->transform().euler().y, 30, 1e-3);
    EXPECT_EQ(screen().resolution(), screen().display());
    EXPECT_TRUE(screen().fullscreen());
}

TEST_F(LevelStartTest, TargetFollowsTheStoredLevel) {
    struct Case {
        const char* name;
        std::optional<int> level;
        int scripted_draw;  // used above level 10 only
        int target;
    };
    // Up to level 10 the entry is level - 1, so level 10 reads entry 9, which holds 12. Above that
    // the scripted draw picks the entry: a draw of 4 gives 4 + 3 = 7, and a draw of 11 is held to
    // entry 9, giving 12 and not 14.
    const Case cases[] = {
        {"absent", std::nullopt, 0, 3},
        {"level 1", 1, 0, 3},
        {"level 10 uses entry 9", 10, 0, 12},
        {"level 11 draws among the first ten", 11, 4, 7},
        {"level 40 draws among the first ten", 40, 0, 3},
        // A draw is never above entry 9, however long the table.
        {"the draw stops at entry 9", 12, 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a level of its own. Otherwise a stored level would reach the next row and
        // enemies_spawned() would add up past 2.
        fresh();
        // The absent row leaves the key unwritten instead of storing a default, because reading an
        // unset key is the case it covers.
        if (c.level) keys::CurrentLevel.set(*c.level);
        // Variant and spawn point take the first two values, so they are pinned to 0 to put the
        // third on the target draw.
        Random::get().script_ints({0, 0, c.scripted_draw});
        build(numbered_targets());
        start();
        EXPECT_EQ(GameController::enemiesActive, c.target);
        EXPECT_EQ(total_text->text, "/" + std::to_string(c.target));
        EXPECT_TRUE(kill_counter->active_self());
        EXPECT_EQ(gc()->EnemykillCount, 0);
        // enemiesActive holds the target, not the number standing: with a target of 12, the start
        // still spawns a batch of two only.
        EXPECT_EQ(enemies_spawned(), 2);
    }
}

TEST_F(LevelStartTest, BatchIsOneEnemyOnlyWhenOneIsStillToKill) {
    // Only a value of exactly 1 gives a single enemy. It is not a test for "at most one": 0 and -3
    // still give two.
    const std::pair<int, int> cases[] = {{1, 1}, {0, 2}, {-3, 2}, {2, 2}, {7, 2}};
    build();
    start();
    for (auto [active, size] : cases) {
        SCOPED_TRACE(active);
        // start() has already spawned a batch and all rows share one world, so the batch size is
        // taken as a difference.
        const int before = enemies_spawned();
        GameController::enemiesActive = active;
        gc()->InstantiateEnemy();
        EXPECT_EQ(enemies_spawned() - before, size);
        // Spawning reads the counter but must not change it, or the next batch would be sized from
        // a wrong value.
        EXPECT_EQ(GameController::enemiesActive, active);
    }
}

TEST_F(LevelStartTest, EachEnemyDrawsItsSpawnPointThenItsTemplate) {
    LevelLayout layout;
    layout.prefabs = {"Enemy", "EnemyB"};
    build(layout);
    start();
    // The batch from start() carries the same tag and would end up in the search below. It is
    // destroyed and a frame is run, so that only the new pair is found.
    for (Object* e : world().find_all_with_tag("Enemy")) world().destroy(e);
    world().frame();
    // Read in pairs: point 2 with template 1, then point 0 with template 0. If both points were
    // drawn before both templates, the same script would give points 2 and 1 and two plain "Enemy"
    // objects.
    Random::get().script_ints({2, 1, 0, 0});
    gc()->InstantiateEnemy();
    auto made = world().find_all_with_tag("Enemy");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name(), "EnemyB");
    // Point i of a variant stands at x = variant * 10 + i, so the + 2 proves point 2. The variant
    // is not scripted here, hence the read of EnvNumber.
    EXPECT_EQ(made[0]->transform().position(), (Vec3{gc()->EnvNumber * 10.0f + 2, 0, 20}));
    EXPECT_EQ(made[1]->name(), "Enemy");
    EXPECT_EQ(made[1]->transform().position(), (Vec3{gc()->EnvNumber * 10.0f, 0, 20}));
}

TEST_F(LevelStartTest, EnemiesLeftCarriesOverFromThePreviousLevel) {
    // Static state, set before build() so that both preparation and start get the chance to
    // overwrite it; neither may.
    GameController::enemiesLeft = 1;
    build();
    start();
    EXPECT_EQ(GameController::enemiesLeft, 1);
}

TEST_F(LevelStartTest, SurvivalShowsTheFirstVariantAndLeavesEnemiesToTheWaves) {
    MainMenuController::ModeNo = 6;
    // A marker value: outside survival the start replaces this counter with a target from the
    // table, so finding 42 afterwards shows that this step was not taken.
    GameController::enemiesActive = 42;
    keys::GunID.set(2);
    // Every draw on offer is 2, so seeing variant 0 shows that survival does not take its variant
    // from a draw.
    Random::get().script_ints({2, 2, 2});
    build();
    start();
    EXPECT_TRUE(envs[0]->active_self());
    EXPECT_EQ(active_variants(), 1);
    EXPECT_TRUE(survival->active_self());
    EXPECT_FALSE(kill_counter->active_self());
    EXPECT_EQ(total_text->text, "");
    EXPECT_EQ(enemies_spawned(), 0);
    EXPECT_EQ(GameController::enemiesActive, 42);
    run_seconds(0.5);
    // The stored gun applies in survival too: gun 2 is weapon 2 + 3 = 5. The half second before
    // this check lets the weapon switch finish.
    EXPECT_EQ(weapons->current_weapon, 5);
}

TEST_F(LevelStartTest, OutsideSurvivalTheSurvivalContentStaysOff) {
    build();
    start();
    EXPECT_FALSE(survival->active_self());
}

// The weapon is gun + 3, so guns 0 to 13 give weapons 3 to 16 and 14 is the first one out of
// range. The largest int is among the rows because adding 3 to it would overflow; it has to be
// turned down like 14.
TEST_F(LevelStartTest, ChosenGunIsKitWeaponThreeOn) {
    struct Case {
        std::optional<int> gun;
        int weapon;  // -1: out of range, the scene's weapon stays
    };
    // A stored gun below 0 is read as gun 0.
    const Case cases[] = {{std::nullopt, 3}, {4, 7}, {13, 16}, {14, -1}, {-1, 3}, {2147483647, -1}};
    for (const Case& c : cases) {
        // -100 only labels the absent row in a failure message. It is not one of the stored
        // values, while -1 is.
        SCOPED_TRACE(c.gun.value_or(-100));
        fresh();
        if (c.gun) game_store().set_int("GunID", *c.gun);
        build();
        start();
        run_seconds(0.5);
        if (c.weapon >= 0) {
            EXPECT_EQ(weapons->current_weapon, c.weapon);
        } else {
            EXPECT_EQ(weapons->current_weapon, 0);
            EXPECT_TRUE(logged("GameController at GamePlay: stored GunID"));
        }
    }
}

TEST_F(LevelStartTest, MusicAndAutoFireSettingsApplyAtStart) {
    struct Case {
        std::optional<std::string> music, autofire;
        float volume;
        bool autofire_on;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1, true},
        {"True", "True", 1, true},
        {"False", "False", 0, false},
        {"true", "yes", 0, false},  // only the exact text "True" is on
    };
    for (const Case& c : cases) {
        fresh();
        // 0.5 is neither of the expected volumes and the flag starts opposite to its expected
        // value, so the checks hold only if start() writes both.
        AudioListener::set_volume(0.5f);
        GameController::autofireflag = !c.autofire_on;
        if (c.music) keys::Music.set(*c.music);
        if (c.autofire) keys::AutoFire.set(*c.autofire);
        build();
        // Placed between build() and start() so that the sprite, like the flag, starts in the
        // wrong state and has to be switched.
        autofire_sprite->set_active(!c.autofire_on);
        start();
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume);
        EXPECT_EQ(GameController::autofireflag, c.autofire_on);
        EXPECT_EQ(autofire_sprite->active_self(), c.autofire_on);
    }
}

// --- scene data outside the limits: an error line and a playable fallback

TEST_F(LevelStartTest, TargetTableShorterThanTheLevelUsesItsLastEntry) {
    LevelLayout layout;
    layout.targets = {3, 4, 5};
    keys::CurrentLevel.set(5);
    build(layout);
    start();
    // The expected 5 is the last table entry, not the level: level 5 asks for entry 4, the table
    // ends at entry 2, and entry 2 holds 5.
    EXPECT_EQ(GameController::enemiesActive, 5);
    EXPECT_TRUE(logged("GameController at GamePlay: NumberofEnemys has no entry 4 (3 entries) for level 5"));
}

TEST_F(LevelStartTest, TargetTableShorterThanTenDrawsAmongItsEntriesAboveLevelTen) {
    LevelLayout layout;
    layout.targets = {3, 4, 5};
    keys::CurrentLevel.set(12);
    // The third value is the target draw. With three entries the draw range shrinks to the table,
    // so 7 is held to entry 2, which holds 5.
    Random::get().script_ints({0, 0, 7});
    build(layout);
    start();
    EXPECT_EQ(GameController::enemiesActive, 5);
    EXPECT_TRUE(logged("GameController at GamePlay: NumberofEnemys has 3 entries, fewer than 10"));
}

TEST_F(LevelStartTest, EmptyTargetTableGivesATargetOfOne) {
    LevelLayout layout;
    layout.targets = {};
    build(layout);
    start();
    EXPECT_EQ(GameController::enemiesActive, 1);
    EXPECT_EQ(total_text->text, "/1");
    // The fallback target of 1 also decides the first batch: one enemy still to kill means one
    // spawned, not two.
    EXPECT_EQ(enemies_spawned(), 1);
    EXPECT_TRUE(logged("GameController at GamePlay: NumberofEnemys is empty"));
}

TEST_F(LevelStartTest, StoredLevelBelowOnePlaysLevelOne) {
    // INT_MIN is included because level - 1 would overflow if it were worked out before the level
    // is raised to 1. All three values end at entry 0, which holds 3.
    for (int level : {0, -3, INT_MIN}) {
        SCOPED_TRACE(level);
        fresh();
        game_store().set_int("CurrentLevel", level);
        build(numbered_targets());
        start();
        EXPECT_EQ(GameController::enemiesActive, 3);
        EXPECT_TRUE(logged("stored \"CurrentLevel\" holds " + std::to_string(level) + ", outside 1 to 1000000; read as 1"));
    }
}

TEST_F(LevelStartTest, MissingVariantsSpawnPointsOrTemplatesAreLoggedAndSkipped) {
    struct Case {
        const char* name;
        LevelLayout layout;
        const char* error;
    };
    LevelLayout no_env;
    no_env.variants = 0;
    LevelLayout no_player_spawn;
    no_player_spawn.player_spawns = 0;
    LevelLayout no_enemy_spawn;
    no_enemy_spawn.enemy_spawns = 0;
    LevelLayout no_prefab;
    no_prefab.prefabs = {};
    LevelLayout unnamed_prefab;
    unnamed_prefab.prefabs = {""};
    const Case cases[] = {
        {"no variants", no_env, "GameController at GamePlay: Env is empty"},
        {"no player spawn", no_player_spawn, "GameController at GamePlay: no object tagged \"PlayerSpawner\""},
        {"no enemy spawn", no_enemy_spawn, "GameController at GamePlay: EnemySpawner is empty"},
        {"no templates", no_prefab, "GameController at GamePlay: EnemyPrefab is empty"},
        {"unnamed template", unnamed_prefab, "GameController at GamePlay: field EnemyPrefab entry 0 names no template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // One piece of scene data is broken per row. The whole path through build(), start() and
        // half a second of play still runs, so an error may cost its own step but not the steps
        // after it.
        build(c.layout);
        start();
        run_seconds(0.5);
        EXPECT_TRUE(logged(c.error));
        EXPECT_EQ(GameController::enemiesActive, 3);  // the counters are still set
        EXPECT_FLOAT_EQ(world().time_scale(), 1);
    }
}

}  // namespace
}  // namespace vt::test
