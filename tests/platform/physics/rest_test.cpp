// Jointed bodies that came to rest: they lie out of the simulation's way, yet stay
// where queries and falling things meet them, and wake whole on any push.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/physics/character_joint.h"
#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

// The fields stay null until lay_down_a_body fills them, so a test calls it first. Parts holds the
// upper bar at index 0 and the lower at 1, and poses() keeps that order. The log hangs on the
// lower bar alone, so it says nothing of the upper one's contacts.
class RestTest : public PhysicsTest {
protected:
    Object* floor = nullptr;
    Object* upper = nullptr;
    Object* lower = nullptr;
    std::vector<Rigidbody*> parts;
    ContactLog* log = nullptr;

    // Two bars joined at the knee, dropped on the floor until both sleep.
    void lay_down_a_body() {
        floor = floor_box();
        Object* rig = object_at("Body", {0, 0, 0});
        upper = limb(rig, "Upper", {0, 1.2f, 0});
        lower = limb(upper, "Lower", {0.5f, 1.2f, 0});
        auto* knee = lower->add_component<CharacterJoint>();
        knee->connected_body = upper->get_component<Rigidbody>()->handle<Rigidbody>();
        // Half the bar's length of 0.5, so the joint sits at the lower bar's end and not at its
        // middle.
        knee->anchor = {-0.25f, 0, 0};
        knee->swing_limit = 60;
        parts = {upper->get_component<Rigidbody>(), lower->get_component<Rigidbody>()};
        log = log_on(lower);
        // Stops at the first frame that finds both bars asleep; 600 frames is the limit, not the
        // usual wait.
        for (int i = 0; i < 600 && !all_asleep(); ++i) world().frame();
        ASSERT_TRUE(all_asleep());
    }
    Object* limb(Object* parent, const char* name, const Vec3& at) {
        Object* o = object_at(name, at, 0, parent);
        o->add_component<BoxCollider>()->size = {0.5f, 0.2f, 0.2f};
        body(o, 3)->angular_drag = 2;
        return o;
    }
    bool all_asleep() const {
        return std::all_of(parts.begin(), parts.end(), [](Rigidbody* b) { return b->is_sleeping(); });
    }
    // Not the opposite of all_asleep(): with one bar asleep and the other awake, both return
    // false. The wake test needs this stricter form, since a half-woken body must not pass.
    bool all_awake() const {
        return std::none_of(parts.begin(), parts.end(), [](Rigidbody* b) { return b->is_sleeping(); });
    }
    std::vector<Vec3> poses() const {
        std::vector<Vec3> out;
        for (Rigidbody* b : parts) out.push_back(b->transform().position());
        return out;
    }
};

TEST_F(RestTest, AnythingThatWouldMoveARestingBodyWakesAllOfIt) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool lies_again;  // comes to rest on the floor again afterwards
    };
    // The actions capture the fixture, not the objects. The table is built while upper, lower and
    // floor are still null, and each action reads them when it runs, after lay_down_a_body has set
    // them.
    const Case cases[] = {
        {"an impulse on one part", [this] { parts[1]->add_impulse({0, 4, 0}); }, true},
        {"a crate dropped on it",
         [this] { body(box("Crate", {0, 1, 0}, {0.4f, 0.4f, 0.4f}), 20); }, true},
        {"a kinematic block driven through it",
         [this] {
             Object* block = box("Block", {-1.2f, 0.3f, 0}, {0.6f, 0.6f, 0.6f});
             body(block, 1, true);
             for (int i = 0; i < 100; ++i) {
                 // 100 steps of 0.03 carry the block 3 units, from x = -1.2 to 1.8, right across
                 // where the body lies.
                 block->transform().translate({0.03f, 0, 0});
                 world().frame();
             }
             world().destroy(block);  // a kinematic neighbour keeps a body awake
         },
         true},
        {"a part moved by code",
         [this] { upper->transform().translate({0, 0.5f, 0}); }, true},
        {"a part's collider changed",
         [this] { lower->get_component<BoxCollider>()->size = {0.5f, 0.3f, 0.3f}; }, true},
        {"the floor taken away", [this] { world().destroy(floor); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay_down_a_body();
        // Taken before the action because the block case steps 100 frames inside its own action,
        // and that movement has to count too.
        const std::vector<Vec3> before = poses();
        c.act();
        bool woke = false;
        float moved = 0;
        for (int f = 0; f < 60; ++f) {
            world().frame();
            woke = woke || all_awake();
            // Keeps the largest distance of either part in any of the 60 frames, so a part that is
            // knocked away and settles back still counts as moved.
            for (std::size_t i = 0; i < parts.size(); ++i) moved = std::max(moved, distance(before[i], poses()[i]));
        }
        EXPECT_TRUE(woke);
        EXPECT_GT(moved, 0.02f);
        if (!c.lies_again) {
            run_seconds(1);
            EXPECT_LT(upper->transform().position().y, -1) << "fell once the floor was gone";
            continue;
        }
        run_seconds(8);
        EXPECT_TRUE(all_asleep()) << "rests again";
        for (Rigidbody* b : parts) {
            EXPECT_GT(b->transform().position().y, 0.0f) << b->object().name();
            EXPECT_LT(b->transform().position().y, 0.5f) << b->object().name();
        }
    }
}

TEST_F(RestTest, ARestingBodyAnswersAsItLies) {
    lay_down_a_body();
    ASSERT_EQ(log->count_with(floor), 1);
    const std::vector<Vec3> at = poses();
    // Both counts are taken while the body sleeps and compared later, so resting may neither drop
    // nor add objects or touching pairs.
    const int objects = physics().collision_object_count();
    const int pairs = physics().touching_pair_count();
    EXPECT_GE(pairs, 2);  // each part on the floor
    RaycastHit hit;
    ASSERT_TRUE(ray_down(at[0] + Vec3{0, 2, 0}, hit));
    EXPECT_EQ(hit.rigidbody.get(), parts[0]);
    EXPECT_LT(hit.point.y, 0.25f);
    std::vector<Handle<Collider>> near;
    // The radius of 0.05 is less than half the bar's thickness of 0.2, so the sphere finds the
    // lower bar without reaching the floor.
    EXPECT_EQ(physics().overlap_sphere(at[1], 0.05f, kAllLayers, near), 1);
    EXPECT_NEAR(parts[1]->velocity().length(), 0, 1e-6f);
    run_seconds(1);
    // Exact equality: a sleeping body may not drift at all. After the wake-up below, 0.01 is
    // allowed.
    EXPECT_EQ(poses(), at);
    EXPECT_EQ(physics().collision_object_count(), objects);
    EXPECT_EQ(physics().touching_pair_count(), pairs);
    // Woken without a push: it lies on, touching the floor as before, and sleeps again.
    parts[0]->wake_up();
    EXPECT_FALSE(parts[0]->is_sleeping());
    run_seconds(3);
    EXPECT_TRUE(all_asleep());
    EXPECT_EQ(log->count_with(floor), 1) << "the floor contact began again";
    EXPECT_EQ(physics().touching_pair_count(), pairs);
    EXPECT_LT(distance(poses()[0], at[0]), 0.01f);
}

}  // namespace
}  // namespace vt::test
