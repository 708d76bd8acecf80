/*
 * Drives the kit's enemies through simulated time, from seeing the player to the removal of the
 * body. The behaviour tests load a small level, run frames and read the AI's state together with
 * its agent, animator and attack, which should agree. Other tests build bare objects to check
 * spawning, registration, body removal, the console commands and weapon pickups. Time matters
 * throughout: many checks hold only after enough frames have run, and objects that may be
 * destroyed meanwhile are watched through handles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/console_ops.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/enemy_spawner.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/remove_body.h"
#include "platform/kit/weapon_pickup.h"
#include "tests/platform/kit/kit_fixture.h"
#include "tests/support/test_types.h"

namespace vt::test {

// Exposes the receiver and its hp to reflection. The level's enemy carries this component, and the
// dead-enemy test below sets its hp.
VT_COMPONENT(TestReceiver) { VT_FIELD(hp); }
VT_TEST_REGISTER(TestReceiver);

namespace {

class EnemyTest : public KitTest {
protected:
    // Finds the enemy of the loaded level, so a test must load its scene before calling this.
    EnemyAI* enemy() { return world().find_component<EnemyAI>(); }
};

TEST_F(EnemyTest, SeesWalksToAndShootsAStandingPlayer) {
    ASSERT_TRUE(world().load_scene_now("TestLevel"));
    KitPlayer* player = KitPlayer::instance();
    EnemyAI* ai = enemy();
    ASSERT_TRUE(player && ai);
    EXPECT_TRUE(EnemyRegistry::instance()->contains(*ai));
    EXPECT_EQ(ai->limb_colliders.size(), 2u);

    run_seconds(1);
    EXPECT_EQ(ai->state(), EnemyAI::State::Chase);
    EXPECT_TRUE(ai->hunting_player);
    EXPECT_EQ(ai->target.get(), &player->object());
    // It starts at z = 25 with the player towards -z, so below 24 means that it has covered more
    // than one unit.
    EXPECT_LT(ai->transform().position().z, 24.0f);
    EXPECT_EQ(ai->animator->state, "walk");

    run_seconds(6);
    EXPECT_EQ(ai->state(), EnemyAI::State::Attack);
    float z = ai->transform().position().z;
    EXPECT_GT(z, 13.5f);  // stopped at its attack range, not on top of the player
    EXPECT_LT(z, 15.5f);
    EXPECT_NEAR(ai->transform().position().y, 0, 0.05f);  // on the floor
    EXPECT_GT(ai->attack->shots_fired, 3);
    EXPECT_GT(ai->attack->hits, 0);
    // Each hit costs 5 of the player's 100 points. Health is tied to the hits and not to the shots
    // fired, since a shot may miss.
    EXPECT_FLOAT_EQ(player->hit_points, 100 - 5.0f * static_cast<float>(ai->attack->hits));
    EXPECT_GT(sounds_at_point("enemy_shot"), 3);
}

TEST_F(EnemyTest, AnAlertedEnemyGoesAroundAWallToShoot) {
    ASSERT_TRUE(world().load_scene_now("WallLevel"));
    KitPlayer* player = KitPlayer::instance();
    EnemyAI* ai = enemy();
    run_seconds(2);
    EXPECT_EQ(ai->state(), EnemyAI::State::Idle);  // the wall hides the player
    // What the game's damage component does to an enemy the player hurt.
    ai->target = player->object().handle();
    // A quarter of 1.8, so 0.45.
    ai->target_eye_height = 1.8f * 0.25f;
    ai->damaged = true;
    ai->attacked_by_player = true;
    float widest = 0;
    // Stops at the first hit, and after 60 * 12 = 720 frames at the latest, so an enemy that gets
    // stuck fails the checks below instead of hanging the test.
    for (int i = 0; i < 60 * 12 && ai->attack->hits == 0; ++i) {
        world().frame();
        widest = std::max(widest, std::fabs(ai->transform().position().x));
        Vec3 p = ai->transform().position();
        // Checked on every frame, because a look at the final position alone would not reveal a
        // path straight through the wall.
        ASSERT_FALSE(std::fabs(p.x) < 4 && p.z > 11.1f && p.z < 12.9f) << "walked through the wall";
    }
    EXPECT_GT(ai->attack->hits, 0);
    // The wall's blocked zone reaches to 4 on either side, so the enemy must have gone past one of
    // its ends.
    EXPECT_GT(widest, 4.0f);
    EXPECT_LT(player->hit_points, 100);
}

TEST_F(EnemyTest, TheGamesStopsEndThinkingMovingAndShooting) {
    ASSERT_TRUE(world().load_scene_now("TestLevel"));
    EnemyAI* ai = enemy();
    run_seconds(1);
    // Without this, the unchanged position below would prove nothing.
    ASSERT_TRUE(ai->nav_agent->moving());
    // The plain death: the agent stops and the AI's routines end; both stay enabled.
    ai->nav_agent->stop();
    // Stopping the agent ends only the current walk; the routines have to end too, or the AI could
    // send it off again.
    ai->stop_all_routines();
    Vec3 at = ai->transform().position();
    run_seconds(3);
    EXPECT_EQ(ai->transform().position(), at);
    EXPECT_EQ(ai->attack->shots_fired, 0);

    // The ragdoll death: the attack is disabled with its flash hidden.
    ai->attack->muzzle_flash->visible = true;
    ai->attack->set_enabled(false);
    EXPECT_FALSE(ai->attack->muzzle_flash->visible);
    ai->set_enabled(false);
    ai->set_enabled(true);  // re-enabled: thinking again, but it cannot shoot
    run_seconds(6);
    EXPECT_EQ(ai->attack->shots_fired, 0);
    // Reaching Attack shows that the AI is thinking again, so the zero shots are due to the
    // disabled attack alone.
    EXPECT_EQ(ai->state(), EnemyAI::State::Attack);
}

TEST_F(EnemyTest, ADeadEnemyThinksNoMore) {
    ASSERT_TRUE(world().load_scene_now("TestLevel"));
    EnemyAI* ai = enemy();
    run_seconds(1);
    // Nothing else tells the AI of the death: it has to notice the zero hit points itself, drop to
    // Idle and halt its agent.
    ai->object().get_component<TestReceiver>()->hp = 0;
    run_seconds(0.5);
    EXPECT_EQ(ai->state(), EnemyAI::State::Idle);
    EXPECT_FALSE(ai->nav_agent->moving());
    run_seconds(5);
    EXPECT_EQ(ai->attack->shots_fired, 0);
}

TEST_F(EnemyTest, ReportsThePlayerBehindItAtCloseRange) {
    ASSERT_TRUE(world().load_scene_now("TestLevel"));
    EnemyAI* ai = enemy();
    // Disabled so that it keeps its place and facing; on_frame is then called by hand for each
    // case.
    ai->set_enabled(false);
    KitPlayer* player = KitPlayer::instance();
    struct Case {
        Vec3 player_at;  // the enemy stands at (0, 0, 25) facing -z
        bool behind;
    };
    // Facing -z, the enemy has z = 27 two units behind it and z = 23 in front. z = 29 is behind
    // but four units off, which is too far, and x = 2 is beside it.
    for (Case c : {Case{{0, 0.91f, 27}, true}, Case{{0, 0.91f, 23}, false}, Case{{0, 0.91f, 29}, false},
                   Case{{2, 0.91f, 25}, false}}) {
        SCOPED_TRACE(c.player_at.z);
        player->transform().set_position(c.player_at);
        ai->on_frame();
        EXPECT_EQ(ai->player_is_behind, c.behind);
    }
}

TEST_F(EnemyTest, SpawnerAndRegistryTrackTheirEnemies) {
    Object* reg = world().create_object("Registry");
    auto* registry = reg->add_component<EnemyRegistry>();
    Object* point = world().create_object("Spawn");
    point->transform().set_position({5, 0, 5});
    auto* spawner = point->add_component<EnemySpawner>();
    spawner->enemy_template = {"Enemy"};
    EnemyAI* a = spawner->spawn();
    EnemyAI* b = spawner->spawn();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->was_spawned);
    EXPECT_EQ(a->spawner.get(), spawner);
    EXPECT_EQ(a->transform().position(), (Vec3{5, 0, 5}));
    EXPECT_EQ(registry->count(), 2);
    EXPECT_EQ(spawner->spawned().size(), 2u);

    registry->unregister(*a);  // what the game does at death
    spawner->unregister(*a);
    EXPECT_FALSE(registry->contains(*a));
    EXPECT_EQ(spawner->spawned().size(), 1u);
    // Unlike the first enemy, this one is not unregistered by hand: registry and spawner must both
    // drop it once the destruction has taken effect.
    world().destroy(&b->object());
    world().frame();
    EXPECT_EQ(registry->count(), 0);
    EXPECT_TRUE(spawner->spawned().empty());

    // A spawner without a template returns null and logs the object's name, so the level's author
    // can find it.
    spawner->enemy_template = {};
    EXPECT_EQ(spawner->spawn(), nullptr);
    EXPECT_TRUE(logged("EnemySpawner at Spawn: enemy_template is empty"));
}

TEST_F(EnemyTest, BodyRemovalWaitsItsStayTimeAndASecondMoreWithoutEnemies) {
    struct Case {
        bool hook;
        int total;
        double gone_after;  // seconds after enabling
    };
    // The stay time is 3 seconds. With no hook, or with a total of 0, a second is added and the
    // body goes at 4; with 7 enemies it goes at 3.
    for (Case c : {Case{false, 0, 4}, Case{true, 0, 4}, Case{true, 7, 3}}) {
        SCOPED_TRACE(testing::Message() << c.hook << "/" << c.total);
        kit_hooks().total_enemies = c.hook ? std::function<int()>([&c] { return c.total; }) : nullptr;
        Object* body = world().create_object("Body");
        auto* rb = body->add_component<RemoveBody>();
        rb->set_enabled(false);
        run_seconds(5);  // disabled: no counting
        rb->set_enabled(true);
        rb->stay_time = 3;  // the game enables, then sets the time
        // A handle gives null once the object is destroyed, whereas the raw pointer must not be
        // used after that.
        Handle<Object> h = body->handle();
        // The two checks fall 0.05 seconds before and after the expected moment.
        run_seconds(c.gone_after - 0.05);
        EXPECT_TRUE(h.get()) << "removed too early";
        run_seconds(0.1);
        EXPECT_FALSE(h.get()) << "not removed in time";
    }
}

TEST_F(EnemyTest, BodyRemovalHoldsWhileTimeStands) {
    Object* body = world().create_object("Body");
    body->add_component<RemoveBody>()->stay_time = 1;
    // The stay time counts in scaled time, so five seconds of frames at scale 0 do not use up its
    // one second.
    world().set_time_scale(0);
    run_seconds(5);
    EXPECT_FALSE(body->destroyed());
}

TEST_F(EnemyTest, ConsoleCountsAndKillsLivingEnemiesOldestFirst) {
    KitPlayer* player = make_player();
    std::vector<TestReceiver*> rs;
    for (int i = 0; i < 4; ++i) {
        Object* e = world().create_object("E" + std::to_string(i));
        rs.push_back(e->add_component<TestReceiver>());
        // Hit points of 10, 20, 30 and 40, so each receiver's killing damage can be told apart.
        rs.back()->hp = 10.0f * static_cast<float>(i + 1);
    }
    rs[1]->hp = 0;  // already dead
    world().frame();
    EXPECT_EQ(living_enemy_count(world()), 3);
    // E0 and E2 die: the dead E1 is passed over and does not use up one of the two kills.
    EXPECT_EQ(kill_enemies(world(), 2), 2);
    EXPECT_LE(rs[0]->hp, 0);
    EXPECT_LE(rs[2]->hp, 0);
    EXPECT_GT(rs[3]->hp, 0);
    ASSERT_EQ(rs[2]->hits.size(), 1u);
    // One more than the 30 points E2 had left.
    EXPECT_FLOAT_EQ(rs[2]->hits[0].damage, 31);
    EXPECT_TRUE(rs[2]->hits[0].by_player);
    EXPECT_EQ(rs[2]->hits[0].attacker.get(), &player->object());
    EXPECT_TRUE(rs[1]->hits.empty());
    EXPECT_EQ(living_enemy_count(world()), 1);
    // The result is the number really killed, not the number asked for: one is left, then none.
    EXPECT_EQ(kill_enemies(world(), 5), 1);
    EXPECT_EQ(kill_enemies(world(), 1), 0);
    EXPECT_EQ(living_enemy_count(world()), 0);
}

TEST_F(EnemyTest, WalkingIntoAWeaponPickupSelectsItsWeapon) {
    ASSERT_TRUE(world().load_scene_now("TestLevel"));
    enemy()->set_enabled(false);
    KitPlayer* player = KitPlayer::instance();
    Object* item = box("GunItem", {0, 0.5f, 3}, {0.5f, 0.5f, 0.5f});
    // As a trigger, the box reports the player's touch instead of blocking the way.
    item->get_component<BoxCollider>()->is_trigger = true;
    auto* pickup = item->add_component<WeaponPickup>();
    pickup->weapon_index = 1;
    Handle<Object> h = item->handle();
    world().input().set_axis("Vertical", 1);
    run_seconds(1.5);
    EXPECT_FALSE(h.get());
    // Leaves time for the change of weapon to finish after the pickup has gone.
    run_seconds(0.5);
    EXPECT_EQ(player->player_weapons()->current_weapon, 1);
    EXPECT_TRUE(player->object().find_path("Camera/Weapons/Rifle")->active_self());
}

TEST_F(EnemyTest, AnUntakenPickupGoesAfterItsRemovalTime) {
    Object* item = world().create_object("Dropped");
    auto* pickup = item->add_component<WeaponPickup>();
    pickup->start_removal(2);
    Handle<Object> h = item->handle();
    run_seconds(1.9);
    EXPECT_TRUE(h.get());
    // 2 - 1.9 leaves 0.1; the tolerance of 0.02 allows for about one frame of rounding.
    EXPECT_NEAR(pickup->removal_left(), 0.1f, 0.02f);
    run_seconds(0.2);
    EXPECT_FALSE(h.get());
}

}  // namespace
}  // namespace vt::test
