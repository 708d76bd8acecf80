#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/platform/physics/physics_fixture.h"

namespace vt::test {
namespace {

class QueryTest : public PhysicsTest {};

// The horizontal unit vector a quarter turn from `d`.
Vec3 turn_flat(const Vec3& d) { return Vec3{-d.z, 0, d.x}.normalized(); }

// Three walls across the +z axis at z = 5 (layer 1), 10 (layer 2) and 15 (layer 3).
struct MaskCase {
    int mask;
    const char* expect;  // nullptr: no hit
    float distance;
};

TEST_F(QueryTest, RaycastHitsTheNearestColliderOnTheMask) {
    box("Near", {0, 0, 5}, {4, 4, 1}, 1);
    box("Mid", {0, 0, 10}, {4, 4, 1}, 2);
    box("Far", {0, 0, 15}, {4, 4, 1}, 3);
    const MaskCase cases[] = {
        {kAllLayers, "Near", 4.5f},
        {layer_bit(2) | layer_bit(3), "Mid", 9.5f},
        {layer_bit(3), "Far", 14.5f},
        {layer_bit(3) | layer_bit(1), "Near", 4.5f},
        {layer_bit(0) | layer_bit(4), nullptr, 0},
        {0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        bool got = physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, c.mask, hit);
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        ASSERT_TRUE(hit.object);
        EXPECT_EQ(hit.object->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.collider.get(), hit.object->get_component<Collider>());
        EXPECT_TRUE(hit.rigidbody.empty());
    }
}

TEST_F(QueryTest, RayLengthLimitsAndUnlimitedRays) {
    box("Far", {0, 0, 5000}, {10, 10, 1});
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}, kInfinity, kAllLayers, hit));
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 3}, kInfinity, kAllLayers, hit));  // direction need not be unit
    EXPECT_NEAR(hit.distance, 4999.5f, 0.05f);
    // Nonsense input finds nothing rather than asking Bullet.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, kInfinity, kAllLayers, hit));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1, kAllLayers, hit));
}

TEST_F(QueryTest, RaySkipsTriggersOnRequestAndCollidersAroundItsOrigin) {
    Object* trig = box("Trigger", {0, 0, 3}, {2, 2, 1});
    trig->get_component<BoxCollider>()->is_trigger = true;
    box("Wall", {0, 0, 6}, {2, 2, 1});
    Object* shell = sphere("Shell", {0, 0, 0}, 1);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object.get(), trig);
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit, false));
    EXPECT_EQ(hit.object->name(), "Wall");
    // From outside, the sphere is hit; from its centre it is not.
    ASSERT_TRUE(physics().raycast({0, 0, -5}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object.get(), shell);
    ASSERT_TRUE(physics().raycast({0, 0, -5}, {0, 0, 1}, kInfinity, kAllLayers, hit, QueryFilter(true, shell)));
    EXPECT_EQ(hit.object.get(), trig);
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
    box("A", {0, 0, 5}, {2, 2, 1});
    box("B", {0, 0, 10}, {2, 2, 1});
    box("C", {0, 0, 15}, {2, 2, 1}, 4);
    std::vector<RaycastHit> hits;
    ASSERT_EQ(physics().raycast_all({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hits), 3);
    EXPECT_EQ(hits[0].object->name(), "A");
    EXPECT_EQ(hits[1].object->name(), "B");
    EXPECT_EQ(hits[2].object->name(), "C");
    EXPECT_EQ(physics().raycast_all({0, 0, 0}, {0, 0, 1}, 12, ~layer_bit(4), hits), 2);
}

TEST_F(QueryTest, RotatedAndScaledCollidersAreWhereTheirObjectsAre) {
    Object* o = box("Plank", {0, 0, 10}, {1, 1, 1});
    o->transform().set_local_scale({6, 1, 1});  // 6 wide in x
    o->transform().set_euler({0, 90, 0});       // now 6 deep in z
    o->get_component<BoxCollider>()->center = {0.5f, 0, 0};  // moves 0.5 * 6 toward -z after the turn
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 10 - 3 - 3, 1e-3f);
    // Aim assist measures the hit in the collider object's scaled local frame.
    Vec3 local = o->transform().inverse_transform_point(hit.point);
    EXPECT_NEAR(local.x, 0.5f + 0.5f, 1e-3f);
}

// Rays are solved against each shape in its own frame: where a sphere's surface lies at
// an offset from its centre line, and where a turned box's face meets the ray.
TEST_F(QueryTest, RaysMeetSpheresAndTurnedBoxesOnTheirSurfaces) {
    sphere("Ball", {0, 0, 10}, 1);
    Object* turned = box("Turned", {0, 0, 30}, {2, 2, 2});
    turned->transform().set_euler({0, 30, 0});
    for (float off : {0.0f, 0.6f, 0.99f}) {
        SCOPED_TRACE(off);
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({off, 0, 0}, {0, 0, 1}, 20, kAllLayers, hit));
        const float depth = std::sqrt(1 - off * off);
        EXPECT_NEAR(hit.distance, 10 - depth, 1e-4f);
        EXPECT_NEAR(hit.normal.x, off, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -depth, 1e-4f);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({1.01f, 0, 0}, {0, 0, 1}, 20, kAllLayers, hit));
    ASSERT_TRUE(physics().raycast({0, 0, 20}, {0, 0, 1}, 20, kAllLayers, hit));
    EXPECT_EQ(hit.object.get(), turned);
    EXPECT_NEAR(hit.distance, 10 - 1 / std::cos(30 * 3.14159265f / 180), 1e-4f);
    EXPECT_NEAR(std::fabs(hit.normal.x), 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.75f), 1e-4f);
}

TEST_F(QueryTest, SphereCastHitsWhatTheRayMisses) {
    box("Post", {0.8f, 0, 10}, {1, 4, 1});  // its near face starts 0.3 to the side of the line
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, kAllLayers, hit));
    ASSERT_TRUE(physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 50, kAllLayers, hit));
    EXPECT_EQ(hit.object->name(), "Post");
    EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(0.5f * 0.5f - 0.3f * 0.3f), 0.01f);
    EXPECT_FALSE(physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 50, layer_bit(5), hit));
    EXPECT_FALSE(physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 5, kAllLayers, hit));
}

TEST_F(QueryTest, SweepsSkipWhatTheyStartInside) {
    sphere("Around", {0, 0, 0}, 2);
    box("Ahead", {0, 0, 8}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object->name(), "Ahead");
    ASSERT_TRUE(physics().capsule_cast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.4f, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object->name(), "Ahead");
    EXPECT_NEAR(hit.distance, 7.5f - 0.4f, 0.02f);
}

// A standing capsule (radius 0.5, height 2, centre at y = 1) hit by rays and sweeps
// from each side and at each height: feet, waist and head band, the caps above and
// below, with and without a rigid body under it.
TEST_F(QueryTest, RaysAndSweepsHitCapsulesFromEverySideAndHeight) {
    struct Side {
        Vec3 dir;  // the way the cast travels, toward the capsule's axis
    };
    const Side sides[] = {{{1, 0, 0}}, {{-1, 0, 0}}, {{0, 0, 1}}, {{0, 0, -1}}, {{0.6f, 0, 0.8f}}};
    const float heights[] = {0.1f, 1.0f, 1.9f};  // inside the band of the capsule (0..2)
    for (int with_body = 0; with_body < 2; ++with_body) {
        SCOPED_TRACE(with_body ? "rigid body" : "static");
        Object* o = object_at("Body", {3, 0, 4});
        auto* cap = o->add_component<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 2;
        cap->center = {0, 1, 0};
        if (with_body) body(o, 1, true);
        world().frame();
        const Vec3 axis{3, 0, 4};
        for (const Side& s : sides) {
            for (float y : heights) {
                SCOPED_TRACE(testing::Message() << "dir " << s.dir.x << "," << s.dir.z << " y " << y);
                // The surface lies 0.5 from the axis along the cylinder and curves in
                // over the caps (centres at y = 0.5 and 1.5).
                float off = std::max(0.0f, std::fabs(y - 1) - 0.5f);
                float surface = std::sqrt(0.25f - off * off);
                Vec3 from = axis - s.dir * 6 + Vec3{0, y, 0};
                RaycastHit hit;
                ASSERT_TRUE(physics().raycast(from, s.dir, 20, kAllLayers, hit));
                EXPECT_EQ(hit.object.get(), o);
                EXPECT_NEAR(hit.distance, 6 - surface, 1e-2f);
                EXPECT_EQ(hit.rigidbody.empty(), with_body == 0);
                ASSERT_TRUE(physics().sphere_cast(from, 0.2f, s.dir, 20, kAllLayers, hit));
                EXPECT_EQ(hit.object.get(), o);
                if (y == 1.0f) {
                    EXPECT_NEAR(hit.distance, 5.3f, 1e-2f);
                }
                ASSERT_TRUE(physics().capsule_cast(from - Vec3{0, 0.3f, 0}, from + Vec3{0, 0.3f, 0}, 0.2f, s.dir,
                                                   20, kAllLayers, hit));
                EXPECT_EQ(hit.object.get(), o);
                // A ray that passes beside the capsule misses it.
                Vec3 beside = turn_flat(s.dir) * 0.7f;
                EXPECT_FALSE(physics().raycast(from + beside, s.dir, 20, kAllLayers, hit));
            }
        }
        // From above and below, down and up the axis.
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast(axis + Vec3{0, 5, 0}, {0, -1, 0}, 20, kAllLayers, hit));
        EXPECT_NEAR(hit.point.y, 2, 1e-3f);
        ASSERT_TRUE(physics().raycast(axis + Vec3{0, -5, 0}, {0, 1, 0}, 20, kAllLayers, hit));
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        // From inside the capsule nothing of it is hit.
        EXPECT_FALSE(physics().raycast(axis + Vec3{0.2f, 1.5f, 0}, {1, 0, 0}, 20, kAllLayers, hit));
        world().destroy(o);
        world().frame();
    }
}

TEST_F(QueryTest, OverlapSphereFindsTouchingColliders) {
    box("In", {1, 0, 0}, {1, 1, 1});
    box("Out", {5, 0, 0}, {1, 1, 1});
    sphere("OtherLayer", {0, 1, 0}, 0.5f, 3);
    std::vector<Handle<Collider>> found;
    ASSERT_EQ(physics().overlap_sphere({0, 0, 0}, 1, kAllLayers, found), 2);
    ASSERT_EQ(physics().overlap_sphere({0, 0, 0}, 1, ~layer_bit(3), found), 1);
    EXPECT_EQ(found[0]->object().name(), "In");
}

TEST_F(QueryTest, QueriesFollowMovedAndRemovedObjects) {
    Object* o = box("Target", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    Handle<Collider> seen = hit.collider;

    o->transform().set_position({0, 10, 5});  // static objects move with their object
    world().frame();
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));

    o->set_active(false);
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    o->set_active(true);
    EXPECT_TRUE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    o->get_component<Collider>()->set_enabled(false);
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    o->get_component<Collider>()->set_enabled(true);

    world().destroy(o);
    EXPECT_TRUE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));  // until the frame ends
    world().frame();
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(physics().collision_object_count(), 0);
}

TEST_F(QueryTest, ChangedFieldsApplyAtTheNextFrame) {
    Object* o = box("Grower", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    o->get_component<BoxCollider>()->size = {1, 1, 3};
    o->set_layer(6);
    world().frame();
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, layer_bit(6), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, layer_bit(0), hit));
}

// A second world beside the first (a test beside a run): each answers with its own
// colliders only, whichever of them ran last.
TEST_F(QueryTest, EachWorldAnswersWithItsOwnColliders) {
    box("Near", {0, 0, 5}, {1, 1, 1});
    World other;
    Object* far = other.create_object("Far");
    far->transform().set_position({0, 0, 9});
    far->add_component<BoxCollider>()->size = {1, 1, 1};
    other.frame();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object->name(), "Near");
    ASSERT_TRUE(PhysicsWorld::of(other).raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.object->name(), "Far");
}

}  // namespace
}  // namespace vt::test
