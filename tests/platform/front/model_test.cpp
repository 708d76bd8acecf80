// The shipped glTF models and their animation: what the files hold, hands that stay on
// the gun through the clips, blends without jumps, and files the loader must refuse.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/front/animation.h"
#include "platform/front/draw_list.h"
#include "platform/front/model_asset.h"
#include "platform/front/models.h"

namespace vt::front {
namespace {

// The models are loaded once, on the first call, and the tests share that one const library. The
// load's own result is not looked at here, so a test finds out about a model that did not arrive
// when get() hands it null.
const ModelLibrary& library() {
    static ModelLibrary lib = [] {
        ModelLibrary l;
        l.load(Assets(VT_DEFAULT_CONTENT_DIR));
        return l;
    }();
    return lib;
}

// Gives each joint's model-space matrix at time t: the animation writes joint poses into a fixed
// PoseBuffer, then joint_globals combines them along the skeleton. The skeleton must fit in that
// buffer, since the spans cover its first skeleton.size() entries. The result is indexed as
// skeleton.find() counts, and column(3) of an entry is the joint's position.
std::vector<Mat4> globals_at(const ModelAsset& m, const Animation& a, double t) {
    PoseBuffer pose{};
    std::vector<Mat4> g(m.skeleton.size());
    a.pose(m, t, std::span<JointPose>(pose.data(), m.skeleton.size()));
    joint_globals(m.skeleton, std::span<const JointPose>(pose.data(), m.skeleton.size()), g);
    return g;
}

TEST(ModelTest, FiguresShareTheSkeletonAndCarryEveryClip) {
    // The order counts as well as the names: the loop below compares index by index, so a skeleton
    // with the same 17 bones in another order fails.
    const char* bones[] = {"hips",        "spine",     "chest",  "neck",        "head",      "upper_arm.L",
                           "forearm.L",   "hand.L",    "upper_arm.R", "forearm.R", "hand.R", "thigh.L",
                           "shin.L",      "foot.L",    "thigh.R", "shin.R",      "foot.R"};
    for (auto id : {ModelLibrary::Grunt, ModelLibrary::Heavy, ModelLibrary::Scout}) {
        SCOPED_TRACE(ModelLibrary::file_of(id));
        const ModelAsset* m = library().get(id);
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->triangles(), 3000);
        EXPECT_LE(m->triangles(), 12000);
        // This one must stop the test, because the next loop reads names[i] for the whole of the
        // expected list.
        ASSERT_EQ(m->skeleton.size(), std::size(bones));
        for (std::size_t i = 0; i < std::size(bones); ++i) EXPECT_EQ(m->skeleton.names[i], bones[i]);
        for (const char* c : {"idle", "walk", "run", "aim", "fire", "hit", "death"}) EXPECT_GE(m->clip_index(c), 0) << c;
        EXPECT_TRUE(m->clips[static_cast<std::size_t>(m->clip_index("walk"))].loop);
        EXPECT_FALSE(m->clips[static_cast<std::size_t>(m->clip_index("death"))].loop);
        // Feet on the ground, facing +z, about 1.8 m tall; its left on the scene's -x.
        EXPECT_NEAR(m->lo.y, 0, 0.03f);
        EXPECT_NEAR(m->hi.y, 1.83f, 0.1f);
        // Nothing is played on it, so the hand is measured with no clip moving the figure.
        Animation rest;
        EXPECT_LT(globals_at(*m, rest, 0).at(static_cast<std::size_t>(m->skeleton.find("hand.L"))).column(3).x, -0.1f);
        ASSERT_NE(m->socket("grip.R"), nullptr);
        EXPECT_EQ(m->socket("grip.R")->joint, m->skeleton.find("hand.R"));
    }
}

TEST(ModelTest, FirstPersonArmsCloseRoundEachGunsGripAndForeEndAndStayBehindTheMuzzle) {
    // One offset k picks both the gun and its arms, so the Ids from Knife to HeavyGun must be
    // consecutive and the arms must follow from ArmsKnife in the same order. A gun inserted in one
    // run alone would pair the later arms with the wrong guns.
    for (int k = 0; k <= ModelLibrary::HeavyGun - ModelLibrary::Knife; ++k) {
        const auto gun_id = static_cast<ModelLibrary::Id>(ModelLibrary::Knife + k);
        const auto arms_id = static_cast<ModelLibrary::Id>(ModelLibrary::ArmsKnife + k);
        SCOPED_TRACE(ModelLibrary::file_of(arms_id));
        const ModelAsset* gun = library().get(gun_id);
        const ModelAsset* arms = library().get(arms_id);
        ASSERT_TRUE(gun && arms);
        EXPECT_LE(arms->triangles(), 8000);
        // Glove vertices touching the gun (within 1 cm of one of its vertices), at the grip
        // and, for two hands on a long gun, out on the fore-end too.
        int at_grip = 0, forward = 0;
        float back_x = 0;
        int back = 0;
        for (const ModelVertex& a : arms->vertices) {
            const Vec3 p{a.pos[0], a.pos[1], a.pos[2]};
            EXPECT_LT(p.z, gun->hi.z);
            // Vertices more than 25 cm behind the gun's origin are taken as forearm; their mean x
            // tells which side the arm comes in from.
            if (p.z < -0.25f) {
                back_x += p.x;
                ++back;
            }
            // The break makes this a count of glove vertices and not of touching pairs: a vertex
            // near several gun vertices adds one. Its own z then decides the side, so a touch at z
            // 0.05 goes to at_grip and one at 0.3 to forward.
            for (const ModelVertex& g : gun->vertices)
                if (distance(p, {g.pos[0], g.pos[1], g.pos[2]}) < 0.01f) {
                    ++(p.z < 0.1f ? at_grip : forward);
                    break;
                }
        }
        EXPECT_GT(at_grip, 10);
        if (gun_id != ModelLibrary::Knife && gun_id != ModelLibrary::Pistol) {
            EXPECT_GT(forward, 10);
        }
        // The knife's one arm is the right one: on the scene's +x, once the load mirrors x.
        if (gun_id == ModelLibrary::Knife) {
            // With no vertices that far back the divisor is 1 and the mean 0, which fails the
            // check instead of dividing by zero.
            EXPECT_GT(back_x / static_cast<float>(std::max(back, 1)), 0.015f);
        }
    }
}

TEST(ModelTest, GunsHaveTheirMuzzlesWhereTheCodeExpectsThem) {
    const std::pair<ModelLibrary::Id, GunKind> guns[] = {
        {ModelLibrary::Knife, GunKind::Knife},     {ModelLibrary::Pistol, GunKind::Pistol}, {ModelLibrary::Smg, GunKind::Smg},
        {ModelLibrary::Rifle, GunKind::Rifle},     {ModelLibrary::Shotgun, GunKind::Shotgun},
        {ModelLibrary::Sniper, GunKind::Sniper},   {ModelLibrary::HeavyGun, GunKind::Heavy}};
    for (const auto& [id, kind] : guns) {
        SCOPED_TRACE(ModelLibrary::file_of(id));
        const ModelAsset* m = library().get(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(gun_model_id(kind), id);
        EXPECT_GE(m->triangles(), 800);
        EXPECT_LE(m->triangles(), 4000);
        const Socket* muzzle = m->socket("muzzle");
        ASSERT_NE(muzzle, nullptr);
        // The muzzle position exists twice, as a socket in the model file and as gun_muzzle() in
        // code. Moving one without the other by more than a millimetre fails here.
        const Vec3 at = muzzle->local.column(3), want = gun_muzzle(kind);
        EXPECT_NEAR(distance(at, want), 0, 1e-3f);
        EXPECT_NEAR(m->hi.z, want.z, 0.01f);  // nothing sticks out past the muzzle
    }
}

TEST(ModelTest, PropsFillTheUnitBoxTheirCollidersAreSizedBy) {
    for (auto id : {ModelLibrary::Crate, ModelLibrary::Barrel, ModelLibrary::Sandbags, ModelLibrary::Pallet, ModelLibrary::Lamp,
                    ModelLibrary::Fixture, ModelLibrary::DoorFrame, ModelLibrary::HealthKit, ModelLibrary::Coins}) {
        SCOPED_TRACE(ModelLibrary::file_of(id));
        const ModelAsset* m = library().get(id);
        ASSERT_NE(m, nullptr);
        // Each side may be 6 cm off the half unit, so a low corner from -0.56 to -0.44 passes. A
        // unit box lets an object's scale serve directly as its size.
        for (float v : {m->lo.x, m->lo.y, m->lo.z}) EXPECT_NEAR(v, -0.5f, 0.06f);
        for (float v : {m->hi.x, m->hi.y, m->hi.z}) EXPECT_NEAR(v, 0.5f, 0.06f);
        EXPECT_TRUE(m->skeleton.names.empty());
    }
}

// A level object whose shape names a unit-box model draws that model over its box; a
// name no model has draws the box, as before models.
TEST(ModelTest, AShapeNamingAPickupModelDrawsItSizedByTheObject) {
    Log::get().set_echo(false);
    World world(std::make_unique<ManualClock>(1.0 / 60.0), VT_DEFAULT_CONTENT_DIR);
    auto make = [&](const char* shape, Vec3 at) {
        Object* o = world.create_object(shape);
        o->transform().set_position(at);
        o->transform().set_local_scale({0.8f, 0.8f, 0.8f});
        o->add_component<MeshRenderer>()->shape = shape;
    };
    make("pickup_health", {1, 0.5f, 2});
    make("pickup_coins", {-1, 0.5f, 2});
    make("pickup_nothing", {0, 0.5f, 4});
    make("gun_pistol", {0, 0.5f, 6});  // not a unit-box model: a box
    world.frame();
    DrawList list;
    // Set before gather(), which picks the models; the library is static and so outlives this
    // list.
    list.models = &library();
    list.gather(world, 0, 1.0f / 60);
    ASSERT_EQ(list.opaque.models.size(), 2u);
    EXPECT_EQ(list.opaque.models[0].model, ModelLibrary::HealthKit);
    EXPECT_EQ(list.opaque.models[1].model, ModelLibrary::Coins);
    // A model entry holds no matrix itself: first is an index into the list's shared joints.
    // Column 3 there is the object's position, and the length of column 0 its x scale, 0.8.
    const Mat4& at = list.joints[static_cast<std::size_t>(list.opaque.models[0].first)];
    EXPECT_NEAR(distance(at.column(3), {1, 0.5f, 2}), 0, 1e-5f);
    EXPECT_NEAR(at.column(0).length(), 0.8f, 1e-5f);
    // The two boxes are pickup_nothing and gun_pistol.
    EXPECT_EQ(list.opaque[static_cast<std::size_t>(Shape::Box)].size(), 2u);
}

TEST(ModelTest, BothHandsStayOnTheGunThroughTheArmedClips) {
    for (auto id : {ModelLibrary::Grunt, ModelLibrary::Heavy, ModelLibrary::Scout}) {
        const ModelAsset& m = *library().get(id);
        // The socket's matrix is relative to the right hand joint, so it has to be multiplied by
        // that joint's global matrix before it says where the gun is.
        const Mat4 grip = m.socket("grip.R")->local;
        const auto hand_l = static_cast<std::size_t>(m.skeleton.find("hand.L"));
        const auto hand_r = static_cast<std::size_t>(m.skeleton.find("hand.R"));
        for (const char* clip : {"idle", "walk", "run", "aim", "fire", "hit"}) {
            // A new Animation for each clip, so that no sample is blended with the clip before it.
            Animation a;
            a.play(m.clip_index(clip), 0);
            for (double t : {0.0, 0.1, 0.23, 0.4, 0.77}) {
                SCOPED_TRACE(std::string(ModelLibrary::file_of(id)) + " " + clip + " " + std::to_string(t));
                const auto g = globals_at(m, a, t);
                // Column 2 of this product is the direction of the barrel in the figure's space.
                const Mat4 gun = g[hand_r] * grip;
                // The gun points forward (+z) rather than up or back, and the left hand is
                // at its fore-end.
                EXPECT_GT(gun.column(2).z, 0.4f);
                EXPECT_LT(std::fabs(gun.column(2).y), 0.8f);
                // A point 30 cm along the barrel and 1.5 cm under it, carried by the right hand.
                // The left hand is posed by its own joints, so a clip that moves one arm alone
                // pulls the two apart.
                const Vec3 fore = gun.point({0, -0.015f, 0.3f});
                EXPECT_LT(distance(g[hand_l].column(3), fore), 0.13f);
            }
        }
    }
}

TEST(ModelTest, AStateChangeBlendsWithoutAJumpAndEndsOnTheNewClip) {
    const ModelAsset& m = *library().get(ModelLibrary::Grunt);
    const auto head = static_cast<std::size_t>(m.skeleton.find("head"));
    Animation a, only_aim;
    a.play(m.clip_index("idle"), 0);
    a.play(m.clip_index("aim"), 1.0);
    // Started at the same moment as the aim in a, so both are equally far into the clip later and
    // a difference can only come from what is left of the blend.
    only_aim.play(m.clip_index("aim"), 1.0);
    Vec3 last = globals_at(m, a, 1.0).at(head).column(3);
    float worst = 0;
    // Starts one frame after the change, with last holding the pose at the change itself, so a
    // snap on the very first frame is measured too.
    for (double t = 1.0 + 1.0 / 60; t < 1.3; t += 1.0 / 60) {
        const Vec3 now = globals_at(m, a, t).at(head).column(3);
        worst = std::max(worst, distance(now, last));
        last = now;
    }
    EXPECT_LT(worst, 0.03f);  // metres a frame at 60 Hz
    // Just past the fade, when idle should no longer have a share in the pose.
    const Vec3 blended = globals_at(m, a, 1.0 + Animation::kFade + 0.01).at(head).column(3);
    const Vec3 plain = globals_at(m, only_aim, 1.0 + Animation::kFade + 0.01).at(head).column(3);
    EXPECT_NEAR(distance(blended, plain), 0, 1e-4f);
    // The death clip holds its last pose: lying down.
    Animation d;
    d.play(m.clip_index("death"), 0);
    // Read at 5 s to look at the held end of the clip; the head of a figure about 1.83 m tall has
    // to be under 0.4 m.
    EXPECT_LT(globals_at(m, d, 5.0).at(head).column(3).y, 0.4f);
}

TEST(ModelTest, BrokenFilesAreRefusedWithAReason) {
    std::vector<unsigned char> good;
    std::string read_error;
    ASSERT_TRUE(Assets(VT_DEFAULT_CONTENT_DIR).read("models/gun_pistol.glb", good, read_error)) << read_error;
    // Makes the cuts below valid: the 12 bytes exist, and half the file is at least 50 bytes, so
    // it reaches beyond the header.
    ASSERT_GT(good.size(), 100u);
    std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<unsigned char> header_only(good.begin(), good.begin() + 12);
    std::vector<unsigned char> text{'{', '}', '\n'};
    // Three different ways to be broken: data that ends halfway, a binary glTF header with no
    // chunks after it, and text too short to hold that header. Each must fail and also fill in
    // error.
    for (const std::vector<unsigned char>* bytes : {&cut, &header_only, &text}) {
        ModelAsset m;
        std::string error;
        EXPECT_FALSE(load_model(*bytes, "broken", m, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vt::front
