// The enemy health billboard: display time, fade, trailing bar and orientation.
#include <gtest/gtest.h>

#include "game/combat/enemy_health_bar.h"
#include "game/combat/health_billboard_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "tests/game/combat/combat_fixture.h"

namespace vt::test {
namespace {

// Starts each test with a player, one enemy ten units in front of the origin and that enemy's
// billboard, already past its first frame.
class BillboardTest : public CombatTest {
protected:
    // The frame at the end matters: in its first frame the billboard hides itself and takes the
    // enemy's current health as the full bar. A hit before that would behave as in the test of the
    // early hit below.
    void SetUp() override {
        CombatTest::SetUp();
        make_player();
        enemy = spawn("Ragdoller", {0, 0, 10});
        bb = enemy->HealthBar.get();
        world().frame();
    }
    // The billboard's frame image, not to be confused with world().frame(), which advances the
    // game.
    Image* frame() { return bb->hud.get(); }
    float follow_width() { return bb->FollowhealthBar->width; }
    float bar_width() { return bb->healthBar->width; }

    CharacterDamage* enemy = nullptr;
    HealthBillboardManager* bb = nullptr;
};

// The checks fall at 0.95, 1.5, 1.95 and 2.05 s after the hit, on either side of the second at
// which the fade starts and the one at which the billboard goes away.
TEST_F(BillboardTest, HiddenUntilHitThenFullForOneSecondFadedOverTheNextAndHiddenAtTwo) {
    EXPECT_FALSE(bb->object().active_self());
    EXPECT_FLOAT_EQ(bb->totalHealth, 100);
    const Color full = bb->originalColor;
    ASSERT_EQ(full, (Color{0, 0, 0, 0.8f}));
    player_hit(*enemy, 25);
    EXPECT_TRUE(bb->object().active_self());

    run_seconds(0.95);
    EXPECT_EQ(frame()->color, full);
    EXPECT_EQ(bb->followbar->color, bb->orginalColorFollow);
    run_seconds(0.55);  // 1.5 s: half way through the fade
    // Half of the full alpha of 0.8. The fade loses 0.8 per second, so the tolerance of 0.02
    // allows for 0.025 s of timing error.
    EXPECT_NEAR(frame()->color.a, 0.4f, 0.02f);
    EXPECT_NEAR(bb->bar->color.a, 0.4f, 0.02f);
    // The trailing bar fades from the frame's colour, not its own.
    EXPECT_EQ(bb->followbar->color, frame()->color);
    EXPECT_TRUE(bb->object().active_self());
    run_seconds(0.45);
    EXPECT_TRUE(bb->object().active_self());
    run_seconds(0.1);
    EXPECT_FALSE(bb->object().active_self());
}

TEST_F(BillboardTest, ASecondHitDuringTheFadeRestoresFullColourAndRestartsTheTime) {
    player_hit(*enemy, 10);
    run_seconds(1.5);
    ASSERT_LT(frame()->color.a, 0.8f);
    player_hit(*enemy, 10);
    EXPECT_EQ(frame()->color, bb->originalColor);
    EXPECT_EQ(bb->followbar->color, bb->orginalColorFollow);
    // That is 3.4 s after the first hit but only 1.9 s after the second, so it is still visible
    // only if the time was restarted.
    run_seconds(1.9);
    EXPECT_TRUE(bb->object().active_self());
    run_seconds(0.2);
    EXPECT_FALSE(bb->object().active_self());
}

TEST_F(BillboardTest, TheTrailingBarShrinksAtSmoothSpeedOnlyWhileShown) {
    // Slow enough that the trail cannot reach zero before the billboard hides: in 2 s it loses
    // about 0.6 of its width of 1.
    bb->SmoothSpeed = 0.3f;
    kill(*enemy);
    EXPECT_EQ(bar_width(), 0);
    EXPECT_FLOAT_EQ(follow_width(), 1);
    run_seconds(1);  // 50 physics steps of 0.02 s at 0.3 units per second
    // 1 - 50 * 0.02 * 0.3 = 0.7. A single step moves the bar by 0.006, so the tolerance accepts
    // one step more or less.
    EXPECT_NEAR(follow_width(), 0.7f, 0.007f);
    EXPECT_FLOAT_EQ(bb->x_valueof_Follow, follow_width());
    run_seconds(1.1);  // hidden at 2 s, before reaching zero
    ASSERT_FALSE(bb->object().active_self());
    const float kept = follow_width();
    EXPECT_GT(kept, 0);
    run_seconds(1);
    // An exact comparison, because a hidden billboard must not move its trail at all.
    EXPECT_EQ(follow_width(), kept);
}

TEST_F(BillboardTest, TheTrailingBarStopsAtTheHealthBarAndNeverGrows) {
    player_hit(*enemy, 10);  // bar 0.9
    run_seconds(0.5);
    EXPECT_FLOAT_EQ(follow_width(), 0.9f);
    bb->healthBar->width = 0.95f;  // a bar wider than the trail: the trail stays
    run_seconds(0.2);
    EXPECT_FLOAT_EQ(follow_width(), 0.9f);
}

TEST_F(BillboardTest, ABackstabLeavesTheBarAtItsPreviousWidth) {
    player_hit(*enemy, 20);
    // Waits until the first hit's billboard is gone, so that one shown by the backstab would be
    // noticed.
    run_seconds(2.5);
    ASSERT_FALSE(bb->object().active_self());
    enemy->AIComponent->player_is_behind = true;
    weapon->melee_active = true;
    player_hit(*enemy, 1);
    // The first hit left 80. The backstab's damage of 1 takes 32, yet the bar still shows the 0.8
    // from before.
    EXPECT_FLOAT_EQ(enemy->hitPoints, 80 - 32);
    EXPECT_FALSE(bb->object().active_self());
    EXPECT_FLOAT_EQ(bar_width(), 0.8f);
}

TEST_F(BillboardTest, AHitBeforeTheBillboardsFirstFrameIsHiddenByItsSetUp) {
    CharacterDamage* fresh = spawn("Ragdoller", {3, 0, 10});
    player_hit(*fresh, 10);
    EXPECT_TRUE(fresh->HealthBar->object().active_self());
    world().frame();
    EXPECT_FALSE(fresh->HealthBar->object().active_self());
    // The bar was not taken yet at that hit, and the full bar is the health the enemy
    // had at its first frame (90).
    EXPECT_FLOAT_EQ(fresh->HealthBar->totalHealth, 90);
    // The health goes from 90 to 80 and is measured against the recorded 90, giving a width of
    // about 0.89 instead of 0.8.
    player_hit(*fresh, 10);
    EXPECT_TRUE(fresh->HealthBar->object().active_self());
    EXPECT_FLOAT_EQ(fresh->HealthBar->healthBar->width, 80.0f / 90.0f);
}

// The camera is pitched as well as turned, so a billboard that only followed the turn would fail.
// A dot product above 0.9999 means less than one degree of difference, and comparing the up
// vectors also rules out a roll.
TEST_F(BillboardTest, FacesTheWayTheCameraLooksNotTowardIt) {
    look->rotation_x = 30;
    look->rotation_y = 10;
    look->apply_rotation();
    player_hit(*enemy, 10);
    world().frame();
    const Transform& cam = camera->transform();
    EXPECT_GT(dot(bb->transform().forward(), cam.forward()), 0.9999f);
    EXPECT_GT(dot(bb->transform().up(), cam.up()), 0.9999f);
}

TEST_F(BillboardTest, HealthBarSetsTheSlidersMaximumAndValue) {
    Object* o = world().create_object("Bar");
    auto* slider = o->add_component<Slider>();
    auto* bar = o->add_component<EnemyHealthBar>();
    bar->slider = slider->handle<Slider>();
    // Setting the maximum also fills the bar, so both values become 250. SetHealth then moves the
    // value alone.
    bar->SetMaxHealth(250);
    EXPECT_FLOAT_EQ(slider->max_value, 250);
    EXPECT_FLOAT_EQ(slider->value, 250);
    bar->SetHealth(40);
    EXPECT_FLOAT_EQ(slider->value, 40);
}

}  // namespace
}  // namespace vt::test
