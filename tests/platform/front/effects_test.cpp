// What a shot leaves behind (sparks, dust, holes, blood on the floor) and the sprites the
// effects are drawn with: GL-free, on the effects' own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/front/draw_list.h"
#include "platform/front/effects.h"
#include "platform/front/quality.h"
#include "platform/front/sprites.h"

namespace vt::front {
namespace {

Vec3 v3(const float* f) { return {f[0], f[1], f[2]}; }

// A shot from the eye at (0, 1.6, 0) along +z hitting at `point`, facing back at it.
PlayerShot shot_at(const Vec3& point, const Vec3& normal, Surface surface) {
    PlayerShot s{{0, 1.6f, 0}, (point - Vec3{0, 1.6f, 0}).normalized(), true, point, normal};
    s.surface = surface;
    s.feet = point.y;
    return s;
}

int count_cells(const std::vector<Effects::Particle>& ps, Cell c) {
    return static_cast<int>(std::count_if(ps.begin(), ps.end(), [&](const Effects::Particle& p) { return p.cell == c; }));
}

TEST(ImpactTest, HardSurfacesSparkLooseOnesOnlyDustAndEachLeavesItsHoleOnTheSurface) {
    struct Case {
        Surface surface;
        bool sparks;
        Cell hole;
    } cases[] = {{Surface::Metal, true, Cell::HoleMetal},
                 {Surface::Concrete, true, Cell::HoleConcreteA},
                 {Surface::Wood, false, Cell::HoleWood},
                 {Surface::Sand, false, Cell::HoleConcreteB}};
    const Vec3 point{0.5f, 1.2f, 6}, n{0, 0, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.surface));
        Effects fx;
        fx.player_shot(shot_at(point, n, c.surface), {0.2f, 1.4f, 0.4f}, 1, quality_settings(3));
        EXPECT_EQ(count_cells(fx.particles(), Cell::Spark) > 0, c.sparks);
        EXPECT_GT(count_cells(fx.particles(), Cell::SmokeA) + count_cells(fx.particles(), Cell::SmokeB), 0);
        ASSERT_EQ(fx.decals().size(), 1u);
        const Effects::Decal& d = fx.decals()[0];
        if (c.hole != Cell::HoleConcreteA) EXPECT_EQ(d.cell, c.hole);
        else EXPECT_TRUE(d.cell == Cell::HoleConcreteA || d.cell == Cell::HoleConcreteB);
        // On the wall, just off it, facing the shooter; and the puffs fade toward it.
        EXPECT_LT(distance(d.at, point), 0.01f);
        EXPECT_GT(dot(d.at - point, n), 0);
        EXPECT_EQ(d.normal, n);
        for (const Effects::Particle& p : fx.particles()) EXPECT_EQ(p.plane_n, n);
        // The tracer runs from the muzzle to the hit.
        ASSERT_EQ(fx.tracers().size(), 1u);
        EXPECT_EQ(fx.tracers()[0].a, (Vec3{0.2f, 1.4f, 0.4f}));
        EXPECT_EQ(fx.tracers()[0].b, point);
    }
}

TEST(ImpactTest, HolesAreARingOfTheNewestAndDrawUnderEverythingElse) {
    Effects fx;
    const QualitySettings& q = quality_settings(0);
    const int cap = q.max_marks;
    for (int i = 0; i < cap + 3; ++i)
        fx.player_shot(shot_at({static_cast<float>(i), 1, 8}, {0, 0, -1}, Surface::Concrete), {}, 1 + i * 0.01, q);
    ASSERT_EQ(fx.decals().size(), static_cast<std::size_t>(cap));
    EXPECT_FLOAT_EQ(fx.decals().front().at.x, 3);  // the three oldest went
    EXPECT_FLOAT_EQ(fx.decals().back().at.x, static_cast<float>(cap + 2));
    // Sparks and puffs of a long burst stay within the level's cap too.
    EXPECT_LE(fx.particles().size(), static_cast<std::size_t>(q.max_puffs * 4));

    // Holes come first in the frame's sprites: flashes and smoke blend over them.
    DrawList list;
    fx.draw(list, 1.2, {0, 1.6f, 0});
    const auto& sprites = list.blended.sprites;
    ASSERT_GT(sprites.size(), static_cast<std::size_t>(cap));
    for (int i = 0; i < cap; ++i) EXPECT_EQ(sprites[static_cast<std::size_t>(i)].additive, 0) << i;
    // Past their life the particles and the tracer go; the holes stay.
    fx.step(5);
    fx.step(5.1);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_TRUE(fx.tracers().empty());
    EXPECT_EQ(fx.decals().size(), static_cast<std::size_t>(cap));
}

TEST(BloodTest, ItLandsOnTheFloorUnderTheHitOnAlongTheShotOnceItHasFallen) {
    Effects fx;
    PlayerShot s = shot_at({0.3f, 1.5f, 7}, {0, 0, -1}, Surface::Flesh);
    s.flesh = true;
    s.feet = 0.4f;  // standing on a platform
    fx.player_shot(s, {}, 10, quality_settings(3));
    ASSERT_EQ(fx.decals().size(), 1u);  // a splat, no bullet hole
    const Effects::Decal& d = fx.decals()[0];
    EXPECT_TRUE(d.cell == Cell::BloodSplatA || d.cell == Cell::BloodSplatB);
    EXPECT_NEAR(d.at.y, 0.4f, 0.01f);
    EXPECT_EQ(d.normal, (Vec3{0, 1, 0}));
    EXPECT_GT(d.at.z, 7.0f);  // thrown on away from the shooter
    EXPECT_LT(std::hypot(d.at.x - 0.3f, d.at.z - 7), 0.8f);
    // It shows once a drop falls 1.1 m (about 0.47 s), not before.
    EXPECT_NEAR(d.shows - 10, std::sqrt(2 * 1.1 / 9.81), 0.01);
    DrawList list;
    fx.draw(list, 10.2, {0, 1.6f, 0});
    const auto& sprites = list.blended.sprites;
    EXPECT_TRUE(std::none_of(sprites.begin(), sprites.end(), [](const Sprite& sp) { return std::fabs(sp.centre[1] - 0.404f) < 1e-3f; }));
    // Drops fall, and are gone once below the floor.
    EXPECT_GT(count_cells(fx.particles(), Cell::BloodDrop), 0);
    fx.step(11);
    EXPECT_EQ(count_cells(fx.particles(), Cell::BloodDrop), 0);

    // A hit far above the feet it names (a body on its way down, a bad height) leaves no
    // splat floating in the air.
    Effects high;
    s.feet = -5;
    high.player_shot(s, {}, 10, quality_settings(3));
    EXPECT_TRUE(high.decals().empty());
}

TEST(TracerTest, AnEnemyTracerLeavesTheMuzzleAndStopsShortOfTheEye) {
    Effects fx;
    fx.enemy_shot({{0, 1.4f, 10}, {0, 1.6f, 0}}, 1);
    ASSERT_EQ(fx.tracers().size(), 1u);
    EXPECT_EQ(fx.tracers()[0].a, (Vec3{0, 1.4f, 10}));
    EXPECT_NEAR(distance(fx.tracers()[0].b, {0, 1.6f, 0}), 2.0f, 1e-3f);
    fx.enemy_shot({{0, 1.6f, 1.5f}, {0, 1.6f, 0}}, 1);  // point blank: nothing to see pass by
    EXPECT_EQ(fx.tracers().size(), 1u);
}

TEST(SpriteTest, BillboardsFaceTheEyeStreaksJoinTheirEndsAndDecalsLieOnTheSurface) {
    const Vec3 eye{1, 2, -3}, at{0, 1, 4};
    const Sprite b = billboard(at, eye, 0.5f, 33, Cell::SmokeA, Color::white(), false);
    const Vec3 facing = cross(v3(b.u), v3(b.v)).normalized();
    EXPECT_NEAR(std::fabs(dot(facing, (eye - at).normalized())), 1, 1e-4f);
    EXPECT_NEAR(v3(b.u).length(), 0.5f, 1e-5f);

    const Sprite s = streak({0, 1, 0}, {0, 1, 2}, eye, 0.05f, Cell::Spark, Color::white(), true);
    EXPECT_EQ(v3(s.centre) - v3(s.u), (Vec3{0, 1, 0}));
    EXPECT_EQ(v3(s.centre) + v3(s.u), (Vec3{0, 1, 2}));
    EXPECT_NEAR(v3(s.v).length(), 0.05f, 1e-5f);
    EXPECT_NEAR(dot(v3(s.v), eye - v3(s.centre)), 0, 1e-5f);  // turned to face the eye
    EXPECT_EQ(s.additive, 1);

    for (const Vec3 n : {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0.6f, 0, 0.8f}}) {
        const Sprite d = decal({2, 0, 2}, n, 0.1f, 70, Cell::HoleMetal, Color::white());
        EXPECT_NEAR(dot(v3(d.u), n), 0, 1e-5f);
        EXPECT_NEAR(dot(v3(d.v), n), 0, 1e-5f);
        EXPECT_NEAR(v3(d.u).length(), 0.1f, 1e-5f);
        EXPECT_NEAR(dot(v3(d.u), v3(d.v)), 0, 1e-5f);
    }
    float uv[4];
    cell_uv(Cell::BloodDrop, uv);  // the last cell: the atlas's lower right
    EXPECT_FLOAT_EQ(uv[0] + uv[2], 1);
    EXPECT_FLOAT_EQ(uv[1] + uv[3], 1);
}

TEST(SpriteTest, AMuzzleFlashStartsAtTheMuzzleRunsAlongTheBarrelAndTurnsPerShot) {
    const Vec3 muzzle{0, 1.4f, 0.5f}, dir{0, 0, 1}, eye{0.3f, 1.6f, 0};
    std::vector<Sprite> a, b;
    muzzle_flash(a, muzzle, dir, eye, 0.3f, 1);
    muzzle_flash(b, muzzle, dir, eye, 0.3f, 2);
    ASSERT_EQ(a.size(), 2u);
    for (const Sprite& s : a) EXPECT_EQ(s.additive, 1);
    // The flame: from the muzzle forward along the barrel.
    const Sprite& flame = a[1];
    EXPECT_NEAR(distance(v3(flame.centre) - v3(flame.u), muzzle), 0.02f, 0.02f);
    EXPECT_GT(dot(v3(flame.u), dir), 0.1f);
    EXPECT_NEAR(v3(flame.u).normalized().z, 1, 1e-4f);
    // Another shot, another turn of the star.
    EXPECT_NE(v3(a[0].u), v3(b[0].u));
}

}  // namespace
}  // namespace vt::front
