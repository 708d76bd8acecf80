// Hits, alerts, backstabs, bullet time, the ragdoll switch and the dropped gun.
#include <gtest/gtest.h>

#include "game/combat/character_damage.h"
#include "game/combat/health_billboard_manager.h"
#include "platform/engine/random.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/remove_body.h"
#include "platform/kit/weapon_pickup.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/combat/combat_fixture.h"

namespace vt::test {
namespace {

// Adds two lookups to the combat fixture. Most tests spawn an enemy, run a frame so that its
// start-up is complete, and then hit it through player_hit, kill, a limb or ApplyDamage itself.
class CharacterDamageTest : public CombatTest {
protected:
    // Returns null when the child is missing or carries no rigidbody, so a test that dereferences
    // the result relies on the template having that limb.
    Rigidbody* body_of(CharacterDamage& cd, const std::string& child) {
        Object* o = cd.object().find_child(child);
        return o ? o->get_component<Rigidbody>() : nullptr;
    }
    // The width of this rectangle is the share of health left: 1 is a full bar and 0 an empty one.
    RectTransform* bar_rect(CharacterDamage& cd) {
        return cd.HealthBar->healthBar.get();
    }
};

TEST_F(CharacterDamageTest, ADeadEnemyIgnoresEveryLaterHit) {
    make_player();
    CharacterDamage* cd = spawn("Ragdoller");
    world().frame();
    int deaths = 0;
    cd->onDie.add([&] { ++deaths; });
    kill(*cd);
    ASSERT_EQ(cd->hitPoints, 0);
    const Vec3 first_attacker = cd->attackerPos2;
    EnemyAI* ai = cd->AIComponent.get();
    // The killing hit may have set this flag. Clearing it makes an alert raised by one of the
    // later hits visible.
    ai->damaged = false;

    CharacterDamage* other = spawn("Ragdoller", {5, 0, 0});
    // This attacker and position differ from those of the killing hit, so an overwritten
    // attackerPos2 would be noticed. The player's hit after it covers the other kind of source.
    cd->ApplyDamage(500, {1, 0, 0}, {9, 9, 9}, other->object().handle(), false, false, nullptr, 1);
    player_hit(*cd, 10);

    EXPECT_EQ(cd->hitPoints, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(cd->attackerPos2, first_attacker);
    EXPECT_FALSE(ai->damaged);
}

TEST_F(CharacterDamageTest, AHitAsLargeAsTheRestSetsExactlyZeroAndEmptiesTheBar) {
    make_player();
    CharacterDamage* cd = spawn("Ragdoller");
    world().frame();
    player_hit(*cd, 30);
    EXPECT_FLOAT_EQ(cd->hitPoints, 70);
    EXPECT_TRUE(cd->HealthBar->object().active_self());
    EXPECT_NEAR(bar_rect(*cd)->width, 0.7f, 1e-5f);

    // 90 is more than the 70 left, and the result must be exactly 0, not -20. The bar width is
    // derived from it and would otherwise turn negative.
    player_hit(*cd, 90);
    EXPECT_EQ(cd->hitPoints, 0.0f);
    EXPECT_EQ(bar_rect(*cd)->width, 0.0f);
}

// The alert test reads the health before the hit: below 65 % of the health at enable.
TEST_F(CharacterDamageTest, AlertsOnlyOnceHealthIsBelowSixtyFivePercent) {
    struct Case {
        const char* name;
        float health_before;
        // The source of the hit. IgnoresPlayer is also a hit by the player, but on an enemy whose
        // ignore_friendly_fire is set.
        enum { Player, Explosion, SameFaction, OtherFaction, IgnoresPlayer, NoAttacker } who;
        bool alerted;
    };
    // Each hit deals 5. The row at 65 therefore ends at 60 and still gives no alert, because 65
    // was the health before the hit and is not below the limit. The row at 60 is the first that
    // can alert.
    const Case cases[] = {
        {"full health", 100, Case::Player, false},
        {"at 70 %", 70, Case::Player, false},
        {"at 65 % exactly", 65, Case::Player, false},
        {"below 65 % by the player", 60, Case::Player, true},
        {"below 65 % by an explosion", 60, Case::Explosion, false},
        {"below 65 % by the same faction", 60, Case::SameFaction, false},
        {"below 65 % by another faction", 60, Case::OtherFaction, true},
        {"below 65 % ignoring the player", 60, Case::IgnoresPlayer, false},
        {"below 65 % with no attacker", 60, Case::NoAttacker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new world, so targets and alert flags from one row cannot leak into the
        // next.
        fresh();
        make_player();
        CharacterDamage* cd = spawn("Ragdoller");
        CharacterDamage* rival = spawn("Ragdoller", {6, 0, 0});
        world().frame();
        EnemyAI* ai = cd->AIComponent.get();
        EnemyAI* rival_ai = rival->AIComponent.get();
        rival_ai->faction = c.who == Case::OtherFaction ? 2 : 1;
        rival_ai->eye_height = 1.3f;
        ai->ignore_friendly_fire = c.who == Case::IgnoresPlayer;
        // Written directly, after the enemy was enabled with 100, so the limit stays at 65 and
        // does not shrink with the lowered health.
        cd->hitPoints = c.health_before;
        const Vec3 from = player->transform().position();
        switch (c.who) {
            case Case::Player:
            case Case::IgnoresPlayer: player_hit(*cd, 5); break;
            case Case::Explosion: player_hit(*cd, 5, nullptr, true); break;
            case Case::SameFaction:
            case Case::OtherFaction:
                cd->ApplyDamage(5, {-1, 0, 0}, {6, 1, 0}, rival->object().handle(), false, false, nullptr, 1);
                break;
            // The hit is marked as the player's and comes from the player's position, yet its
            // attacker handle is empty. Without an object to target there must be no alert.
            case Case::NoAttacker: cd->ApplyDamage(5, {0, 0, 1}, from, {}, true, false, nullptr, 1); break;
        }
        EXPECT_EQ(ai->damaged, c.alerted);
        // A hit that does not alert must leave the target empty too, or the enemy would turn on
        // someone without having been alerted.
        if (!c.alerted) {
            EXPECT_TRUE(ai->target.empty());
            continue;
        }
        if (c.who == Case::Player) {
            EXPECT_EQ(ai->target.get(), player);
            // For the player the eye height is worked out as 1.8 * 0.25 = 0.45. For another enemy
            // it is copied from that enemy's AI, which is why the rival was given the distinct
            // value 1.3.
            EXPECT_NEAR(ai->target_eye_height, 1.8f * 0.25f, 1e-5f);
            EXPECT_TRUE(ai->attacked_by_player);
            // The player has no enemy AI, so this reference must stay empty. It is filled only
            // when the attacker is another enemy.
            EXPECT_TRUE(ai->target_ai.empty());
        } else {
            EXPECT_EQ(ai->target.get(), &rival->object());
            EXPECT_EQ(ai->target_ai.get(), rival_ai);
            EXPECT_FLOAT_EQ(ai->target_eye_height, 1.3f);
            EXPECT_FALSE(ai->attacked_by_player);
        }
    }
}

TEST_F(CharacterDamageTest, ABackstabDealsThirtyTwoTimesFromAnySourceAndLeavesTheBillboardAlone) {
    make_player();
    CharacterDamage* cd = spawn("Ragdoller");
    CharacterDamage* rival = spawn("Ragdoller", {6, 0, 0});
    world().frame();
    EnemyAI* ai = cd->AIComponent.get();

    // A pending swing; an enemy's explosion: still a backstab.
    ai->player_is_behind = true;
    weapon->melee_swing_delay = 0.3f;
    cd->ApplyDamage(2, {-1, 0, 0}, {6, 1, 0}, rival->object().handle(), false, true, nullptr, 1);
    // 2 * 32 = 64, which leaves 36. The hit came from the rival and was an explosion, so neither
    // its source nor its kind cancels the multiplier: the player's melee state and position
    // decide.
    EXPECT_FLOAT_EQ(cd->hitPoints, 100 - 64);
    EXPECT_FALSE(cd->HealthBar->object().active_self());
    EXPECT_FLOAT_EQ(bar_rect(*cd)->width, 1);
    EXPECT_TRUE(kit_player->bullet_time_active());

    // A swing in progress; the result has no lower bound.
    weapon->melee_swing_delay = 0;
    weapon->melee_active = true;
    // Set again, so that the second hit qualifies whatever the first one did to the flag.
    ai->player_is_behind = true;
    player_hit(*cd, 3);
    // 3 * 32 = 96 taken from 36 gives -60. An ordinary killing hit stops at 0 instead, so code
    // that reads the health of a dead enemy must allow for negative values.
    EXPECT_FLOAT_EQ(cd->hitPoints, 36 - 96);
    EXPECT_FALSE(cd->HealthBar->object().active_self());
}

TEST_F(CharacterDamageTest, NoMeleeOrNotBehindIsAnOrdinaryHit) {
    make_player();
    CharacterDamage* cd = spawn("Ragdoller");
    world().frame();
    EnemyAI* ai = cd->AIComponent.get();
    // A backstab needs both conditions. The first hit has the player behind but no melee, the
    // second has melee but nobody behind, and each takes only its plain 5.
    ai->player_is_behind = true;
    player_hit(*cd, 5);
    EXPECT_FLOAT_EQ(cd->hitPoints, 95);
    ai->player_is_behind = false;
    weapon->melee_active = true;
    player_hit(*cd, 5);
    EXPECT_FLOAT_EQ(cd->hitPoints, 90);
    // An ordinary hit shows the health bar, which a backstab leaves hidden.
    EXPECT_TRUE(cd->HealthBar->object().active_self());
}

TEST_F(CharacterDamageTest, BulletTimeOnAKillFollowsTheChanceAndOnlyThePlayersKills) {
    struct Case {
        float chance;
        float draw;
        bool by_player;
        bool slow_motion;
    };
    // The draw wins when it is not above the chance: 0 against 0 wins, 0.01 against 0 loses, and 1
    // against 1 wins. The row with chance 3 also checks that the stored value is brought down to
    // 1.
    const Case cases[] = {
        {0, 0.0f, true, true},    // the default chance still wins a draw of exactly 0
        {0, 0.01f, true, false},
        {1, 1.0f, true, true},
        {1, 0.0f, false, false},  // kills by others never start it
        {3, 0.99f, true, true},   // clamped into [0, 1] at enable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chance " << c.chance << " draw " << c.draw << " player " << c.by_player);
        fresh();
        make_player();
        Object* o = world().instantiate("Ragdoller", {}, Quat::identity());
        // The chance is clamped when the component is enabled. The object is switched off, given
        // its value and switched on again, so that this step sees the row's number and not the
        // template's.
        o->set_active(false);
        CharacterDamage* cd = o->get_component<CharacterDamage>();
        cd->sloMoDeathChance = c.chance;
        o->set_active(true);
        world().frame();
        // Scripted right before the kill, so that nothing in the frame above can use up the
        // prepared draw.
        Random::get().script_floats({c.draw});
        if (c.by_player) kill(*cd);
        else cd->ApplyDamage(500, {0, 0, 1}, {0, 1, -5}, {}, false, false, nullptr, 1);
        EXPECT_EQ(kit_player->bullet_time_active(), c.slow_motion);
        EXPECT_LE(cd->sloMoDeathChance, 1);
    }
}

TEST_F(CharacterDamageTest, TheRagdollSwitchHoldsTheLimbsUntilDeathAndDropsTheGunAhead) {
    make_player({0, 1, -8});
    CharacterDamage* cd = spawn("Ragdoller", {2, 0, 3}, {0, 90, 0});
    Rigidbody* body = body_of(*cd, "Body");
    Rigidbody* head = body_of(*cd, "Head");
    EnemyAI* ai = cd->AIComponent.get();
    // Made dynamic on purpose, so that the check after the frame proves the component itself took
    // hold of the limb.
    body->is_kinematic = false;
    world().frame();
    EXPECT_TRUE(body->is_kinematic);
    // True means that the limbs are held. It turns false once they are released, while
    // ragdollActive goes the other way and is set at death.
    EXPECT_TRUE(cd->ragdollState);
    ASSERT_EQ(cd->bodies.size(), 2u);
    ASSERT_TRUE(EnemyRegistry::instance()->contains(*ai));

    Object* gun = cd->gunObj.get();
    // Taken before the kill, since the dropped gun is placed relative to where the held one was.
    const Vec3 gun_at = gun->transform().position();
    LimbHit* limb = head->object().get_component<LimbHit>();
    // The head multiplies damage by 3, so 40 becomes 120 and kills from 100 in a single hit.
    limb->hit({.damage = 40, .attack_dir = {0, 0, 1}, .attacker_pos = player->transform().position(), .attacker = player->handle(), .by_player = true, .explosion = false});
    EXPECT_EQ(cd->hitPoints, 0);
    EXPECT_TRUE(cd->ragdollActive);
    // Death switches off the AI, animation, attack and navigation within the hit itself. Any of
    // them left running could go on moving a body that physics is about to take over.
    EXPECT_FALSE(ai->enabled());
    EXPECT_FALSE(ai->animator->enabled());
    EXPECT_FALSE(ai->attack->enabled());
    EXPECT_FALSE(ai->nav_agent->enabled());
    EXPECT_FALSE(EnemyRegistry::instance()->contains(*ai));
    EXPECT_FALSE(cd->AutoAsistColider->active_self());
    EXPECT_EQ(played_clips().front(), "death");
    EXPECT_TRUE(logged("HeadShot"));

    // The limbs are released and the gun is dropped in the next frame, not during the hit, so
    // these checks need one more frame.
    world().frame();
    EXPECT_FALSE(cd->ragdollState);
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_FALSE(head->is_kinematic);
    // The gun in the hand is only hidden. What lies on the ground is a separate object, reached
    // through gunInst.
    EXPECT_FALSE(gun->active_self());
    Object* dropped = cd->gunInst.get();
    ASSERT_NE(dropped, nullptr);
    // The enemy is turned by 90 degrees about the vertical axis, so its forward direction is +x,
    // and the gun appears 0.45 units along it.
    const Vec3 want = gun_at + Vec3{1, 0, 0} * 0.45f;
    EXPECT_NEAR(distance(dropped->transform().position(), want), 0, 1e-4f);
    EXPECT_LT(angle_between(dropped->transform().rotation(), Quat::euler(0, 180, 180)), 0.05f);
    // A gunStayTime of -1 keeps the gun until something else takes it.
    EXPECT_EQ(dropped->get_component<WeaponPickup>()->removal_left(), -1);
    run_seconds(1);
    EXPECT_TRUE(cd->gunInst.get());
}

TEST_F(CharacterDamageTest, ADroppedGunWithAStayTimeIsTimedAndTheHitLimbIsPushed) {
    make_player({0, 1, -8});
    Object* o = world().instantiate("Ragdoller", {}, Quat::identity());
    CharacterDamage* cd = o->get_component<CharacterDamage>();
    cd->gunStayTime = 5;
    world().frame();
    Rigidbody* head = body_of(*cd, "Head");
    // The head's rigidbody is passed along with the hit, which marks it as the limb to push once
    // it is free to move.
    cd->ApplyDamage(500, {0, 0, 1}, {0, 1.7f, -8}, player->handle(), true, false, head, 9);
    world().frame();  // the switch: limbs go dynamic, the gun drops
    ASSERT_TRUE(cd->gunInst.get());
    EXPECT_NEAR(cd->gunInst->get_component<WeaponPickup>()->removal_left(), 5, 0.05f);
    EXPECT_NEAR(head->velocity().z, 0, 1e-4f);  // the push waits one physics step
    run_seconds(0.05);
    // The hit's direction is +z, so the push shows up in the z velocity once a physics step has
    // run.
    EXPECT_NEAR(head->velocity().z, 2.75f, 0.05f);
}

TEST_F(CharacterDamageTest, AKillingHeadShotFromNearShowsTheLevelsBadge) {
    struct Case {
        float distance;
        bool explosion;
        float damage;  // before the head's multiplier of 3
        bool badge;
    };
    // The badge needs a kill, a near shot and no explosion. The first row deals 40 * 3 = 120 from
    // 10 units and earns it. The next two change only the distance or the explosion, and the last
    // deals 20 * 3 = 60, so the enemy survives with 40.
    const Case cases[] = {{10, false, 40, true}, {16, false, 40, false}, {10, true, 40, false}, {10, false, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " away, explosion " << c.explosion << ", damage " << c.damage);
        fresh();
        make_player({0, 1, -c.distance});
        make_controller({5}, {});
        CharacterDamage* cd = spawn("Ragdoller");
        world().frame();
        LimbHit* head = cd->object().find_child("Head")->get_component<LimbHit>();
        head->hit({.damage = c.damage, .attack_dir = {0, 0, 1}, .attacker_pos = {0, 1.78f, -c.distance}, .attacker = player->handle(), .by_player = true, .explosion = c.explosion});
        EXPECT_EQ(headshot->active_self(), c.badge);
        EXPECT_EQ(logged("HeadShot"), c.badge);
        // Checks the health in each row, so a missing badge is not mistaken for a hit that never
        // landed: the shot from 16 units and the explosion still kill.
        EXPECT_EQ(cd->hitPoints, c.damage * 3 >= 100 ? 0 : 100 - c.damage * 3);
    }
}

TEST_F(CharacterDamageTest, ARagdollDeathBeforeTheFirstFrameNeverSwitches) {
    make_player();
    CharacterDamage* cd = spawn("Ragdoller");
    Rigidbody* body = body_of(*cd, "Body");
    // The first frame is what takes hold of the limbs and sets ragdollState. A death before it
    // leaves that flag false, so there is no held state to release: the limbs stay kinematic and
    // no gun is dropped.
    kill(*cd);
    EXPECT_TRUE(cd->ragdollActive);
    EXPECT_FALSE(cd->ragdollState);
    world().frame();
    world().frame();
    EXPECT_TRUE(body->is_kinematic);
    EXPECT_TRUE(cd->gunInst.empty());
}

TEST_F(CharacterDamageTest, EnablingDisablesTheBodyRemovalOnlyWhenTheEnemyRemovesItsBody) {
    make_player();
    Object* o = world().instantiate("Ragdoller", {}, Quat::identity());
    RemoveBody* removal = o->get_component<RemoveBody>();
    CharacterDamage* cd = o->get_component<CharacterDamage>();
    o->set_active(false);
    // Enabled by hand while the object is off, so that switching the object on shows whether the
    // damage component changes it.
    removal->set_enabled(true);
    o->set_active(true);
    EXPECT_TRUE(removal->enabled());  // removeBody false: left as the scene has it

    o->set_active(false);
    cd->removeBody = true;
    cd->bodyStayTime = 7;
    o->set_active(true);
    // With removeBody set, the removal has to wait for the death. Left enabled, it could start its
    // countdown on a living enemy.
    EXPECT_FALSE(removal->enabled());
    world().frame();
    kill(*cd);
    EXPECT_TRUE(removal->enabled());
    // The stay time is handed over from bodyStayTime, so the value on the damage component is the
    // one that counts.
    EXPECT_FLOAT_EQ(removal->stay_time, 7);
}

TEST_F(CharacterDamageTest, CopyTransformsRecurseFollowsNamesakesOnly) {
    Object* src = world().create_object("Src");
    src->transform().set_position({1, 2, 3});
    src->transform().set_euler({0, 45, 0});
    // The source is a chain of Src, Arm and Hand. The target has the same chain, plus a Tail
    // without a namesake and a second Hand directly under the root, where the source has none.
    Object* src_arm = world().create_object("Arm", src);
    src_arm->transform().set_local_position({0.5f, 1, 0});
    src_arm->transform().set_local_euler({10, 0, 0});
    Object* src_hand = world().create_object("Hand", src_arm);
    src_hand->transform().set_local_position({0, -0.4f, 0});

    Object* dst = world().create_object("Dst");
    Object* arm = world().create_object("Arm", dst);
    Object* hand = world().create_object("Hand", arm);
    Object* tail = world().create_object("Tail", dst);
    tail->transform().set_local_position({0, 0, -1});
    Object* stray_hand = world().create_object("Hand", dst);  // Src has no direct "Hand"
    stray_hand->transform().set_local_position({7, 7, 7});

    CharacterDamage::CopyTransformsRecurse(*src, *dst);
    EXPECT_EQ(dst->transform().position(), src->transform().position());
    // Compared in world space: the arm matches only if both the root's pose and the arm's own pose
    // were copied.
    EXPECT_LT(distance(arm->transform().position(), src_arm->transform().position()), 1e-5f);
    EXPECT_LT(angle_between(arm->transform().rotation(), src_arm->transform().rotation()), 0.01f);
    EXPECT_LT(distance(hand->transform().position(), src_hand->transform().position()), 1e-5f);
    // Compared in local space, because the root has moved and carries this child along in the
    // world. Unchanged local values mean that the copy itself left it alone.
    EXPECT_EQ(tail->transform().local_position(), (Vec3{0, 0, -1}));
    // Names are matched level by level under the same parent. A search through the whole tree
    // would have given this object the pose of the hand under the arm.
    EXPECT_EQ(stray_hand->transform().local_position(), (Vec3{7, 7, 7}));
}

}  // namespace
}  // namespace vt::test
