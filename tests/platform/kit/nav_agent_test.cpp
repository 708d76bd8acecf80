#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class NavAgentTest : public KitTest {
protected:
    nav::NavWorld& nav() { return nav::NavWorld::of(world()); }
    NavAgent* agent_at(Vec3 pos, const std::string& name = "Agent") {
        Object* o = world().create_object(name);
        o->transform().set_position(pos);
        return o->add_component<NavAgent>();
    }
    void floor(float side = 40) { box("Floor", {0, -0.5f, 0}, {side, 1, side}); }
};

TEST_F(NavAgentTest, ACrowdSpreadsOutInsteadOfStacking) {
    floor();
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < 10; ++i) {
        NavAgent* a = agent_at({-10.0f + 0.1f * static_cast<float>(i % 5), 0, -10.0f + 0.1f * static_cast<float>(i / 5)});
        a->speed = 3;
        crowd.push_back(a);
    }
    world().frame();
    for (NavAgent* a : crowd) a->set_destination({8, 0, 8});
    run_seconds(12);
    EXPECT_EQ(nav().agent_count(), 10);
    float nearest_pair = 1e9f, farthest_from_goal = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_TRUE(crowd[i]->on_mesh());
        Vec3 p = crowd[i]->transform().position();
        EXPECT_NEAR(p.y, 0, 0.05f);
        farthest_from_goal = std::max(farthest_from_goal, distance(p, Vec3{8, 0, 8}));
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            nearest_pair = std::min(nearest_pair, distance(p, crowd[j]->transform().position()));
    }
    EXPECT_GT(nearest_pair, 2 * 0.4f * 0.8f);  // bodies do not overlap
    EXPECT_LT(farthest_from_goal, 4.0f);        // and all of them got there
}

// More agents than the crowd's first room: every one joins, and those already walking
// go on from where they are while the crowd grows under them.
TEST_F(NavAgentTest, TheCrowdMakesRoomForEveryAgent) {
    floor(120);
    std::vector<NavAgent*> crowd;
    auto add_row = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            crowd.push_back(agent_at({-50.0f + 2.5f * static_cast<float>(i % 40), 0, -50.0f + 2.5f * static_cast<float>(i / 40)}));
    };
    add_row(0, 200);
    world().frame();
    for (NavAgent* a : crowd) a->set_destination(a->transform().position() + Vec3{0, 0, 40});
    run_seconds(0.5);
    add_row(200, 600);
    std::vector<Vec3> last;
    for (NavAgent* a : crowd) last.push_back(a->transform().position());
    float largest_step = 0;
    for (int f = 0; f < 60; ++f) {
        world().frame();
        for (std::size_t i = 0; i < 200; ++i) {
            largest_step = std::max(largest_step, distance(last[i], crowd[i]->transform().position()));
            last[i] = crowd[i]->transform().position();
        }
    }
    EXPECT_EQ(nav().agent_count(), 600);
    for (NavAgent* a : crowd) EXPECT_TRUE(a->on_mesh());
    EXPECT_LT(largest_step, 3.5f / 60 * 1.5f);  // nobody jumped to another agent's place
    EXPECT_GT(crowd[0]->transform().position().z, -50 + 2);  // and they kept walking
    EXPECT_FALSE(logged("no navigation mesh within reach"));
}

TEST_F(NavAgentTest, StartsAndTargetsOffTheMeshAreClampedOntoIt) {
    floor();
    box("Block", {0, 1, 10}, {6, 2, 6});
    NavAgent* high = agent_at({-5, 2.5f, 0}, "High");   // dropped in above the floor
    NavAgent* inside = agent_at({0, 0, 10}, "Inside");  // inside the block
    world().frame();
    world().frame();
    EXPECT_NEAR(high->transform().position().y, 0, 0.05f);
    EXPECT_TRUE(logged("NavAgent at High: start (-5, 2.5, 0) is off the navigation mesh"));
    Vec3 p = inside->transform().position();
    // Not inside: beside the block or on its top, whichever the mesh has nearest.
    EXPECT_TRUE(std::fabs(p.x) > 3 || std::fabs(p.z - 10) > 3 || std::fabs(p.y - 2) < 0.05f) << p.x << " " << p.z;
    EXPECT_TRUE(logged("NavAgent at Inside: start"));
    // A destination inside the block or past the floor's edge: it walks as near as it can.
    high->set_destination({0, 0, 10});
    run_seconds(8);
    p = high->transform().position();
    EXPECT_NEAR(p.z, 10 - 3 - 0.4f, 0.5f);
    high->set_destination({-60, 0, 0});
    run_seconds(12);
    EXPECT_LT(high->transform().position().x, -18.5f);  // at the edge of the floor
}

TEST_F(NavAgentTest, DeadOrDisabledAgentsLeaveTheCrowd) {
    floor();
    NavAgent* a = agent_at({0, 0, 0}, "A");
    NavAgent* b = agent_at({3, 0, 0}, "B");
    auto* r = b->object().add_component<TestReceiver>();
    world().frame();
    world().frame();
    EXPECT_EQ(nav().agent_count(), 2);
    b->stop();  // alive: stays, as an obstacle to others
    EXPECT_EQ(nav().agent_count(), 2);
    r->hp = 0;
    b->stop();  // the game's plain death
    EXPECT_EQ(nav().agent_count(), 1);
    EXPECT_FALSE(b->on_mesh());
    a->set_enabled(false);
    EXPECT_EQ(nav().agent_count(), 0);
    a->set_enabled(true);
    world().frame();
    EXPECT_EQ(nav().agent_count(), 1);  // the dead one stays out
    // Moved by other code (a teleport): it goes on from where it was put.
    a->transform().set_position({-6, 0, 4});
    a->set_destination({-6, 0, 10});
    run_seconds(3);
    EXPECT_NEAR(a->transform().position().x, -6, 0.1f);
    EXPECT_GT(a->transform().position().z, 8);
}

TEST_F(NavAgentTest, WithoutAMeshAgentsWalkStraightAndSayItOnce) {
    // Only a moving floor: nothing static to build a mesh on.
    Object* f = box("Raft", {0, -0.5f, 0}, {40, 1, 40});
    f->add_component<Rigidbody>()->is_kinematic = true;
    NavAgent* a = agent_at({0, 0, 0}, "A");
    NavAgent* b = agent_at({2, 0, 0}, "B");
    world().frame();
    a->set_destination({0, 0, 10});
    b->set_destination({2, 0, 10});
    run_seconds(4);
    EXPECT_EQ(nav().state(), nav::NavWorld::State::Empty);
    EXPECT_FALSE(a->on_mesh());
    EXPECT_NEAR(a->transform().position().z, 10 - a->stopping_distance, 0.1f);
    EXPECT_EQ(Log::get().count_containing("no navigation mesh in this level"), 1u);
}

// An alerted enemy behind a long wall with a single gap far to one side finds the gap,
// comes round and shoots the player within half a minute.
TEST_F(NavAgentTest, AnEnemyBehindALongWallComesThroughTheGap) {
    ASSERT_TRUE(world().load_scene_now("LongWallLevel"));
    KitPlayer* player = KitPlayer::instance();
    EnemyAI* ai = world().find_component<EnemyAI>();
    ASSERT_TRUE(player && ai);
    ai->target = player->object().handle();
    ai->target_eye_height = 1.8f * 0.25f;
    ai->damaged = true;
    float widest = 0;
    double t = 0;
    for (; t < 30 && player->hit_points >= 100; t += 1.0 / 60) {
        world().frame();
        widest = std::max(widest, ai->transform().position().x);
        ASSERT_TRUE(ai->nav_agent->on_mesh());
    }
    EXPECT_LT(player->hit_points, 100);
    EXPECT_GT(widest, 19.5f);  // it went through the gap at x 20..24
    EXPECT_TRUE(logged("navigation mesh for LongWallLevel"));
}

}  // namespace
}  // namespace vt::test
