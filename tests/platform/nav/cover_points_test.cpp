/*
 * Checks the cover points that come with a built navigation mesh: where they lie around a crate,
 * and how claims reserve them. The tests place static boxes and rebuild the mesh before they query
 * the cover map, since the points depend on that mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/object.h"
#include "platform/nav/cover_points.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "tests/support/world_fixture.h"

namespace vt::test {
namespace {

class CoverPointsTest : public WorldTest {
protected:
    Object* box(const std::string& name, Vec3 pos, Vec3 size) {
        Object* o = world().create_object(name);
        o->transform().set_position(pos);
        o->add_component<BoxCollider>()->size = size;
        return o;
    }
};

TEST_F(CoverPointsTest, EdgePointsLineEverySideOfACrateAndFaceIt) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    box("Crate", {2, 1, 3}, {2, 2, 2});
    nav::NavWorld::of(world()).rebuild();
    const auto& points = nav::CoverMap::of(world()).points();
    ASSERT_FALSE(points.empty());
    // The crate's sides: points about an agent radius off each face, facing it.
    int sides[4] = {};  // +x, -x, +z, -z faces
    for (const nav::CoverPoint& c : points) {
        EXPECT_NEAR(c.outward.length(), 1, 1e-4f);
        EXPECT_FLOAT_EQ(c.outward.y, 0);
        Vec3 d = c.position - Vec3{2, 0, 3};
        if (std::abs(d.x) > 2 || std::abs(d.z) > 2) continue;  // the floor's rim
        ASSERT_FALSE(std::abs(d.x) < 1 && std::abs(d.z) < 1) << "a point inside the crate";
        // Toward the crate: stepping along `outward` comes nearer its centre.
        Vec3 ahead = c.position + c.outward * 0.5f - Vec3{2, 0, 3};
        // The larger of the two offsets is the distance from the centre of a square: a point 1.5
        // off in x that steps 0.5 inwards gets to 1.0.
        EXPECT_LT(std::max(std::abs(ahead.x), std::abs(ahead.z)), std::max(std::abs(d.x), std::abs(d.z)));
        if (d.x > 1) ++sides[0];
        else if (d.x < -1) ++sides[1];
        else if (d.z > 1) ++sides[2];
        else ++sides[3];
    }
    for (int n : sides) EXPECT_GE(n, 2);
}

TEST_F(CoverPointsTest, ClaimsKeepOnePointToOneUserAndEndWithIt) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    nav::NavWorld::of(world()).rebuild();
    nav::CoverMap& map = nav::CoverMap::of(world());
    Handle<Object> a = world().create_object("A")->handle();
    Handle<Object> b = world().create_object("B")->handle();
    Handle<Object> c = world().create_object("C")->handle();
    map.claim({1, 0, 1}, a);
    // Asked by another user within 1 unit of the claim, 0.5 away, the point counts as taken; (4,
    // 0, 1) is 3 away and stays free.
    EXPECT_TRUE(map.taken({1.5f, 0, 1}, 1, b));
    EXPECT_FALSE(map.taken({1.5f, 0, 1}, 1, a)) << "its own point";
    EXPECT_FALSE(map.taken({4, 0, 1}, 1, b));
    map.claim({4, 0, 1}, a);  // one point per user
    EXPECT_FALSE(map.taken({1, 0, 1}, 1, b));
    world().destroy(a.get());
    world().frame();
    EXPECT_FALSE(map.taken({4, 0, 1}, 1, b)) << "a destroyed user holds nothing";
    map.claim({1, 0, 1}, b);
    nav::NavWorld::of(world()).rebuild();
    // The map takes up the new mesh in this call, which is made for that effect and not for its
    // result. The check then asks for c, since b would see its own claim as free anyway.
    map.points();  // a new mesh: the old claims are void
    EXPECT_FALSE(map.taken({1, 0, 1}, 1, c));
}

}  // namespace
}  // namespace vt::test
