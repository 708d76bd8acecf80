/*
 * Checks which components hear that two colliders have begun to touch, how often, and with what
 * data. The tests attach logs to the objects, let time run or move a kinematic object a little in
 * each frame, and then count the begins. A begin is told once while a pair stays in touch, and the
 * physics world's count of touching pairs shows which pairs were tested at all.
 */
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

class ContactTest : public PhysicsTest {};

// Counts the contacts of a pickup-style component, and destroys its object on the first.
class Taker : public Component {
public:
    int begins = 0;
    void on_collision_begin(const Collision& c) override {
        ++begins;
        // `other` is tested before use because the handle can be empty. The destroy comes from
        // inside the callback, so the code that reports contacts must cope with a receiver that
        // goes away.
        if (c.other && c.other->tag() == "Player") world().destroy(&object());
    }
};

TEST_F(ContactTest, ARestingPairBeginsOnceWithNormalsFacingEachReceiver) {
    Object* floor = floor_box();
    Object* crate = box("Crate", {0, 2, 0}, {1, 1, 1});
    body(crate);
    ContactLog* on_crate = log_on(crate);
    ContactLog* on_floor = log_on(floor);
    run_seconds(4);  // lands, settles and sleeps
    // The pair goes on touching after the landing and then sleeps, yet neither counts as a new
    // begin.
    ASSERT_EQ(on_crate->begins.size(), 1u);
    ASSERT_EQ(on_floor->begins.size(), 1u);
    const Collision& c = on_crate->begins[0];
    EXPECT_EQ(c.other.get(), floor);
    EXPECT_EQ(c.other_collider.get(), floor->get_component<Collider>());
    // The normal points at the one who is told: up for the crate, down for the floor.
    EXPECT_NEAR(c.normal.y, 1, 1e-3f);
    EXPECT_NEAR(c.point.y, 0, 0.05f);
    EXPECT_NEAR(on_floor->begins[0].normal.y, -1, 1e-3f);
    EXPECT_EQ(on_floor->begins[0].other.get(), crate);
    EXPECT_EQ(physics().touching_pair_count(), 1);

    // Lifted off and dropped again: a new contact.
    crate->transform().set_position({0, 2, 0});
    run_seconds(2);
    EXPECT_EQ(on_crate->begins.size(), 2u);
}

TEST_F(ContactTest, DisabledComponentsAndInactiveObjectsAreNotTold) {
    floor_box();
    Object* crate = box("Crate", {0, 1, 0}, {1, 1, 1});
    body(crate);
    ContactLog* on = log_on(crate);
    ContactLog* off = log_on(crate);
    // Both logs sit on one object, so the switch works per component.
    off->set_enabled(false);
    run_seconds(2);
    EXPECT_EQ(on->begins.size(), 1u);
    EXPECT_TRUE(off->begins.empty());
}

TEST_F(ContactTest, AKinematicCapsuleEnteringAStaticTriggerIsReportedOnBothSides) {
    Object* pickup = box("Pickup", {3, 1, 0}, {1, 1, 1});
    pickup->get_component<BoxCollider>()->is_trigger = true;
    ContactLog* on_pickup = log_on(pickup);
    Object* player = object_at("Player", {0, 1, 0});
    player->set_tag("Player");
    auto* cap = player->add_component<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    body(player, 1, true);
    ContactLog* on_player = log_on(player);
    run_seconds(0.2);
    EXPECT_TRUE(on_pickup->begins.empty());
    // Sixty moves of 0.05 make 3 units and end at the pickup's centre; the first touch is at x = 3
    // - 0.5 - 0.4 = 2.1.
    for (int i = 0; i < 60; ++i) {
        player->transform().translate({0.05f, 0, 0});
        world().frame();
    }
    EXPECT_NEAR(player->transform().position().x, 3, 1e-3f);  // a trigger does not block
    ASSERT_EQ(on_pickup->begins.size(), 1u);
    EXPECT_EQ(on_pickup->begins[0].other.get(), player);
    ASSERT_EQ(on_player->begins.size(), 1u);
    EXPECT_EQ(on_player->begins[0].other.get(), pickup);
}

TEST_F(ContactTest, KinematicPairsAndTriggerBodiesReport) {
    Object* a = box("A", {0, 0, 0}, {1, 1, 1});
    body(a, 1, true);
    Object* b = box("B", {3, 0, 0}, {1, 1, 1});
    body(b, 1, true);
    ContactLog* on_b = log_on(b);
    // A trigger on a dynamic body falling through a static floor.
    Object* floor = box("Floor", {10, -0.5f, 0}, {4, 1, 4});
    Object* probe = sphere("Probe", {10, 2, 0}, 0.3f);
    probe->get_component<Collider>()->is_trigger = true;
    body(probe);
    ContactLog* on_floor = log_on(floor);
    // Two static colliders never report, even when one is a moved trigger.
    Object* zone = box("Zone", {20, 0, 0}, {1, 1, 1});
    zone->get_component<Collider>()->is_trigger = true;
    ContactLog* on_zone = log_on(zone);
    box("Wall", {22, 0, 0}, {1, 1, 1});
    // Kinematic limbs of one rig overlap all the time and say nothing.
    Object* rig = object_at("Rig", {-10, 0, 0});
    Object* upper = object_at("Upper", {-10, 0, 0}, 0, rig);
    upper->add_component<BoxCollider>();
    body(upper, 1, true);
    Object* lower = object_at("Lower", {-10, -0.8f, 0}, 0, rig);
    lower->add_component<BoxCollider>();
    body(lower, 1, true);
    // With a log in place the pair is not skipped for lack of a listener, so silence here comes
    // from the shared rig.
    ContactLog* on_upper = log_on(upper);

    for (int i = 0; i < 60; ++i) {
        a->transform().translate({0.05f, 0, 0});
        // Takes the zone from 20 to 23, right through the wall at 22.
        zone->transform().translate({0.05f, 0, 0});
        world().frame();
    }
    EXPECT_EQ(on_b->count_with(a), 1);
    EXPECT_EQ(on_floor->count_with(probe), 1);
    EXPECT_LT(probe->transform().position().y, -1);  // a trigger falls through
    EXPECT_TRUE(on_zone->begins.empty());
    EXPECT_TRUE(on_upper->begins.empty());
}

TEST_F(ContactTest, PairsWithoutADynamicSideAreTestedOnlyWhenSomeoneListens) {
    floor_box();
    // Two enemies' limbs, overlapping, standing in the floor: nobody hears of them.
    Object* a = box("LimbA", {0, 0, 0}, {1, 1, 1});
    body(a, 1, true);
    Object* b = box("LimbB", {0.5f, 0, 0}, {1, 1, 1});
    body(b, 1, true);
    run_seconds(0.2);
    EXPECT_EQ(physics().touching_pair_count(), 0);
    // A listener that arrives while they already overlap hears the begin at once.
    ContactLog* on_a = log_on(a);
    run_seconds(0.1);
    EXPECT_EQ(on_a->count_with(b), 1);
    EXPECT_EQ(on_a->count_with(world().find_path("Floor")), 1);
    // A with B and A with the floor. B also stands in the floor, but neither of those two has a
    // log, so that pair is left out.
    EXPECT_EQ(physics().touching_pair_count(), 2);
    // A listener on the rigidbody's object hears for colliders on its children too.
    Object* rig = object_at("Rig", {5, 0, 0});
    body(rig, 1, true);
    Object* part = object_at("Part", {5, 0, 0}, 0, rig);
    part->add_component<BoxCollider>();
    run_seconds(0.1);
    ContactLog* on_rig = log_on(rig);
    run_seconds(0.1);
    EXPECT_EQ(on_rig->count_with(world().find_path("Floor")), 1);
}

TEST_F(ContactTest, AComponentMayDestroyItsObjectOnContact) {
    Object* pickup = box("Coins", {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    pickup->get_component<BoxCollider>()->is_trigger = true;
    Taker* taker = pickup->add_component<Taker>();
    // Taken before the contact, so the end of the object can be seen without using the raw
    // pointer.
    Handle<Object> gone = pickup->handle();
    Object* player = box("Player", {-1, 0.5f, 0}, {0.5f, 1, 0.5f});
    player->set_tag("Player");
    body(player, 1, true);
    // Touched by another object first: it stays.
    Object* other = box("Stranger", {1, 2, 0}, {0.5f, 0.5f, 0.5f});
    body(other, 1, true);
    // Its lower face is now at 0.65, 0.1 below the top of the coins at 0.75, so they overlap.
    other->transform().set_position({1, 0.9f, 0});
    world().run_frames(3);
    ASSERT_TRUE(gone);
    EXPECT_EQ(taker->begins, 1);
    player->transform().set_position({0.8f, 0.5f, 0});
    world().run_frames(3);
    EXPECT_TRUE(gone.empty());
    RaycastHit hit;
    // The ray at x = 1.15 misses the player, which ends at 1.05, but would meet the coins, which
    // reach 1.25. The stranger lies on it too and is therefore given to the filter. No hit means
    // that the collider is gone as well.
    EXPECT_FALSE(physics().raycast({1.15f, 5, 0}, {0, -1, 0}, kInfinity, kAllLayers, hit, QueryFilter(true, other)));
}

TEST_F(ContactTest, ExceptionsInAHookAreContained) {
    struct Thrower : Component {
        void on_collision_begin(const Collision&) override { throw std::runtime_error("boom"); }
    };
    floor_box();
    Object* crate = box("Crate", {0, 1, 0}, {1, 1, 1});
    body(crate);
    crate->add_component<Thrower>();
    // A separate component on the same object: its begin shows that the throw stopped neither the
    // delivery of this contact nor the run.
    ContactLog* after = log_on(crate);
    run_seconds(1.5);
    EXPECT_EQ(after->begins.size(), 1u);
    EXPECT_TRUE(logged("boom"));
}

}  // namespace
}  // namespace vt::test
