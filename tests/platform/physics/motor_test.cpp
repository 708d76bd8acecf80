#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

class MotorTest : public PhysicsTest {
protected:
    // A walker: capsule 1.8 high, radius 0.4, object origin at its centre.
    CapsuleCollider* walker(const Vec3& pos) {
        Object* o = object_at("Walker", pos);
        auto* cap = o->add_component<CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 1.8f;
        body(o, 1, true);
        return cap;
    }
};

TEST_F(MotorTest, FallsOntoTheFloorAndStandsThere) {
    floor_box();
    CapsuleCollider* cap = walker({0, 3, 0});
    MoveResult r = move_and_slide(*cap, {0, -5, 0});
    EXPECT_TRUE(r.grounded);
    EXPECT_EQ(r.ground.get(), world().find_path("Floor")->get_component<Collider>());
    EXPECT_NEAR(cap->transform().position().y, 0.9f, 0.03f);
    EXPECT_NEAR(r.moved.y, 0.9f - 3, 0.03f);
    // Standing still: grounded through the probe below.
    r = move_and_slide(*cap, {});
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(cap->transform().position().y, 0.9f, 0.03f);
}

TEST_F(MotorTest, StopsAtAWallAndSlidesAlongIt) {
    floor_box();
    box("Wall", {2, 1, 0}, {1, 4, 10});  // face at x = 1.5
    CapsuleCollider* cap = walker({0, 0.91f, 0});
    MoveResult r = move_and_slide(*cap, {3, -0.1f, 0});
    EXPECT_TRUE(r.hit_side);
    EXPECT_NEAR(cap->transform().position().x, 1.1f, 0.03f);
    // Diagonal into the wall: the x part is stopped, the z part is kept.
    Vec3 before = cap->transform().position();
    r = move_and_slide(*cap, {1, -0.1f, 1});
    EXPECT_NEAR(cap->transform().position().x, before.x, 0.03f);
    EXPECT_NEAR(cap->transform().position().z, before.z + 1, 0.05f);
    EXPECT_TRUE(r.grounded);
}

TEST_F(MotorTest, DoesNotSlideDownAWalkableSlopeNorClimbASteepOne) {
    Object* ramp = box("Ramp", {0, 0, 0}, {20, 1, 20});
    ramp->transform().set_euler({0, 0, 30});  // 30 degrees
    Object* cliff = box("Cliff", {30, 0, 0}, {20, 1, 20});
    cliff->transform().set_euler({0, 0, 70});
    CapsuleCollider* cap = walker({0, 4, 0});
    move_and_slide(*cap, {0, -5, 0});
    Vec3 rest = cap->transform().position();
    for (int i = 0; i < 10; ++i) {
        MoveResult r = move_and_slide(*cap, {0, -0.2f, 0});
        EXPECT_TRUE(r.grounded);
    }
    EXPECT_NEAR(cap->transform().position().x, rest.x, 0.02f);
    EXPECT_NEAR(cap->transform().position().y, rest.y, 0.02f);
    // Up and down the ramp at the same horizontal pace, on the ground all the way.
    for (float dir : {1.0f, -1.0f}) {
        Vec3 from = cap->transform().position();
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(move_and_slide(*cap, {0.2f * dir, -0.2f, 0}).grounded);
        Vec3 to = cap->transform().position();
        EXPECT_NEAR(to.x - from.x, 2 * dir, 0.05f);
        EXPECT_NEAR(std::fabs(to.y - from.y), 2 * std::tan(30 * kDeg2Rad), 0.1f);
    }

    CapsuleCollider* climber = walker({24, 3, 0});
    Vec3 start = climber->transform().position();
    for (int i = 0; i < 20; ++i) move_and_slide(*climber, {0.3f, 0, 0});
    EXPECT_LE(climber->transform().position().y, start.y + 0.05f);
}

TEST_F(MotorTest, IgnoresItsOwnCollidersTriggersAndIgnoredPairs) {
    floor_box();
    CapsuleCollider* cap = walker({0, 0.91f, 0});
    Object* sensor = object_at("Sensor", {0, 0.91f, 0}, 0, &cap->object());
    sensor->add_component<SphereCollider>()->radius = 1.5f;  // a child collider of its own
    Object* zone = box("Zone", {2, 1, 0}, {1, 2, 1});
    zone->get_component<Collider>()->is_trigger = true;
    Object* door = box("Door", {4, 1, 0}, {1, 2, 2});
    ignore_collision(*cap, *door->get_component<Collider>());
    Object* wall = box("Wall", {6, 1, 0}, {1, 2, 2}, 7);
    MoveSettings s;
    s.layer_mask = ~layer_bit(7);
    move_and_slide(*cap, {8, 0, 0}, s);
    EXPECT_NEAR(cap->transform().position().x, 8, 0.01f);
    (void)wall;
    move_and_slide(*cap, {-3, 0, 0});  // the wall's layer counts again
    EXPECT_NEAR(cap->transform().position().x, 6.9f, 0.03f);
}

TEST_F(MotorTest, StepsUpStairsButNotOntoHighLedges) {
    floor_box();
    for (int i = 0; i < 4; ++i)  // steps 0.25 high and 0.5 deep, the first face at x = 1
        box("Step", {1.25f + 0.5f * static_cast<float>(i), 0.125f + 0.125f * static_cast<float>(i), 0},
            {0.5f, 0.25f * static_cast<float>(i + 1), 4});
    box("Landing", {4, 0.5f, 0}, {2, 1, 4});     // level with the fourth step
    box("Ledge", {1, 0.25f, 6}, {1, 0.5f, 4});  // 0.5 high, beyond the step offset
    CapsuleCollider* cap = walker({0, 0.91f, 0});
    for (int i = 0; i < 40; ++i) move_and_slide(*cap, {0.1f, -0.05f, 0});
    EXPECT_NEAR(cap->transform().position().x, 4, 0.1f);  // at most a bump's worth lost
    EXPECT_NEAR(cap->transform().position().y, 1 + 0.9f, 0.05f);  // up on the landing

    CapsuleCollider* other = walker({0, 0.91f, 6});
    MoveResult r;
    for (int i = 0; i < 20; ++i) r = move_and_slide(*other, {0.1f, -0.05f, 0});
    EXPECT_TRUE(r.hit_side);
    EXPECT_NEAR(other->transform().position().x, 0.5f - 0.4f, 0.03f);
    MoveSettings flat;
    flat.step_offset = 0;
    CapsuleCollider* third = walker({0, 0.91f, -1});
    for (int i = 0; i < 20; ++i) move_and_slide(*third, {0.1f, -0.05f, 0}, flat);
    EXPECT_NEAR(third->transform().position().x, 1 - 0.4f, 0.03f);
}

TEST_F(MotorTest, PushesOutOfAnOverlapBeforeMoving) {
    floor_box();
    CapsuleCollider* cap = walker({0, 0.6f, 0});  // 0.3 into the floor
    MoveResult r = move_and_slide(*cap, {});
    EXPECT_GE(cap->transform().position().y, 0.9f - 0.02f);
    EXPECT_TRUE(r.grounded);
}

// A capsule standing on its own floor, pulled down each frame as a standing walker is,
// with or without a memo; the change is made to both twins.
struct Twin {
    Object* floor = nullptr;
    CapsuleCollider* cap = nullptr;
    MoveMemo memo;
    MoveResult last;
};

TEST_F(MotorTest, AStandingCapsulesMemoAnswersOnlyWhileNothingAroundItChanged) {
    const Vec3 pull{0, -1.0f / 60, 0};
    struct Case {
        const char* change;
        std::function<void(Twin&)> apply;
    };
    const Case cases[] = {
        {"nothing", [](Twin&) {}},
        {"floor lowered", [](Twin& t) { t.floor->transform().translate({0, -0.5f, 0}); }},
        {"floor raised into it", [](Twin& t) { t.floor->transform().translate({0, 0.2f, 0}); }},
        {"floor disabled", [](Twin& t) { t.floor->get_component<Collider>()->set_enabled(false); }},
        {"floor ignored", [](Twin& t) { ignore_collision(*t.cap, *t.floor->get_component<Collider>()); }},
        {"crate dropped into it",
         [this](Twin& t) { box("Crate", t.cap->transform().position() + Vec3{0.3f, 0, 0}, {0.5f, 0.5f, 0.5f}); }},
        {"capsule lifted", [](Twin& t) { t.cap->transform().translate({0, 1, 0}); }},
        {"capsule turned", [](Twin& t) { t.cap->transform().rotate({0, 90, 0}); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        if (!first) {  // a fresh world for each case
            TearDown();
            SetUp();
        }
        first = false;
        Twin with, without;
        for (Twin* t : {&with, &without}) {
            float x = t == &with ? 0.0f : 20.0f;
            t->floor = box("Floor", {x, -0.5f, 0}, {4, 1, 4});
            t->cap = walker({x, 0.95f, 0});
        }
        auto pull_both = [&] {
            with.last = move_and_slide(*with.cap, pull, {}, &with.memo);
            without.last = move_and_slide(*without.cap, pull);
        };
        // Frames between the pulls: the physics world takes up what the changes move.
        for (int i = 0; i < 10; ++i) {  // settled on the floor
            pull_both();
            world().frame();
        }
        // Answered from the memo: the standing capsule's transform is not even touched.
        std::uint64_t version = with.cap->transform().world_version();
        pull_both();
        EXPECT_EQ(with.cap->transform().world_version(), version);
        c.apply(with);
        c.apply(without);
        for (int i = 0; i < 3; ++i) {
            world().frame();
            pull_both();
            EXPECT_EQ(with.last.grounded, without.last.grounded);
            EXPECT_NEAR(with.cap->transform().position().y, without.cap->transform().position().y, 1e-4f);
            EXPECT_NEAR(with.cap->transform().position().x, without.cap->transform().position().x - 20, 1e-4f);
        }
    }
}

TEST_F(MotorTest, WalkingIntoAPickupReportsTheContact) {
    floor_box();
    Object* pickup = box("HealthKit", {3, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    pickup->get_component<Collider>()->is_trigger = true;
    ContactLog* log = log_on(pickup);
    CapsuleCollider* cap = walker({0, 0.91f, 0});
    for (int i = 0; i < 60; ++i) {
        move_and_slide(*cap, {0.1f, -0.05f, 0});
        world().frame();
    }
    EXPECT_GT(cap->transform().position().x, 5.9f);
    EXPECT_EQ(log->count_with(&cap->object()), 1);
}

}  // namespace
}  // namespace vt::test
