#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/world_fixture.h"

namespace vt::test {
namespace {

class NavMeshTest : public WorldTest {
protected:
    Object* box(const std::string& name, Vec3 pos, Vec3 size) {
        Object* o = world().create_object(name);
        o->transform().set_position(pos);
        o->add_component<BoxCollider>()->size = size;
        return o;
    }
    // A floor of side `side` whose top is at y = 0.
    Object* floor(float side) { return box("Floor", {0, -0.5f, 0}, {side, 1, side}); }
    nav::NavWorld& nav() { return nav::NavWorld::of(world()); }
    nav::NavMesh& built() {
        nav().rebuild();
        EXPECT_EQ(nav().state(), nav::NavWorld::State::Ready);
        return *nav().mesh();
    }
};

float path_length(const Vec3& from, const std::vector<Vec3>& corners) {
    float len = 0;
    Vec3 at = from;
    for (const Vec3& c : corners) {
        len += distance(at, c);
        at = c;
    }
    return len;
}

TEST_F(NavMeshTest, BuildsTilesOverTheStaticFloorsOnly) {
    struct Case {
        float side;
        int tiles;
    };
    // 128 cells of 0.2 m make a tile of 25.6 m.
    for (Case c : {Case{10, 1}, Case{60, 9}}) {
        SCOPED_TRACE(c.side);
        Object* f = floor(c.side);
        nav::NavMesh& m = built();
        EXPECT_EQ(nav().stats().tiles, c.tiles);
        EXPECT_GT(m.polygon_count(), 0);
        EXPECT_EQ(nav().stats().polygons, m.polygon_count());
        // The surface covers the floor, kept an agent radius and the ledge cell from its edges.
        std::vector<Vec3> tris;
        m.triangles(tris);
        ASSERT_FALSE(tris.empty());
        ASSERT_EQ(tris.size() % 3, 0u);
        float area = 0;
        for (std::size_t i = 0; i < tris.size(); i += 3)
            area += 0.5f * cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]).length();
        float inner = c.side - 2 * (0.4f + 0.2f);
        EXPECT_NEAR(area, inner * inner, inner * inner * 0.05f);
        Vec3 p;
        ASSERT_TRUE(m.nearest({1, 3, 1}, 2, p));
        EXPECT_NEAR(p.y, 0, 0.05f);  // on the floor
        world().destroy(f);
        world().frame();
    }
    // Moving bodies and triggers are not level geometry.
    Object* crate = box("Crate", {0, 0.5f, 0}, {2, 1, 2});
    crate->add_component<Rigidbody>();
    box("Trigger", {0, 0.5f, 0}, {2, 1, 2})->get_component<BoxCollider>()->is_trigger = true;
    nav().rebuild();
    EXPECT_EQ(nav().state(), nav::NavWorld::State::Empty);
    EXPECT_EQ(nav().mesh(), nullptr);
    EXPECT_TRUE(logged("nothing walkable"));
}

TEST_F(NavMeshTest, PathsGoAroundWallsThroughTheGap) {
    floor(40);
    // A wall across z = 0 from x = -20 to 6, leaving a gap at x 6..8, and a wall beyond.
    box("Wall", {-7, 1.5f, 0}, {26, 3, 0.6f});
    box("Rest", {14, 1.5f, 0}, {12, 3, 0.6f});
    box("Prop", {7, 0.6f, -6}, {3, 1.2f, 3});  // a crate on the straight way to the gap
    nav::NavMesh& m = built();
    const Vec3 from{-10, 0, -8}, to{-10, 0, 8};
    std::vector<Vec3> corners;
    ASSERT_TRUE(m.find_path(from, to, corners));
    EXPECT_NEAR(distance(corners.back(), to), 0, 0.1f);
    bool through_gap = false;
    for (const Vec3& c : corners) through_gap |= c.x > 5.5f && c.x < 8.5f && std::fabs(c.z) < 1;
    EXPECT_TRUE(through_gap);
    EXPECT_GT(path_length(from, corners), 2 * std::hypot(17.0f, 8.0f) - 1);
    // No corner inside the prop or the walls (kept a radius away).
    for (const Vec3& c : corners) {
        EXPECT_FALSE(std::fabs(c.x - 7) < 1.5f + 0.3f && std::fabs(c.z + 6) < 1.5f + 0.3f);
        EXPECT_FALSE(c.x < 6 && std::fabs(c.z) < 0.3f + 0.3f);
    }
    // Off the mesh: a goal inside the wall's footprint leads to the nearest reachable point.
    ASSERT_TRUE(m.find_path(from, {-10, 0, -0.2f}, corners));
    EXPECT_LT(corners.back().z, -0.3f);
    EXPECT_NEAR(corners.back().x, -10, 0.5f);
    // A start far from any floor has no path.
    EXPECT_FALSE(m.find_path({100, 0, 100}, to, corners));
}

TEST_F(NavMeshTest, LowCeilingsAndHighStepsBlock) {
    floor(30);
    box("Step", {-6, 0.2f, 0}, {4, 0.4f, 4});      // 0.4 high: climbed
    box("Ledge", {6, 0.45f, 0}, {4, 0.9f, 4});     // 0.9 high: a separate island or none
    box("LowRoof", {0, 1.6f, 8}, {6, 0.4f, 6});    // underside at 1.4: too low to stand
    nav::NavMesh& m = built();
    std::vector<Vec3> corners;
    ASSERT_TRUE(m.find_path({-12, 0, 0}, {-6, 0.4f, 0}, corners));
    EXPECT_NEAR(corners.back().y, 0.4f, 0.15f);
    // No floor under the roof (its top is walkable, 1.8 up).
    std::vector<Vec3> tris;
    m.triangles(tris);
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        Vec3 c = (tris[i] + tris[i + 1] + tris[i + 2]) * (1.0f / 3);
        EXPECT_FALSE(c.y < 1 && std::fabs(c.x) < 2.5f && std::fabs(c.z - 8) < 2.5f) << c.x << " " << c.z;
    }
    ASSERT_TRUE(m.find_path({12, 0, 0}, {6, 0.9f, 0}, corners));
    EXPECT_LT(corners.back().y, 0.2f);  // stays on the floor beside the ledge
}

// On the real clock the build runs on a worker while frames go on; the mesh arrives a
// few frames later. No timing is asserted: frames are run until it is there.
TEST(NavWorldRealClock, BuildsOffTheMainThreadAndInstallsTheMesh) {
    Log::get().set_echo(false);
    World w(std::make_unique<RealClock>());
    Object* f = w.create_object("Floor");
    f->transform().set_position({0, -0.5f, 0});
    f->add_component<BoxCollider>()->size = {60, 1, 60};
    nav::NavWorld& nav = nav::NavWorld::of(w);
    nav.request();
    w.frame();
    EXPECT_NE(nav.state(), nav::NavWorld::State::None);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nav.state() == nav::NavWorld::State::Building && std::chrono::steady_clock::now() < give_up) w.frame();
    ASSERT_EQ(nav.state(), nav::NavWorld::State::Ready);
    EXPECT_GT(nav.mesh()->polygon_count(), 0);
    Vec3 at;
    EXPECT_TRUE(nav.mesh()->nearest({0, 0, 0}, 1, at));
}

}  // namespace
}  // namespace vt::test
