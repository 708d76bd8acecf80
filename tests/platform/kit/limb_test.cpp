/*
 * Checks how a struck limb turns a hit into damage on the body's receiver, and when that hit
 * counts as a head shot. The base fixture puts a player, a limb and its receiver into the world;
 * the derived one adds a sound, a bullet time length and a badge-counting hook. Hits go straight
 * into the limb, and the tests read the outcome from the receiver's recorded hits, the badge
 * count, the sounds, the log and the world's time scale. Because a limb registers one head shot
 * per enable, tests that need another one switch it off and on first.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class LimbTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        player = make_player();
        limb = make_limb({0, 1.7f, 5}, &receiver);
        limb->damage_multiplier = 3;
        limb->force = 4;
        world().frame();
    }
    Handle<Object> attacker() { return player->object().handle(); }
    KitPlayer* player = nullptr;
    LimbHit* limb = nullptr;
    TestReceiver* receiver = nullptr;
};

// With a multiplier of 3, the player's 10 damage arrives as 30, while the same hit from anyone
// else stays 10. Body, force and attacker go through unchanged either way.
TEST_F(LimbTest, MultipliesThePlayersDamageOnlyAndPassesItsBodyAndForce) {
    struct Case {
        bool is_player;
        float expected;
    };
    for (Case c : {Case{true, 30}, Case{false, 10}}) {
        SCOPED_TRACE(c.is_player);
        // Without clearing, the second case would find two hits and read the first case's entry.
        receiver->hits.clear();
        EXPECT_EQ(limb->hit({.damage = 10, .attack_dir = {0, 0, 1}, .attacker_pos = {0, 1.7f, 0}, .attacker = attacker(), .by_player = c.is_player, .explosion = false}), receiver);
        ASSERT_EQ(receiver->hits.size(), 1u);
        const auto& h = receiver->hits[0];
        EXPECT_FLOAT_EQ(h.damage, c.expected);
        EXPECT_EQ(h.by_player, c.is_player);
        EXPECT_EQ(h.body, limb->object().get_component<Rigidbody>());
        EXPECT_FLOAT_EQ(h.body_force, 4);
        EXPECT_EQ(h.attacker_pos, (Vec3{0, 1.7f, 0}));
        EXPECT_EQ(h.attacker.get(), &player->object());
    }
}

// A limb with no receiver to pass damage to returns null instead of the receiver that took the
// hit.
TEST_F(LimbTest, LimbOfNothingDropsTheHit) {
    Object* stray = world().create_object("Stray");
    auto* l = stray->add_component<LimbHit>();
    EXPECT_EQ(l->hit({.damage = 10, .attack_dir = {0, 0, 1}, .attacker = attacker(), .by_player = true, .explosion = false}), nullptr);
}

class HeadShotTest : public LimbTest {
protected:
    void SetUp() override {
        LimbTest::SetUp();
        limb->head_shot_sound = "headshot";
        limb->bullet_time_duration = 2;
        receiver->hp = 20;
        // The hook captures this fixture, so it may only be called while the fixture lives.
        kit_hooks().on_head_shot = [this] { ++badges; };
    }
    // A hit from `from`; returns whether it counted as a head shot.
    bool shoot(Vec3 from, float damage = 50, bool is_player = true, bool explosion = false) {
        // Comparing counts keeps badges from earlier shots in the same test out of the answer.
        int before = badges;
        limb->hit({.damage = damage, .attack_dir = {0, 0, 1}, .attacker_pos = from, .attacker = attacker(), .by_player = is_player, .explosion = explosion});
        return badges > before;
    }
    int badges = 0;
};

TEST_F(HeadShotTest, KillingHitPlaysTheSoundShowsTheBadgeAndLogs) {
    // A head shot draws a random number for its bullet time; scripting it takes chance out of the
    // run.
    Random::get().script_floats({0.5f});
    EXPECT_TRUE(shoot({0, 1.7f, 0}));
    EXPECT_EQ(sounds_at_point("headshot"), 1);
    const auto& e = sounds().entries().back();
    EXPECT_EQ(e.position, limb->transform().position());
    EXPECT_FLOAT_EQ(e.volume, 0.6f);  // blend 0: no distance effect
    EXPECT_TRUE(logged("HeadShot"));
    EXPECT_TRUE(limb->head_shot_registered());
}

TEST_F(HeadShotTest, BulletTimeWhenTheKillChanceReachesTheDraw) {
    struct Case {
        float chance;
        float draw;
        bool slow;
    };
    // A draw equal to the chance still slows time: 0.4 against 0.4 does, 0.41 against 0.4 does
    // not, and a draw of 0 succeeds even at chance 0.
    for (Case c : {Case{0, 0.5f, false}, Case{0, 0, true}, Case{1, 1, true}, Case{0.4f, 0.4f, true},
                   Case{0.4f, 0.41f, false}}) {
        SCOPED_TRACE(testing::Message() << c.chance << " vs " << c.draw);
        world().set_time_scale(1);
        limb->object().set_active(false);  // re-arm: once per enable
        limb->object().set_active(true);
        receiver->hp = 20;
        limb->kill_chance = c.chance;
        Random::get().script_floats({c.draw});
        EXPECT_TRUE(shoot({0, 1.7f, 0}));
        EXPECT_EQ(player->bullet_time_active(), c.slow);
        EXPECT_FLOAT_EQ(world().time_scale(), c.slow ? 0.35f : 1.0f);
        run_seconds(2.1);  // the bullet time's real seconds
        EXPECT_FLOAT_EQ(world().time_scale(), 1.0f);
    }
}

TEST_F(HeadShotTest, NoHeadShotOutsideTheRule) {
    struct Case {
        const char* what;
        Vec3 from;
        float damage;
        bool is_player;
        bool explosion;
    };
    Vec3 at = limb->transform().position();
    // Each case breaks one condition. The weak hit does 5 x 3 = 15 and leaves 5 of 20 hit points;
    // the enemy's unmultiplied 50 would still kill. Distance runs from the attacker's position to
    // the limb, and exactly 15 is already too far.
    for (Case c : {Case{"not killing", {0, 1.7f, 0}, 5, true, false},
                   Case{"15 units away", at - Vec3{0, 0, 15}, 50, true, false},
                   Case{"an explosion", {0, 1.7f, 0}, 50, true, true},
                   Case{"an enemy's hit", {0, 1.7f, 0}, 50, false, false}}) {
        SCOPED_TRACE(c.what);
        receiver->hp = 20;
        EXPECT_FALSE(shoot(c.from, c.damage, c.is_player, c.explosion));
        EXPECT_FALSE(limb->head_shot_registered());
    }
    EXPECT_EQ(sounds_at_point("headshot"), 0);
    EXPECT_FALSE(logged("HeadShot"));
    // The cases above registered nothing, so the limb is still armed, and 14.9 units is enough
    // without re-enabling it.
    receiver->hp = 20;
    EXPECT_TRUE(shoot(at - Vec3{0, 0, 14.9f}));
}

TEST_F(HeadShotTest, OncePerEnableAndNeverWithoutASound) {
    EXPECT_TRUE(shoot({0, 1.7f, 0}));
    EXPECT_FALSE(shoot({0, 1.7f, 0}));  // the body is still at 0 or below
    EXPECT_EQ(sounds_at_point("headshot"), 1);
    limb->set_enabled(false);
    limb->set_enabled(true);
    // Hit points were not refilled, so a body already at 0 or below still counts as killed; only
    // the registered flag refused the second shot.
    EXPECT_TRUE(shoot({0, 1.7f, 0}));

    limb->head_shot_sound.clear();
    // Re-arming first leaves the empty sound name as the sole reason for the refusal.
    limb->set_enabled(false);
    limb->set_enabled(true);
    EXPECT_FALSE(shoot({0, 1.7f, 0}));
    EXPECT_EQ(badges, 2);
}

// Calls the limb directly, since shoot() judges by badges and no hook is there to count them.
TEST_F(HeadShotTest, WithoutAHookTheHeadShotStillCounts) {
    kit_hooks().on_head_shot = nullptr;
    limb->hit({.damage = 50, .attack_dir = {0, 0, 1}, .attacker_pos = {0, 1.7f, 0}, .attacker = attacker(), .by_player = true, .explosion = false});
    EXPECT_TRUE(limb->head_shot_registered());
    EXPECT_TRUE(logged("HeadShot"));
}

}  // namespace
}  // namespace vt::test
