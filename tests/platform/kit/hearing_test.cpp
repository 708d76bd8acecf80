#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/weapon_behavior.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

using Entry = NullAudioBackend::Entry;

class HearingTest : public KitTest {
protected:
    void TearDown() override {
        audio().set_line_blocked(nullptr);
        KitTest::TearDown();
    }
    const Entry& enemy_shot(Vec3 at) {
        play_sound_at("gunshot", at, 1, 1, 1, 1, 500, SoundRole::Gunfire);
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
    EXPECT_EQ(sounds().entries().back().heard.cutoff, 0);
}

}  // namespace
}  // namespace vt::test
