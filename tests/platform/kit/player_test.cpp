/*
 * Checks the player component through its public calls and through whole simulated frames: bullet
 * time, damage, healing and death, the mouse look, and walking. Every test starts from one freshly
 * made player. Bullet time works on the world's shared time scale, which pauses and panels also
 * set, so several tests check who owns that value at the end. Look and walk tests set input axes
 * or angles, run frames and then read the resulting transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/log.h"
#include "platform/kit/console_ops.h"
#include "platform/ui/text.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class PlayerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        player = make_player();
    }
    KitPlayer* player = nullptr;
};

// The player and the mouse look are both reached through static instances, which must be the very
// objects make_player() built.
TEST_F(PlayerTest, IsTheTaggedInstanceAndFindsItsParts) {
    EXPECT_EQ(KitPlayer::instance(), player);
    EXPECT_EQ(player->object().tag(), "Player");
    EXPECT_NE(player->player_walker(), nullptr);
    EXPECT_NE(player->player_weapons(), nullptr);
    EXPECT_EQ(player->player_mouse_look(), MouseLook::instance());
}

TEST_F(PlayerTest, BulletTimeLastsItsRealSecondsThenRestoresNormalSpeed) {
    player->start_bullet_time(1);
    EXPECT_FLOAT_EQ(world().time_scale(), 0.35f);
    // 59 frames are about 0.98 s of real time, just short of the end. Counted in slowed time, one
    // second would take about 171 frames instead of 60.
    world().run_frames(59);
    EXPECT_FLOAT_EQ(world().time_scale(), 0.35f);
    world().frame();  // 60 frames of 1/60 s of real time
    EXPECT_FLOAT_EQ(world().time_scale(), 1.0f);
    EXPECT_FALSE(player->bullet_time_active());
}

TEST_F(PlayerTest, BulletTimeNeverOverridesAStoppedOrForeignTimeScale) {
    struct Case {
        const char* what;
        float set_during;  // the scale another owner sets while the slow motion runs
    };
    // The slow motion would end after 0.5 s, but another scale is set after 10 frames, about 0.17
    // s in. When it runs out it must leave that scale alone rather than put back 1.
    for (Case c : {Case{"pause", 0}, Case{"panel at half speed", 0.5f}}) {
        SCOPED_TRACE(c.what);
        // The previous case leaves its own scale behind, and bullet time does not start from a
        // stopped world.
        world().set_time_scale(1);
        player->start_bullet_time(0.5f);
        world().run_frames(10);
        world().set_time_scale(c.set_during);
        run_seconds(1);
        EXPECT_FLOAT_EQ(world().time_scale(), c.set_during);
        EXPECT_FALSE(player->bullet_time_active());
    }
    world().set_time_scale(0);  // paused: a head shot now changes nothing
    player->start_bullet_time(1);
    EXPECT_FLOAT_EQ(world().time_scale(), 0.0f);
    EXPECT_FALSE(player->bullet_time_active());
}

// A second start neither adds its length to the first nor is cut off by the first one's end: time
// is still slow at 1.4 s and normal at 1.6 s, either side of the later end at 1.5 s.
TEST_F(PlayerTest, OverlappingBulletTimesEndAtTheLaterEnd) {
    player->start_bullet_time(1);
    run_seconds(0.5);
    player->start_bullet_time(1);  // ends 1.5 s after the first start
    run_seconds(0.9);
    EXPECT_FLOAT_EQ(world().time_scale(), 0.35f);
    run_seconds(0.2);
    EXPECT_FLOAT_EQ(world().time_scale(), 1.0f);
}

TEST_F(PlayerTest, HidingThePlayerEndsItsBulletTime) {
    player->start_bullet_time(5);
    // No frame runs before the check, so deactivation itself has to restore the scale.
    player->object().set_active(false);
    EXPECT_FLOAT_EQ(world().time_scale(), 1.0f);
}

TEST_F(PlayerTest, DamageShowsBothNumbersAndTheDeathRunsOnce) {
    Object* hud = world().create_object("Hud");
    player->health_text = Handle<Text>(world().create_object("Hp", hud)->add_component<Text>());
    player->health_pct_text = Handle<Text>(world().create_object("Pct", hud)->add_component<Text>());
    // A maximum other than 100 keeps points and percent apart: 200 - 50 gives 150 points but 75 %.
    player->max_hit_points = 200;
    player->hit_points = 200;
    int deaths = 0;
    // The hook refers to this test's local counter, so it must not be called after the test
    // returns.
    kit_hooks().on_player_death = [&](KitPlayer& p) {
        ++deaths;
        EXPECT_EQ(&p, player);
    };

    player->apply_damage(50);
    EXPECT_FLOAT_EQ(player->hit_points, 150);
    EXPECT_FLOAT_EQ(player->health_text_value, 150);
    EXPECT_FLOAT_EQ(player->health_pct_value, 75);
    EXPECT_EQ(player->health_text->text, "150");
    EXPECT_EQ(player->health_pct_text->text, "75%");
    EXPECT_GT(player->health_pct_text->color.g, player->health_pct_text->color.r);  // green while well
    // 150 - 108 leaves 42 of 200.
    player->apply_damage(108);  // 21 %
    EXPECT_GT(player->health_text->color.r, 0.9f);
    EXPECT_LT(player->health_text->color.g, 0.4f);
    // A hundredth more health may shift red and green by less than 0.1 together. The last pair
    // reaches 1.01, a share above full health, which food can produce.
    for (float share : {0.0f, 0.2f, 0.25f, 0.3f, 0.45f, 0.6f, 1.0f}) {  // no step between the bands
        const Color a = KitPlayer::health_color(share), b = KitPlayer::health_color(share + 0.01f);
        EXPECT_LT(std::fabs(a.g - b.g) + std::fabs(a.r - b.r), 0.1f) << share;
    }

    EXPECT_TRUE(hurt_player(world(), 500));  // the console's hurt-player
    EXPECT_TRUE(player->dead());
    EXPECT_FLOAT_EQ(player->hit_points, 0);
    EXPECT_EQ(player->health_text->text, "0");
    // Damage to a dead player must not run the death hook again.
    player->apply_damage(10);
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerTest, DeathWithoutAHookIsLogged) {
    player->apply_damage(100);
    EXPECT_TRUE(player->dead());
    EXPECT_TRUE(logged("the player died"));
}

// From 70, the first 25 gives 95 and the second stops at 100; food then lifts it to 125. A
// negative heal is ignored, and does not pull the extra points back to 100 either. Once dead,
// healing does nothing.
TEST_F(PlayerTest, HealStopsAtTheMaximumUnlessItIsFoodOrDrink) {
    player->apply_damage(30);
    player->heal(25, false);
    EXPECT_FLOAT_EQ(player->hit_points, 95);
    player->heal(25, false);
    EXPECT_FLOAT_EQ(player->hit_points, 100);
    EXPECT_FLOAT_EQ(player->health_pct_value, 100);
    player->heal(25, true);
    EXPECT_FLOAT_EQ(player->hit_points, 125);
    player->heal(-5, false);
    EXPECT_FLOAT_EQ(player->hit_points, 125);
    player->apply_damage(1000);
    player->heal(50, false);
    EXPECT_FLOAT_EQ(player->hit_points, 0);
}

TEST_F(PlayerTest, MouseLookTakesTheGamesSensitivity) {
    struct Case {
        bool handed;  // the game fills the settings hook
        float value;
        float expected;
    };
    // Without a settings hook the sensitivity is 3, and an out-of-range value such as -2 falls
    // back to the same 3 with a log line.
    for (Case c : {Case{false, 0, 3}, Case{true, 5, 5}, Case{true, -2, 3}}) {
        SCOPED_TRACE(c.value);
        kit_hooks().settings = nullptr;
        // The value is captured by copy, so the hook does not depend on the loop variable.
        if (c.handed) kit_hooks().settings = [v = c.value] { return KitSettings{v}; };
        Object* cam = world().create_object("Look");
        auto* look = cam->add_component<MouseLook>();
        world().input().set_axis("Mouse X", 2);
        world().input().set_axis("Mouse Y", 1);
        world().frame();
        EXPECT_FLOAT_EQ(look->sensitivity, c.expected);
        // One frame turns by axis times sensitivity, so an axis of 2 at sensitivity 5 gives 10
        // degrees.
        EXPECT_FLOAT_EQ(look->rotation_x, 2 * c.expected);
        EXPECT_FLOAT_EQ(look->rotation_y, c.expected);
        world().destroy(cam);
    }
    EXPECT_TRUE(logged("sensitivity -2 is out of range; using 3"));
}

TEST_F(PlayerTest, MouseLookTurnsTheCameraAndClampsThePitch) {
    MouseLook* look = player->player_mouse_look();
    look->rotation_x = 90;
    look->rotation_y = 80;
    world().frame();
    // The stored pitch itself is limited, not just the camera's angle, so no excess builds up
    // beyond 60.
    EXPECT_FLOAT_EQ(look->rotation_y, 60);
    Vec3 f = camera_of(player)->transform().forward();
    EXPECT_NEAR(f.x, 0.5f, 1e-4f);  // cos 60 along +x
    EXPECT_NEAR(f.y, 0.866f, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-4f);
}

TEST_F(PlayerTest, APlacedPlayerKeepsTheFacingOfItsSpawnPoint) {
    // What the level does: turn the player's root; the look turns with it.
    world().frame();
    player->transform().set_euler({0, 30, 0});
    world().frame();
    // The look's own yaw is relative to the root: it stays 0 while the camera faces 30 degrees in
    // the world, giving a forward of sin 30 along x and cos 30 along z.
    EXPECT_NEAR(player->player_mouse_look()->rotation_x, 0, 1e-3);
    EXPECT_NEAR(camera_of(player)->transform().euler().y, 30, 1e-3);
    Vec3 f = player->player_walker()->look_forward();
    EXPECT_NEAR(f.x, 0.5f, 1e-4f);
    EXPECT_NEAR(f.z, 0.866f, 1e-3f);
}

TEST_F(PlayerTest, WalkerWalksAlongTheLookFallsToTheFloorAndStopsAtWalls) {
    box("Wall", {3, 1, 0}, {1, 4, 10});
    struct Case {
        const char* what;
        float root_yaw;  // a spawn point's facing
        float look_yaw;
    };
    // Root yaw and look yaw add up, so 0 + 90 and 90 + 0 must walk the same way.
    for (Case c : {Case{"look turned", 0, 90}, Case{"root turned", 90, 0}}) {
        SCOPED_TRACE(c.what);
        player->transform().set_position({0, 2, 0});
        player->transform().set_euler({0, c.root_yaw, 0});
        player->player_mouse_look()->rotation_x = c.look_yaw;  // both face +x
        // The first case ends while strafing; left set, that axis would push the second one
        // sideways.
        world().input().set_axis("Horizontal", 0);
        world().input().set_axis("Vertical", 1);
        run_seconds(2);
        Vec3 p = player->transform().position();
        EXPECT_TRUE(player->player_walker()->grounded());
        EXPECT_NEAR(p.y, 0.9f, 0.05f);         // capsule centre half its height above the floor
        // The wall is centred at x = 3 and 1 thick, so its near face is at 2.5 and the capsule's
        // centre stops at 2.1.
        EXPECT_NEAR(p.x, 2.5f - 0.4f, 0.05f);  // against the wall's face, radius away
        EXPECT_NEAR(p.z, 0, 0.05f);
        world().input().set_axis("Vertical", 0);
        world().input().set_axis("Horizontal", -1);  // strafe left of +x: toward +z
        run_seconds(0.5);
        EXPECT_GT(player->transform().position().z, 2.0f);
    }
}

}  // namespace
}  // namespace vt::test
