#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/nav_agent.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class SensesTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        world().create_object("Registry")->add_component<EnemyRegistry>();
        // The player at the origin, turned to look along -z: its shots go nowhere near
        // the enemies, which stand along +z and look further along +z.
        player = make_player();
        player->transform().set_euler({0, 180, 0});
    }
    EnemyAI* enemy_at(Vec3 pos, const std::string& name = "Enemy") {
        Object* o = world().create_object(name);
        o->transform().set_position(pos);
        o->add_component<TestReceiver>();
        o->add_component<Animator>();
        o->add_component<NavAgent>()->stopping_distance = 0.5f;
        auto* ai = o->add_component<EnemyAI>();
        ai->attack_range = 0;  // these enemies walk, never stop to shoot
        return ai;
    }
    KitPlayer* player = nullptr;
};

TEST_F(SensesTest, ShotsAreHeardWithinRangeAndHalfAsFarThroughWalls) {
    struct Case {
        const char* what;
        float z;        // the enemy's distance, straight behind the player's back
        bool wall;      // a wall between at z = 3
        float range;    // its hearing range
        bool heard;
    };
    const Case cases[] = {
        {"open, within range", 20, false, 25, true},
        {"open, beyond range", 27, false, 25, false},
        {"through a wall, within half", 11, true, 25, true},
        {"through a wall, beyond half", 14, true, 25, false},
        {"deaf", 5, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* wall = c.wall ? box("Wall", {0, 2, 3}, {10, 4, 0.5f}) : nullptr;
        EnemyAI* ai = enemy_at({0, 0, c.z});
        ai->hearing_range = c.range;
        world().frame();
        world().frame();
        ASSERT_FALSE(ai->hunting_player);  // it looks away and cannot see the player
        ASSERT_TRUE(gun_of(player)->fire());
        EXPECT_EQ(ai->hunting_player, c.heard);
        EXPECT_EQ(ai->target.get() == &player->object(), c.heard);
        if (c.heard) {
            // Turned to the sound at once, and on its way.
            EXPECT_LT(ai->transform().forward().z, -0.99f);
            EXPECT_EQ(ai->state(), EnemyAI::State::Chase);
        }
        world().destroy(&ai->object());
        if (wall) world().destroy(wall);
        run_seconds(0.6);  // past the gun's fire interval
    }
}

TEST_F(SensesTest, AnEnemyThatHeardHuntsThePlayerUnseen) {
    box("Wall", {0, 2, 6}, {8, 4, 0.5f});
    EnemyAI* ai = enemy_at({0, 0, 10});
    world().frame();
    ASSERT_TRUE(gun_of(player)->fire());
    ASSERT_TRUE(ai->hunting_player);
    run_seconds(8);
    // Round the wall and up to the player, though it never had it in view at first.
    EXPECT_LT(distance(ai->transform().position(), player->transform().position()), 2.5f);
    EXPECT_TRUE(ai->hunting_player);
}

TEST_F(SensesTest, IdleEnemiesHoldTheirPostOrWalkTheirRound) {
    EnemyAI* guard = enemy_at({-10, 0, 20}, "Guard");
    EnemyAI* patrol = enemy_at({10, 0, 20}, "Patrol");
    patrol->patrols = true;
    patrol->patrol_radius = 6;
    for (EnemyAI* ai : {guard, patrol}) ai->sight_range = 3;  // the player stays unseen
    world().frame();
    const Vec3 post = patrol->transform().position();
    float farthest = 0;
    int legs = 0;
    Vec3 last_stop = post;
    for (int i = 0; i < 60 * 30; ++i) {
        world().frame();
        Vec3 p = patrol->transform().position();
        farthest = std::max(farthest, distance(p, post));
        // A stop at a point of the round, away from the previous one.
        if (!patrol->nav_agent->has_destination && distance(p, last_stop) > 4) {
            ++legs;
            last_stop = p;
        }
    }
    EXPECT_GE(legs, 3);
    EXPECT_NEAR(farthest, 6, 1.0f);
    EXPECT_EQ(patrol->state(), EnemyAI::State::Idle);
    // The post is where the crowd placed the agent: the nearest point of the navigation
    // mesh, whose height Detour interpolates over a triangle. Debian's arm64 Detour fuses
    // that interpolation's multiply-adds and lands 1.5e-8 m off the floor; a hundredth of a
    // millimetre is far below anything a player sees and far above such a rounding.
    EXPECT_LT(distance(guard->transform().position(), Vec3{-10, 0, 20}), 1e-5f);
    // Drawn from the round's own sequence, not the engine's random source.
    EXPECT_EQ(patrol->patrol_point(3), patrol->patrol_point(3));
    EXPECT_GT(distance(patrol->patrol_point(0), patrol->patrol_point(1)), 6);

    // A guard whose target is gone walks back to its post.
    guard->target = player->object().handle();
    guard->damaged = true;
    run_seconds(3);
    EXPECT_GT(distance(guard->transform().position(), Vec3{-10, 0, 20}), 4);
    guard->target = Handle<Object>();
    guard->hunting_player = false;
    run_seconds(8);
    EXPECT_LT(distance(guard->transform().position(), Vec3{-10, 0, 20}), 1.1f);
    EXPECT_FALSE(guard->nav_agent->has_destination);
}

}  // namespace
}  // namespace vt::test
