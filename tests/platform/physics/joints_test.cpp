/*
 * Checks CharacterJoint by stepping a simulated world and measuring where the bodies end up. Each
 * test builds its objects with the physics fixture, links them through the shared joint helper,
 * then runs frames and compares positions. The cases cover a pin to a fixed point, two overlapping
 * limbs going from animated to limp, and a joint made before either body exists.
 */
#include <gtest/gtest.h>

#include "platform/physics/character_joint.h"
#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // The anchor is in the local space of `o`. A null `to` leaves the connected body empty, which
    // pins the joint to a fixed point in the world.
    CharacterJoint* joint(Object* o, Rigidbody* to, const Vec3& anchor) {
        auto* j = o->add_component<CharacterJoint>();
        j->connected_body = to ? to->handle<Rigidbody>() : Handle<Rigidbody>();
        j->anchor = anchor;
        return j;
    }
};

TEST_F(JointTest, APinnedBallSwingsAroundItsAnchor) {
    Object* ball = sphere("Ball", {1, 5, 0}, 0.2f);
    body(ball);
    joint(ball, nullptr, {-1, 0, 0});  // pinned at (0, 5, 0)
    float lowest = 5;
    for (int i = 0; i < 120; ++i) {
        world().frame();
        Vec3 p = ball->transform().position();
        EXPECT_NEAR(distance(p, {0, 5, 0}), 1, 0.03f);
        lowest = std::min(lowest, p.y);
    }
    // The ball starts level with the pin on an arm of length 1, so its lowest possible point is
    // about y = 4.
    EXPECT_LT(lowest, 4.2f);
}

TEST_F(JointTest, JointedLimbsDoNotCollideAndHoldTogetherAfterAnAnimatedPose) {
    floor_box();
    Object* rig = object_at("Enemy", {0, 0, 0});
    Object* upper = object_at("Upper", {0, 2, 0}, 0, rig);
    auto* cu = upper->add_component<CapsuleCollider>();
    cu->radius = 0.15f;
    cu->height = 1;
    Rigidbody* ru = body(upper, 2, true);
    Object* lower = object_at("Lower", {0, 1.2f, 0}, 0, upper);  // overlaps the upper limb
    auto* cl = lower->add_component<CapsuleCollider>();
    cl->radius = 0.15f;
    cl->height = 1;
    Rigidbody* rl = body(lower, 1, true);
    // The anchor sits at y = 1.2 + 0.4 = 1.6, inside the stretch from 1.5 to 1.7 that both
    // capsules cover.
    CharacterJoint* knee = joint(lower, ru, {0, 0.4f, 0});
    knee->swing_limit = 60;
    ContactLog* log = log_on(lower);
    // Animated while alive: the rig walks.
    for (int i = 0; i < 30; ++i) {
        rig->transform().translate({0.05f, 0, 0});
        world().frame();
    }
    // Death: both limbs go limp where the animation left them.
    ru->set_kinematic(false);
    rl->set_kinematic(false);
    // Taken before any limp frame runs: 30 moves of 0.05 put the knee at x = 1.5.
    Vec3 knee_at = lower->transform().transform_point({0, 0.4f, 0});
    EXPECT_NEAR(knee_at.x, 1.5f, 1e-3f);
    // Storing the same point in the upper limb's frame lets both limbs be asked later where the
    // knee is; a gap between the answers means the joint came apart.
    Vec3 knee_on_upper = upper->transform().inverse_transform_point(knee_at);
    run_seconds(3);
    Vec3 on_lower = lower->transform().transform_point({0, 0.4f, 0});
    Vec3 on_upper = upper->transform().transform_point(knee_on_upper);
    EXPECT_NEAR(distance(on_lower, on_upper), 0, 0.05f);
    // The limbs lie on the floor near where they fell, not flung apart.
    EXPECT_LT(upper->transform().position().y, 0.5f);
    // Each centre is 0.4 from the knee, so a holding joint keeps them at most about 0.8 apart.
    EXPECT_LT(distance(upper->transform().position(), lower->transform().position()), 1.3f);
    EXPECT_NEAR(upper->transform().position().x, 1.5f, 0.6f);
    EXPECT_EQ(log->count_with(upper), 0);
}

TEST_F(JointTest, AJointWaitsForItsBodiesAndLetsGoWhenOneLeaves) {
    Object* anchor_obj = box("Hook", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
    Object* weight = box("Weight", {0, 4, 0}, {0.3f, 0.3f, 0.3f});
    joint(weight, nullptr, {0, 1, 0});  // before the body exists
    Rigidbody* hook = body(anchor_obj, 1, true);
    // The joint is retargeted from the world to the hook while the weight still has no body.
    weight->get_component<CharacterJoint>()->connected_body = hook->handle<Rigidbody>();
    body(weight);
    run_seconds(1);
    // The hook is kinematic and does not fall, so the weight hangs at 5 - 1 = 4.
    EXPECT_NEAR(weight->transform().position().y, 4, 0.05f);
    world().destroy(anchor_obj);
    run_seconds(1);
    EXPECT_LT(weight->transform().position().y, 0);  // fell once the hook was gone
}

}  // namespace
}  // namespace vt::test
