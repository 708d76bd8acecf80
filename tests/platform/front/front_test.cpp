// The window's GL-free parts: generated textures, the quality table, materials by
// name, gun silhouettes, figure poses and the combat feedback's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/front/effects.h"
#include "platform/front/mat4.h"
#include "platform/front_api/materials.h"
#include "platform/front/models.h"
#include "platform/front/quality.h"
#include "platform/front/textures.h"

namespace vt::front {
namespace {

double mean_step(const std::vector<std::uint8_t>& px, int size, bool across_seam) {
    // Mean difference between horizontally neighbouring texels: at the wrap (last
    // column to the first) or between two columns inside.
    double sum = 0;
    for (int y = 0; y < size; ++y) {
        int a = across_seam ? size - 1 : size / 2 - 1, b = across_seam ? 0 : size / 2;
        for (int c = 0; c < 3; ++c)
            sum += std::abs(px[static_cast<std::size_t>((y * size + a) * 4 + c)] - px[static_cast<std::size_t>((y * size + b) * 4 + c)]);
    }
    return sum / size;
}

TEST(TextureTest, EveryMaterialIsTheSameEachRunTilesAndLooksItsOwn) {
    std::vector<double> means;
    const auto all = generate_textures(64);  // made in parallel: the same pixels
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kMaterialCount));
    for (int m = 0; m < kMaterialCount; ++m) {
        const auto mat = static_cast<Material>(m);
        SCOPED_TRACE(m);
        auto a = generate_texture(mat, 64);
        ASSERT_EQ(a.size(), 64u * 64u * 4u);
        EXPECT_EQ(a, generate_texture(mat, 64));
        EXPECT_EQ(a, all[static_cast<std::size_t>(m)]);
        // The seam is no harsher than the texture's own grain.
        EXPECT_LE(mean_step(a, 64, true), mean_step(a, 64, false) * 2.5 + 6);
        double r = 0, b = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            r += a[i];
            b += a[i + 2];
        }
        means.push_back(r - b);
    }
    // Wood and sand are warm, metal is cool.
    EXPECT_GT(means[static_cast<int>(Material::Wood)], 0);
    EXPECT_GT(means[static_cast<int>(Material::Sand)], 0);
    EXPECT_LT(means[static_cast<int>(Material::Metal)], 0);
    EXPECT_NE(generate_texture(Material::Concrete, 32), generate_texture(Material::Dirt, 32));
    EXPECT_EQ(generate_texture(Material::Cloth, 2).size(), 8u * 8u * 4u);  // clamped
}

TEST(QualityTest, LevelsBuyMoreAsTheyRiseAndOutOfRangeReadsAsTheNearest) {
    EXPECT_EQ(quality_settings(0).shadow_size, 0);
    EXPECT_FALSE(quality_settings(0).point_lights);
    EXPECT_LT(quality_settings(0).render_scale, 1.0f);
    EXPECT_GE(quality_settings(5).shadow_size, 2048);
    EXPECT_TRUE(quality_settings(5).point_lights && quality_settings(5).detail_normals);
    for (int i = 1; i <= 5; ++i) {
        const auto &lo = quality_settings(i - 1), &hi = quality_settings(i);
        EXPECT_GE(hi.shadow_size, lo.shadow_size);
        EXPECT_GE(hi.texture_size, lo.texture_size);
        EXPECT_GE(hi.render_scale, lo.render_scale);
        EXPECT_GE(hi.max_marks, lo.max_marks);
        EXPECT_GE(hi.anisotropy, lo.anisotropy);
    }
    EXPECT_EQ(&quality_settings(-3), &quality_settings(0));
    EXPECT_EQ(&quality_settings(99), &quality_settings(5));
}

// What the renderer skips: spheres wholly outside the view (behind the eye, beyond the
// far plane, off to a side) and nothing that reaches into it.
TEST(FrustumTest, OnlySpheresWhollyOutsideTheViewAreSkipped) {
    const Frustum view(perspective(60, 16.0f / 9, 0.1f, 100) * view_of({0, 0, 0}, Quat{}));
    struct Case {
        Vec3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {{0, 0, 10}, 0.5f, true},     // ahead
        {{0, 0, -10}, 0.5f, false},   // behind
        {{0, 0, -0.5f}, 1, true},     // round the eye
        {{0, 0, 120}, 5, false},      // beyond the far plane
        {{0, 0, 103}, 5, true},       // reaching back into it
        {{30, 0, 10}, 1, false},      // off to the right
        {{30, 0, 10}, 25, true},      // a big one reaching in
        {{0, -20, 10}, 1, false},     // below
    };
    for (const Case& c : cases) EXPECT_EQ(view.sees(c.centre, c.radius), c.seen) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    // A shape's reach grows with its matrix's longest axis.
    EXPECT_TRUE(view.sees(trs({14, 0, 10}, Quat{}, {8, 1, 1}), 1));
    EXPECT_FALSE(view.sees(trs({14, 0, 10}, Quat{}, {1, 1, 1}), 1));
}

TEST(MaterialTest, ObjectNamesPickTheirMaterial) {
    struct Case {
        const char* name;
        Material want;
    } cases[] = {
        {"Floor", Material::Sand},       {"Crate3", Material::Wood},         {"WallNorth", Material::Paint},
        {"LowWall2", Material::Concrete}, {"Sandbags1", Material::Cloth},    {"FuelBarrel2", Material::Metal},
        {"Crown", Material::Foliage},    {"Lamp4", Material::Glow},          {"Pillar1", Material::Concrete},
        {"Mystery", Material::Concrete}, {"NorthFencePost3", Material::Wood}, {"FountainWater", Material::Paint},
    };
    for (const Case& c : cases) EXPECT_EQ(material_for_object(c.name, Material::Sand), c.want) << c.name;
    EXPECT_EQ(material_named("Dirt", Material::Concrete), Material::Dirt);
    EXPECT_EQ(material_named("lava", Material::Metal), Material::Metal);
}

// Length along the barrel and height of a gun's parts, from their transformed corners.
Vec3 extent(const std::vector<Part>& parts) {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Part& p : parts)
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    Vec3 v = p.local.point({x, y, z});
                    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
                }
    return hi - lo;
}

TEST(GunModelTest, TheShippedWeaponsGetTheirKindAndEachKindItsOwnShape) {
    struct Case {
        const char* name;
        float damage, rate, range;
        GunKind want;
    } cases[] = {
        {"Knife", 50, 0.5f, 2.5f, GunKind::Knife},   {"Pistol", 22, 0.3f, 120, GunKind::Pistol},
        {"Shotgun", 60, 0.9f, 40, GunKind::Shotgun}, {"Warden", 80, 1.0f, 400, GunKind::Sniper},
        {"Hornet", 20, 0.07f, 150, GunKind::Smg},    {"M4", 33, 0.1f, 240, GunKind::Rifle},
        {"Bison", 42, 0.22f, 200, GunKind::Heavy},
    };
    for (const Case& c : cases) EXPECT_EQ(gun_kind_for(c.name, c.damage, c.rate, c.range), c.want) << c.name;
    EXPECT_EQ(gun_kind_for_length(0.2f), GunKind::Pistol);
    // Shop titles: whole words only ("BREAKER" holds "ar" but is no rifle word).
    const std::pair<const char*, GunKind> titles[] = {
        {"VX-9 SIDEARM", GunKind::Pistol}, {"BREAKER 12", GunKind::Shotgun}, {"HORNET SMG", GunKind::Smg},
        {"TALON AR", GunKind::Rifle},      {"LONGSHOT SR", GunKind::Sniper}, {"RAVAGER LMG", GunKind::Heavy},
        {"", GunKind::Rifle}};
    for (const auto& [title, want] : titles) EXPECT_EQ(gun_kind_for_title(title), want) << title;
    EXPECT_EQ(gun_kind_for_length(0.8f), GunKind::Heavy);

    std::vector<Vec3> sizes;
    for (GunKind k : {GunKind::Knife, GunKind::Pistol, GunKind::Smg, GunKind::Rifle, GunKind::Shotgun, GunKind::Sniper,
                      GunKind::Heavy}) {
        std::vector<Part> parts;
        gun_parts(k, Color::black(), parts);
        Vec3 e = extent(parts);
        for (const Vec3& other : sizes) EXPECT_GT(std::fabs(other.z - e.z) + std::fabs(other.y - e.y), 0.02f);
        sizes.push_back(e);
    }
    EXPECT_LT(sizes[1].z, sizes[3].z);  // a pistol is shorter than a rifle
    EXPECT_GT(sizes[5].z, sizes[3].z);  // a sniper longer
}

float highest_hand(const std::vector<Part>& parts) {
    float y = -1;
    for (const Part& p : parts)
        if (p.material == Material::Skin && p.shape == Shape::Sphere && p.local.column(0).length() < 0.15f)
            y = std::max(y, p.local.point({}).y);  // the hands: the small skin spheres
    return y;
}

TEST(FigureTest, PosesMoveTheBodyAsTheAnimatorSays) {
    FigureStyle style;
    auto build = [&](Pose pose) {
        std::vector<Part> parts;
        figure_parts(style, pose, parts);
        return parts;
    };
    Pose idle, aim, walk_a, walk_b, dead;
    aim.action = Pose::Action::Aim;
    walk_a.action = walk_b.action = Pose::Action::Walk;
    walk_b.time = 0.15f;
    dead.action = Pose::Action::Dead;
    dead.death = 1;
    auto i = build(idle), a = build(aim);
    EXPECT_GT(extent(i).y, 1.8f);
    // Aiming raises the hands to the shoulders.
    EXPECT_GT(highest_hand(a), highest_hand(i) + 0.2f);
    // Walking moves the feet between two moments; standing does not.
    EXPECT_NE(build(walk_a)[2].local.point({}).z, build(walk_b)[2].local.point({}).z);
    EXPECT_EQ(build(idle)[2].local.point({}).z, i[2].local.point({}).z);
    // Dead without a ragdoll: lying down, no higher than a body is thick.
    EXPECT_LT(extent(build(dead)).y, 0.9f);
    style.headgear = Headgear::None;
    EXPECT_LT(build(idle).size(), i.size());
}

TEST(EffectsTest, HitMarkersTellHitKillAndHeadShotApartAndFade) {
    Effects fx;
    const QualitySettings& q = quality_settings(3);
    float age = 0;
    EXPECT_EQ(fx.marker(0, age), HitMarker::None);
    struct Case {
        bool flesh, kill, head;
        HitMarker want;
    } cases[] = {{true, false, false, HitMarker::Hit}, {true, true, false, HitMarker::Kill},
                 {true, false, true, HitMarker::Head}, {true, true, true, HitMarker::Head},
                 {false, false, false, HitMarker::None}};
    double t = 10;
    for (const Case& c : cases) {
        PlayerShot s{{0, 1.7f, 0}, {0, 0, 1}, true, {0, 1.7f, 5}, {0, 0, -1}, c.flesh, c.kill, c.head};
        t += 5;
        fx.player_shot(s, {}, t, q);
        EXPECT_EQ(fx.marker(t + 0.1, age), c.want);
        EXPECT_EQ(fx.marker(t + Effects::kMarkerLife + 0.01, age), HitMarker::None);
    }
    // The shot shakes the view briefly.
    EXPECT_GT(fx.shake(t + 0.01).x, 0);
    EXPECT_EQ(fx.shake(t + 0.5).x, 0);
}

TEST(EffectsTest, HurtShowsRedThatFadesAway) {
    Effects fx;
    EXPECT_EQ(fx.vignette(0), 0);
    fx.player_hurt(10, {5, 0, 5}, 1);
    EXPECT_GT(fx.vignette(1.1), 0.3f);
    fx.step(1 + Effects::kHurtLife + 0.1);
    EXPECT_TRUE(fx.hurts().empty());
    EXPECT_EQ(fx.vignette(1 + Effects::kHurtLife + 0.1), 0);
}

}  // namespace
}  // namespace vt::front
