/*
 * Runs whole world frames and reads the result from the weapon itself, to check automatic fire,
 * the effects of a single shot and switching between weapons. The auto-fire tests put a limb in
 * line with the aim, then compare the gun's timer, its shot count and the crosshair colour after a
 * known number of frames of 1/60 s. The switching tests start a routine on a component, which
 * needs further frames before it can finish.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class AutoFireTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The lambda reads the fixture's field at each call, so a test can clear `autofire` after
        // SetUp and the gun sees it without a new registration.
        kit_hooks().autofire = [this] { return autofire; };
        player = make_player();
        gun = gun_of(player);
        gun->fire_rate = 0;  // every call of fire() shoots: the count shows the calls
        Object* hud = world().create_object("Crosshair");
        crosshair = hud->add_component<Image>();
        crosshair->color = {0.5f, 0.5f, 0.5f, 1};
        gun->crosshair = crosshair->handle<Image>();
        limb = make_limb({0, 1.7f, 10}, &receiver);
    }
    bool autofire = true;
    KitPlayer* player = nullptr;
    WeaponBehavior* gun = nullptr;
    Image* crosshair = nullptr;
    LimbHit* limb = nullptr;
    TestReceiver* receiver = nullptr;
};

TEST_F(AutoFireTest, FiresOnceTheAimRestedOverATenthOfASecondThenEveryFrame) {
    world().run_frames(5);  // 5/60 s on the limb
    EXPECT_EQ(gun->shots_fired, 0);
    EXPECT_EQ(crosshair->color, Color::red());
    // Six frames end right at 0.1 s, where rounding decides; the seventh, at 0.117 s, is clearly
    // past it. The number of shots by then can vary, hence the stored count.
    world().run_frames(2);  // past 0.1 s
    int first = gun->shots_fired;
    EXPECT_GE(first, 1);
    world().run_frames(4);
    EXPECT_EQ(gun->shots_fired, first + 4);
    ASSERT_FALSE(receiver->hits.empty());
    EXPECT_TRUE(receiver->hits[0].by_player);
}

TEST_F(AutoFireTest, LeavingTheEnemyForTheLevelResetsTimerAndCrosshair) {
    box("Wall", {0, 1.7f, 20}, {10, 10, 1});
    world().run_frames(4);
    EXPECT_GT(gun->aim_timer, 0.0f);
    limb->object().set_active(false);  // the ray now ends on the wall
    world().frame();
    EXPECT_EQ(gun->aim_timer, 0.0f);
    EXPECT_EQ(crosshair->color, Color::white());
    limb->object().set_active(true);
    // Added to the four frames before the wall, these five would make 0.15 s and a shot, so a
    // count of zero proves the restart.
    world().run_frames(5);  // the timer starts again from 0
    EXPECT_EQ(gun->shots_fired, 0);
}

TEST_F(AutoFireTest, ARayIntoNothingKeepsTimerAndCrosshair) {
    world().run_frames(3);  // 0.05 s
    float kept = gun->aim_timer;
    limb->object().set_active(false);  // nothing at all under the crosshair
    world().run_frames(10);
    EXPECT_EQ(gun->aim_timer, kept);
    EXPECT_EQ(crosshair->color, Color::red());
    limb->object().set_active(true);
    // Four frames alone are 0.067 s and too short to fire; the shot comes because the three
    // earlier ones still count.
    world().run_frames(4);  // 0.05 + 4/60 > 0.1
    EXPECT_GE(gun->shots_fired, 1);
}

TEST_F(AutoFireTest, WithoutTheHookTheCrosshairStillTurnsRedButNothingFires) {
    autofire = false;
    world().run_frames(20);
    EXPECT_EQ(crosshair->color, Color::red());
    EXPECT_EQ(gun->aim_timer, 0.0f);
    EXPECT_EQ(gun->shots_fired, 0);
    kit_hooks().autofire = nullptr;  // a game that registered nothing
    world().run_frames(20);
    EXPECT_EQ(gun->shots_fired, 0);
}

TEST_F(AutoFireTest, OnlyTaggedLimbsCountAsEnemies) {
    struct Case {
        const char* tag;
        bool with_limb;
    };
    // Neither half is enough: first the limb without the tag, then the tag without the limb. The
    // case that destroys the limb comes last because the pointer cannot be used after it.
    for (Case c : {Case{"Untagged", true}, Case{"Flesh", false}}) {
        SCOPED_TRACE(c.tag);
        limb->object().set_tag(c.tag);
        if (!c.with_limb) world().destroy(limb);
        world().run_frames(20);
        EXPECT_EQ(crosshair->color, Color::white());
        EXPECT_EQ(gun->shots_fired, 0);
    }
}

TEST_F(AutoFireTest, StoppedTimeHoldsEverything) {
    world().run_frames(3);
    float kept = gun->aim_timer;
    world().set_time_scale(0);
    // At normal speed, losing the limb and facing the wall would clear the timer and turn the
    // crosshair white in one frame.
    limb->object().set_active(false);
    box("Wall", {0, 1.7f, 20}, {10, 10, 1});
    world().run_frames(30);
    EXPECT_EQ(gun->aim_timer, kept);
    EXPECT_EQ(crosshair->color, Color::red());
    EXPECT_FALSE(gun->fire());
}

class WeaponFireTest : public KitTest {};

TEST_F(WeaponFireTest, ShotHitsLimbsReceiversAndBodiesAndRespectsTheFireRate) {
    KitPlayer* p = make_player();
    WeaponBehavior* gun = gun_of(p);
    gun->damage = 10;
    gun->force = 3;
    gun->gunshot_sound = "gunshot";
    TestReceiver* r = nullptr;
    LimbHit* limb = make_limb({0, 1.7f, 5}, &r);
    limb->damage_multiplier = 2;
    world().frame();

    EXPECT_TRUE(gun->fire());
    EXPECT_FALSE(gun->fire());  // within fire_rate
    ASSERT_EQ(r->hits.size(), 1u);
    // The limb scales the gun's damage before it hands it on: 10 * 2 = 20. The receiver hit
    // directly further down gets the plain 10.
    EXPECT_FLOAT_EQ(r->hits[0].damage, 20);
    EXPECT_EQ(r->hits[0].attacker.get(), &p->object());
    EXPECT_TRUE(gun->muzzle_flash);
    EXPECT_EQ(sounds_at_point("gunshot"), 1);

    // A receiver that is not a limb, then a loose crate.
    limb->object().set_active(false);
    Object* target = box("Target", {0, 1.7f, 8}, {1, 1, 1});
    auto* direct = target->add_component<TestReceiver>();
    run_seconds(0.2);
    EXPECT_FALSE(gun->muzzle_flash);
    EXPECT_TRUE(gun->fire());
    ASSERT_EQ(direct->hits.size(), 1u);
    EXPECT_FLOAT_EQ(direct->hits[0].damage, 10);

    target->set_active(false);
    Object* crate = box("Crate", {0, 1.7f, 6}, {1, 1, 1});
    auto* rb = crate->add_component<Rigidbody>();
    rb->use_gravity = false;
    run_seconds(0.2);
    EXPECT_TRUE(gun->fire());
    EXPECT_GT(rb->velocity().z, 0.0f);
}

class WeaponSelectTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        player = make_player({0, 0.91f, 0}, 3);
        weapons = player->player_weapons();
        world().frame();
    }
    bool shown(int i) { return gun_of(player, i)->object().active_self(); }
    KitPlayer* player = nullptr;
    PlayerWeapons* weapons = nullptr;
};

TEST_F(WeaponSelectTest, SwitchHidesAtOnceAndShowsAfterTheSwitchTime) {
    ASSERT_EQ(weapons->weapon_count(), 3);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(2));
    // The routine runs up to its first wait inside start_routine, so the old weapon is hidden
    // before a frame has passed.
    player->start_routine(weapons->select_weapon(2, false, false));
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(weapons->current(), nullptr);
    world().run_frames(17);  // 0.283 s
    EXPECT_FALSE(shown(2));
    // Frames 18 and 19 reach 0.317 s, which places the switch time between 0.283 s and that.
    world().run_frames(2);
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(weapons->current_weapon, 2);
    EXPECT_EQ(weapons->current(), gun_of(player, 2));
}

TEST_F(WeaponSelectTest, SwitchCompletesWhenTheStarterIsGone) {
    Object* item = world().create_object("Item");
    auto* starter = item->add_component<TestReceiver>();
    starter->start_routine(weapons->select(1));
    // The starter goes before a single frame has run, with the old weapon already hidden; if the
    // routine died with it, the player would be left with no weapon.
    world().destroy(item);
    run_seconds(0.5);
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(weapons->current_weapon, 1);
}

TEST_F(WeaponSelectTest, OutOfRangeIndexLogsAndChangesNothing) {
    for (int bad : {3, -1, 40}) {
        Log::get().clear();
        // The index is checked in the call itself, so the message is logged before the routine
        // starts and the routine returned is invalid. Starting it must then do nothing.
        Routine r = weapons->select_weapon(bad, false, false);
        EXPECT_FALSE(r.valid());
        EXPECT_TRUE(logged("PlayerWeapons at Player/Camera/Weapons: weapon_list index " + std::to_string(bad)));
        player->start_routine(std::move(r));
        world().run_frames(30);
        EXPECT_TRUE(shown(0));
        EXPECT_EQ(weapons->current_weapon, 0);
        EXPECT_FALSE(weapons->switching());
    }
}

}  // namespace
}  // namespace vt::test
