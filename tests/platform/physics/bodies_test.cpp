/*
 * Steps rigid bodies through the physics world and compares where they end up with values worked
 * out by hand. A typical test puts a body above a floor whose top is at y = 0, runs a stretch of
 * time and reads the transform, since the simulation writes its poses back there. Physics advances
 * in fixed steps of 0.02 s while frames last 1/60 s, so the time simulated can lag a little behind
 * the frames, and several bounds leave room for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, AFallingBoxLandsOnTheFloorAndSleeps) {
    floor_box();
    Object* crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 3);
    run_seconds(0.5);
    float y = crate->transform().position().y;
    // The bound uses 0.45 s to allow for steps not yet run: 5 - 0.99 = 4.01, against about 3.77
    // for a full half second.
    EXPECT_LT(y, 5 - 0.5f * 9.81f * 0.45f * 0.45f);  // free fall so far
    EXPECT_LT(rb->velocity().y, -4);
    run_seconds(3);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform().position().x, 0, 1e-3f);
    EXPECT_TRUE(rb->is_sleeping());
    EXPECT_NEAR(rb->velocity().length(), 0, 1e-3f);
}

TEST_F(BodyTest, AChildBodyFarFromTheOriginComesToRest) {
    Object* ground = box("Ground", {900, -0.5f, 700}, {20, 1, 20});
    Object* parent = object_at("Holder", {897.3f, 3, 703.1f});
    parent->transform().set_euler({0, 33, 0});
    parent->transform().set_local_scale({1.5f, 1.5f, 1.5f});
    Object* crate = object_at("Crate", {900, 2, 700}, 0, parent);
    crate->add_component<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Rigidbody* rb = body(crate);
    run_seconds(4);
    // The parent's scale applies to the collider: 0.5 * 1.5 = 0.75 high, so the centre rests at
    // 0.375. Near 900 a float moves in steps of about 0.00006, so a pose turned into local space
    // and back is not exact; if that difference passed for a move by the game, the body could be
    // kept awake.
    EXPECT_NEAR(crate->transform().position().y, 0.375f, 0.03f);
    EXPECT_TRUE(rb->is_sleeping());
    (void)ground;
}

TEST_F(BodyTest, NothingMovesAtTimeScaleZero) {
    floor_box();
    Object* crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate);
    // The impulse comes before time stops, so the velocity of 2 is already there to be kept while
    // no step runs.
    rb->add_impulse({2, 0, 0});
    world().set_time_scale(0);
    run_seconds(2);
    EXPECT_EQ(crate->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);  // kept, not lost
    world().set_time_scale(1);
    run_seconds(0.2);
    EXPECT_GT(crate->transform().position().x, 0.2f);
    EXPECT_LT(crate->transform().position().y, 5);
}

TEST_F(BodyTest, ImpulseChangesVelocityByImpulseOverMass) {
    Object* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = body(ball, 2);
    rb->use_gravity = false;
    rb->add_impulse({4, 0, -1});
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, -0.5f, 1e-5f);
    world().run_frames(3);  // 2 steps of 0.02 s at 60 fps
    EXPECT_NEAR(ball->transform().position().x, 2 * 0.04f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().y, 0, 1e-6f);
    rb->set_velocity({0, 3, 0});
    EXPECT_NEAR(rb->velocity().y, 3, 1e-5f);
    // Kinematic bodies and bodies outside the world ignore impulses.
    rb->set_kinematic(true);
    rb->add_impulse({10, 0, 0});
    // Becoming kinematic also drops the 3 units/s set above, or the velocity would not be zero
    // here.
    EXPECT_EQ(rb->velocity(), (Vec3{}));
    rb->set_enabled(false);
    EXPECT_EQ(rb->velocity(), (Vec3{}));
}

TEST_F(BodyTest, DragSlowsTheBody) {
    Object* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = body(ball);
    rb->use_gravity = false;
    rb->drag = 5;
    rb->set_velocity({10, 0, 0});
    run_seconds(1);  // 50 steps of v *= 1 / (1 + 5 * 0.02)
    // That is about 0.085. One step more or less shifts it by less than 0.01, which the tolerance
    // covers.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / 1.1f, 50), 0.01f);
}

// A capsule falling on a box comes to rest touching it, neither sunk nor floating nor
// rolling away: lying flat (the box made first, and the capsule first: Bullet hands the
// pair over in either order), across a beam's edge, and on a turned box.
TEST_F(BodyTest, ACapsuleComesToRestOnABox) {
    struct Case {
        const char* what;
        bool capsule_first;
        Vec3 box_at, box_size, box_euler;
        Vec3 capsule_at, capsule_euler;
    };
    // The top of each box is at y = 0, so one height fits all the cases: the capsule's radius,
    // 0.15. A turn of 90 degrees lays the upright capsule on its side, along the x axis when
    // turned about z and along the z axis when turned about x.
    const Case cases[] = {
        {"flat on a floor", false, {0, -0.5f, 0}, {40, 1, 40}, {}, {0, 1, 0}, {0, 0, 90}},
        {"flat, made first", true, {0, -0.5f, 0}, {40, 1, 40}, {}, {0, 1, 0}, {0, 0, 90}},
        {"across a beam", true, {0, -0.5f, 0}, {0.2f, 1, 4}, {}, {0, 1, 0}, {0, 0, 90}},
        {"on a turned box", false, {3, -0.5f, 2}, {6, 1, 6}, {0, 35, 0}, {3, 1, 2}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called this once; the extra call in each round gives the case
        // a world without the bodies of the one before.
        SetUp();
        auto make_box = [&] { box("Box", c.box_at, c.box_size)->transform().set_euler(c.box_euler); };
        if (!c.capsule_first) make_box();
        Object* cap = object_at("Capsule", c.capsule_at);
        cap->transform().set_euler(c.capsule_euler);
        auto* shape = cap->add_component<CapsuleCollider>();
        shape->radius = 0.15f;
        shape->height = 1.2f;
        Rigidbody* rb = body(cap, 2);
        if (c.capsule_first) make_box();
        run_seconds(4);
        const Vec3 p = cap->transform().position();
        EXPECT_NEAR(p.y, 0.15f, 0.01f);
        EXPECT_TRUE(rb->is_sleeping());
        EXPECT_LT(std::hypot(p.x - c.capsule_at.x, p.z - c.capsule_at.z), 0.05f) << "rolled or slid off";
    }
}

TEST_F(BodyTest, KinematicBodiesFollowTheirObjectAndPushDynamicOnes) {
    floor_box();
    Object* pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    body(pusher, 1, true);
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    body(crate);
    for (int i = 0; i < 120; ++i) {
        // Moves the object, not the body: the kinematic body has to follow the transform and carry
        // the push to the crate. 120 moves of 0.05 take the pusher from -3 to 3.
        pusher->transform().translate({0.05f, 0, 0});
        world().frame();
    }
    EXPECT_NEAR(pusher->transform().position().x, 3, 1e-3f);  // never pushed back
    EXPECT_GT(crate->transform().position().x, 3.4f);
}

TEST_F(BodyTest, CollidersOnTheObjectAndOnChildrenFormOneBody) {
    floor_box();
    Object* root = object_at("Dumbbell", {0, 3, 0});
    root->add_component<BoxCollider>()->size = {2, 0.2f, 0.2f};
    Object* left = object_at("Left", {-1, 3, 0}, 5, root);
    left->add_component<SphereCollider>()->radius = 0.4f;
    Object* right = object_at("Right", {1, 3, 0}, 5, root);
    right->add_component<SphereCollider>()->radius = 0.4f;
    Rigidbody* rb = body(root, 2);
    RaycastHit hit;
    ASSERT_TRUE(ray_down({1, 10, 0}, hit));
    // The hit names the child that owns the collider, while its rigidbody is the one on the root.
    EXPECT_EQ(hit.object.get(), right);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(right->get_component<Collider>()->attached_rigidbody(), rb);
    ASSERT_TRUE(ray_down({1, 10, 0}, hit, layer_bit(0)));
    EXPECT_EQ(hit.object->name(), "Floor");  // the child's layer is its own
    run_seconds(3);
    // It rests on its two spheres; the children came along.
    EXPECT_NEAR(root->transform().position().y, 0.4f, 0.03f);
    EXPECT_NEAR(right->transform().position().x, 1, 0.02f);
    EXPECT_NEAR(right->transform().position().y, 0.4f, 0.03f);
    // A child collider without the body turns static where it stands.
    rb->set_enabled(false);
    EXPECT_EQ(right->get_component<Collider>()->attached_rigidbody(), nullptr);
}

TEST_F(BodyTest, ATeleportedBodyContinuesFromItsNewPose) {
    Object* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = body(ball);
    rb->use_gravity = false;
    rb->set_velocity({1, 0, 0});
    world().run_frames(6);
    // The write to the transform wins over the simulated pose and the velocity stays: x starts
    // again from 0 and gains 5 * 0.02 = 0.1.
    ball->transform().set_position({0, 20, 0});
    world().run_frames(6);
    EXPECT_NEAR(ball->transform().position().y, 20, 1e-5f);
    EXPECT_NEAR(ball->transform().position().x, 0.1f, 1e-4f);  // 5 steps at 1 unit/s
}

TEST_F(BodyTest, IgnoredPairsPassThroughEachOther) {
    Object* floor = floor_box();
    Object* ghost = box("Ghost", {0, 2, 0}, {1, 1, 1});
    Object* crate = box("Crate", {3, 2, 0}, {1, 1, 1});
    body(ghost);
    body(crate);
    ContactLog* log = log_on(ghost);
    ignore_collision(*ghost->get_component<Collider>(), *floor->get_component<Collider>());
    EXPECT_TRUE(collision_ignored(*floor->get_component<Collider>(), *ghost->get_component<Collider>()));
    run_seconds(1.5);
    EXPECT_LT(ghost->transform().position().y, -3);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(log->begins.empty());
    // Queries still see both: the rule is about the pair.
    RaycastHit hit;
    EXPECT_TRUE(ray_down({0, 10, 0}, hit));
}

TEST_F(BodyTest, AnIgnoredChildOfACompoundBodyPassesWhileItsSiblingRests) {
    Object* floor = floor_box();
    Object* bar = object_at("Bar", {0, 1, 0});
    bar->add_component<BoxCollider>()->size = {2, 0.1f, 0.1f};
    Object* left = object_at("Left", {-1, 1, 0}, 0, bar);
    auto* ls = left->add_component<SphereCollider>();
    ls->radius = 0.3f;
    Object* right = object_at("Right", {1, 1, 0}, 0, bar);
    right->add_component<SphereCollider>()->radius = 0.3f;
    body(bar);
    ContactLog* on_left = log_on(left);
    // The rule names one collider and not the whole body, so the bar and the right sphere still
    // hit the floor. The bar, 0.05 in half thickness, stops the left end well below the 0.3 at
    // which its sphere would rest.
    ignore_collision(*ls, *floor->get_component<Collider>());
    run_seconds(3);
    EXPECT_NEAR(right->transform().position().y, 0.3f, 0.05f);
    EXPECT_LT(left->transform().position().y, 0.15f);  // sank until the bar itself met the floor
    EXPECT_EQ(on_left->count_with(floor), 0);
}

TEST_F(BodyTest, IgnoringAPairAlreadyTouchingSeparatesIt) {
    Object* floor = floor_box();
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    body(crate);
    run_seconds(1);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    // The crate already has a contact with the floor; the rule has to end that one too, and not
    // just keep new ones from forming.
    ignore_collision(*crate->get_component<Collider>(), *floor->get_component<Collider>());
    run_seconds(1);
    EXPECT_LT(crate->transform().position().y, -1);
    ignore_collision(*crate->get_component<Collider>(), *floor->get_component<Collider>(), false);
    EXPECT_FALSE(collision_ignored(*crate->get_component<Collider>(), *floor->get_component<Collider>()));
}

TEST_F(BodyTest, IgnoredLayersPassThrough) {
    floor_box(0);
    Object* crate = box("Crate", {0, 2, 0}, {1, 1, 1}, 9);
    body(crate);
    physics().ignore_layer_collision(9, 0);
    EXPECT_TRUE(physics().layer_collision_ignored(0, 9));
    run_seconds(1.5);
    EXPECT_LT(crate->transform().position().y, -3);
    physics().ignore_layer_collision(9, 0, false);
}

TEST_F(BodyTest, RemovingTheFloorWakesWhatRestsOnIt) {
    Object* floor = floor_box();
    Object* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate);
    run_seconds(3);
    // A sleeping body is not simulated, so without a wake-up the crate would hang in the air once
    // the floor is gone. The test proves this only if the crate is asleep first.
    ASSERT_TRUE(rb->is_sleeping());
    world().destroy(floor);
    run_seconds(1);
    EXPECT_LT(crate->transform().position().y, -1);
}

// Same inputs, same outputs: a small pile hit by impulses, in two fresh worlds.
std::vector<Vec3> pile_run() {
    // A manual clock gives each frame the same 1/60 s, so real time cannot make the runs differ.
    World w(std::make_unique<ManualClock>(1.0 / 60.0));
    Object* floor = w.create_object("Floor");
    floor->transform().set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->size = {40, 1, 40};
    std::vector<Object*> crates;
    for (int i = 0; i < 6; ++i) {
        Object* o = w.create_object("Crate");
        // The crates are 1 high and 1.05 apart, so they start with gaps of 0.05; odd ones sit 0.3
        // to the side. Crate 3 begins at (0.3, 3.65, 0), turned by 21 degrees.
        o->transform().set_position({0.3f * static_cast<float>(i % 2), 0.5f + 1.05f * static_cast<float>(i), 0});
        o->transform().set_euler({0, 7.0f * static_cast<float>(i), 0});
        o->add_component<BoxCollider>()->size = {1, 1, 1};
        o->add_component<Rigidbody>()->mass = 1 + static_cast<float>(i);
        crates.push_back(o);
    }
    w.run_frames(30);
    crates[2]->get_component<Rigidbody>()->add_impulse({6, 0, 2});
    // Applied half a unit above the centre, this one spins the crate as well as pushing it.
    crates[5]->get_component<Rigidbody>()->add_impulse_at({-3, 1, 0}, crates[5]->transform().position() + Vec3{0, 0.5f, 0});
    w.run_frames(200);
    std::vector<Vec3> out;
    for (Object* o : crates) {
        out.push_back(o->transform().position());
        Quat q = o->transform().rotation();
        // Three parts are enough for the comparison, as w of a unit quaternion follows from them
        // up to its sign.
        out.push_back({q.x, q.y, q.z});
    }
    return out;
}

TEST_F(BodyTest, IdenticalRunsGiveIdenticalResults) {
    std::vector<Vec3> a = pile_run();
    std::vector<Vec3> b = pile_run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared without a tolerance, since the smallest difference in a pile can grow with each
        // contact.
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
    }
}

TEST_F(BodyTest, ASceneFileBuildsBodiesAndALoadClearsThem) {
    ASSERT_TRUE(world().load_scene_now("drop"));
    Object* crate = world().find_path("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->get_component<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 4);
    run_seconds(2);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
    Object* trigger = world().find_path("Zone");
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->get_component<Collider>()->is_trigger);
    EXPECT_EQ(physics().collision_object_count(), 3);
    ASSERT_TRUE(world().load_scene_now("empty"));
    // No frame runs after the load, so the old bodies have to leave the physics world within it.
    EXPECT_EQ(physics().collision_object_count(), 0);
    RaycastHit hit;
    EXPECT_FALSE(ray_down({0, 10, 0}, hit));
}

}  // namespace
}  // namespace vt::test
