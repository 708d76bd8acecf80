/*
 * Checks what the player hears: shots dulled by walls, steps and impacts that suit the surface,
 * and the cries of enemies. Sounds go to the null audio backend, which records each as an entry
 * with its clip, volume, role and filter cutoff. The tests act in the world and then read those
 * entries, clearing the record first where the exact list of clips matters.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/front_api/environment_look.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/surface.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_behavior.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

using Entry = NullAudioBackend::Entry;

class HearingTest : public KitTest {
protected:
    void TearDown() override {
        // The audio object outlives the test, so its line check is removed before the world goes.
        audio().set_line_blocked(nullptr);
        KitTest::TearDown();
    }
    // The result refers to the backend's own record, so a caller that keeps it past the next sound
    // must copy it, as the tests do.
    const Entry& enemy_shot(Vec3 at) {
        play_sound_at(world(), "gunshot", at, 1, 1, 1, 1, 500, SoundRole::Gunfire);
        return sounds().entries().back();
    }
};

// The player's ears look along +z; an enemy fires from 10 m ahead.
TEST_F(HearingTest, AWallBetweenLowersAndDullsAShotAndABodyDoesNot) {
    KitPlayer* p = make_player();
    const Vec3 enemy{0, 1.6f, 10};
    const Entry open = enemy_shot(enemy);
    make_limb({0, 1.6f, 5});  // another enemy's limb in the line: no wall
    const Entry past_body = enemy_shot(enemy);
    EXPECT_FLOAT_EQ(past_body.volume, open.volume);
    // The wall spans z = 5.75 to 6.25, so it crosses the line from the ears near 0 to the shot at
    // 10.
    Object* wall = box("Wall", {0, 2, 6}, {8, 4, 0.5f});
    world().frame();
    const Entry behind = enemy_shot(enemy);
    EXPECT_NEAR(behind.volume, open.volume * kWallGain, 1e-5);
    EXPECT_GT(behind.heard.cutoff, 0);
    EXPECT_LE(behind.heard.cutoff, kWallCutoff);
    // A wall just behind the source is not between.
    wall->transform().set_position({0, 2, 10.6f});
    world().frame();
    EXPECT_FLOAT_EQ(enemy_shot(enemy).volume, open.volume);

    // The player's own gun plays as such, unfiltered by anything.
    gun_of(p)->gunshot_sound = "gunshot";
    ASSERT_TRUE(gun_of(p)->fire());
    EXPECT_EQ(sounds().entries().back().role, SoundRole::PlayerGun);
    // A cutoff of 0 means that no filter is applied.
    EXPECT_EQ(sounds().entries().back().heard.cutoff, 0);
}

// Gives the clip names in the order played. Stop entries share the same record and are left out,
// as they start no sound.
std::vector<std::string> clips_played(NullAudioBackend& rec) {
    std::vector<std::string> out;
    for (const auto& e : rec.entries())
        if (e.kind != Entry::Kind::Stop) out.emplace_back(e.clip);
    return out;
}

TEST_F(HearingTest, StepsAndImpactsSoundOfTheSurfaceTheyMeet) {
    struct Case {
        const char* name;
        const char* ground;  // the environment's
        Surface surface;
    };
    // The crate, container and sandbags keep their own surface whatever the ground is, while Floor
    // takes the environment's. Nameless comes out as concrete even on metal ground.
    const Case cases[] = {{"Crate3", "concrete", Surface::Wood}, {"Container", "sand", Surface::Metal},
                          {"Floor", "sand", Surface::Sand},      {"Floor", "concrete", Surface::Concrete},
                          {"BaySandbags1", "concrete", Surface::Sand}, {"Nameless", "metal", Surface::Concrete}};
    Object* env = world().create_object("Environment");
    auto* look = env->add_component<EnvironmentLook>();
    for (const Case& c : cases) {
        look->ground = c.ground;
        EXPECT_EQ(surface_of(world(), *world().create_object(c.name)), c.surface) << c.name << " on " << c.ground;
    }

    // A walk across a sandy floor: one step every stride.
    look->ground = "sand";
    KitPlayer* p = make_player();
    Walker* legs = p->player_walker();
    legs->footstep_sound = "steps";
    legs->stride = 1.5f;
    sounds().clear();
    world().input().set_axis("Vertical", 1);
    run_seconds(1.0);  // 5 units at 5 a second
    world().input().set_axis("Vertical", 0);
    // 5 units at a stride of 1.5 make 3.33 strides, so three steps have sounded.
    EXPECT_EQ(clips_played(sounds()), std::vector<std::string>(3, "steps/sand"));

    // Shots at a metal container and at an enemy's limb.
    const float z = p->transform().position().z;
    box("Container", {0, 1.6f, z + 8}, {4, 4, 1});
    make_limb({0, 1.6f, z + 4});
    WeaponBehavior* gun = gun_of(p);
    gun->impact_sound = "impacts";
    sounds().clear();
    ASSERT_TRUE(gun->fire());
    // The limb is 0.6 wide and the container 4, so a step of 1.5 to the side clears the limb but
    // still faces the container.
    p->transform().set_position(p->transform().position() + Vec3{1.5f, 0, 0});
    run_seconds(0.5);
    ASSERT_TRUE(gun->fire());
    EXPECT_EQ(clips_played(sounds()), (std::vector<std::string>{"impacts/flesh", "impacts/metal"}));
}

TEST_F(HearingTest, AnEnemyCriesOutWhenItTurnsOnThePlayerAndWhenHurtNotTooOften) {
    KitPlayer* p = make_player();
    Object* o = world().create_object("Enemy");
    o->transform().set_position({0, 0, 6});
    o->add_component<TestReceiver>();
    o->add_component<AudioSource>()->play_on_awake = false;
    auto* ai = o->add_component<EnemyAI>();
    ai->alert_sound = "voices/alert";
    ai->hurt_sound = "voices/hurt";
    world().frame();
    sounds().clear();
    EXPECT_TRUE(ai->hear_shot(p->transform().position()));
    EXPECT_FALSE(ai->hear_shot(p->transform().position()));  // already on the player: no second cry
    ai->cry_hurt();
    ai->cry_hurt();  // within hurt_interval
    // The second cry was dropped for coming too soon. Waiting just past the interval lets the
    // third one sound, which makes two hurt cries in the list.
    run_seconds(ai->hurt_interval + 0.05);
    ai->cry_hurt();
    EXPECT_EQ(clips_played(sounds()), (std::vector<std::string>{"voices/alert", "voices/hurt", "voices/hurt"}));
}

}  // namespace
}  // namespace vt::test
