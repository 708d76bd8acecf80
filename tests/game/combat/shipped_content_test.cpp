// The shipped combat content: enemies, dead body, dropped guns, pickups, and the level
// scene's survival waves, aim assist, distortion effect and frame-rate display.
#include <gtest/gtest.h>

#include "game/combat/aim_assist.h"
#include "game/level/pickup_items.h"
#include "game/progress/keys.h"
#include "game/scene/distortion_effect.h"
#include "game/scene/fps_display.h"
#include "platform/engine/render.h"
#include "platform/kit/console_ops.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/weapon_pickup.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/support/content.h"

namespace vt::test {
namespace {

class ShippedContentTest : public CombatTest {
protected:
    ShippedContentTest() { content_ = shipped_content(); }
};

// Whichever way the enemy faces, a correction turns the view toward its centre line:
// its aim target keeps facing the camera (lower angle: the view turns left).
TEST_F(ShippedContentTest, AimAssistTurnsTowardTheEnemyFromFrontSideAndBehind) {
    struct Case {
        const char* seen_from;
        float enemy_yaw;  // the player looks along +z at it
    };
    const Case cases[] = {{"front", 180}, {"its right", 90}, {"its left", 270}, {"behind", 0}, {"behind, turned", 30}};
    for (const char* enemy : {"Enemies/Grunt", "Enemies/Heavy", "Enemies/Scout"}) {
        for (const Case& c : cases) {
            for (float player_x : {0.15f, -0.15f}) {
                SCOPED_TRACE(testing::Message() << enemy << " from " << c.seen_from << ", player at x " << player_x);
                fresh();
                make_player({player_x, 0.3f, -5});
                camera->add_component<AimAssist>()->layerMask = layer_bit(9);
                ASSERT_TRUE(spawn(enemy, {0, 0, 0}, {0, c.enemy_yaw, 0}));
                world().frame();
                const float before = look->rotation_x;
                world().frame();
                // The enemy stands left of the crosshair when the player is to its right.
                EXPECT_FLOAT_EQ(look->rotation_x - before, player_x > 0 ? -0.35f : 0.35f);
            }
        }
    }
}

TEST_F(ShippedContentTest, EnemiesHaveLimbsAHeadShotLimbAnAimTargetAndABillboard) {
    struct Case {
        const char* name;
        std::size_t bodies;  // 2 or more die as ragdolls
    };
    for (const Case& c : {Case{"Enemies/Grunt", 11}, Case{"Enemies/Heavy", 11}, Case{"Enemies/Scout", 1}}) {
        SCOPED_TRACE(c.name);
        CharacterDamage* cd = spawn(c.name);
        ASSERT_NE(cd, nullptr);
        EXPECT_EQ(cd->object().tag(), "Enemy");
        EXPECT_EQ(cd->bodies.size(), c.bodies);
        EXPECT_TRUE(cd->HealthBar.get());
        ASSERT_TRUE(cd->AutoAsistColider.get());
        EXPECT_EQ(cd->AutoAsistColider->layer(), 9);
        EXPECT_TRUE(cd->AutoAsistColider->get_component<BoxCollider>()->is_trigger);
        int limbs = 0, head_shot_limbs = 0;
        for (LimbHit* limb : cd->object().get_components_in_children<LimbHit>(true)) {
            ++limbs;
            EXPECT_EQ(limb->object().tag(), "Flesh");
            EXPECT_TRUE(limb->object().get_component<Collider>());
            if (!limb->head_shot_sound.empty()) ++head_shot_limbs;
        }
        EXPECT_GE(limbs, 2);
        EXPECT_EQ(head_shot_limbs, 1);
        if (c.bodies < 2) {
            EXPECT_TRUE(world().template_exists(cd->deadReplacement.name));
        } else {
            EXPECT_TRUE(cd->gunObj.get());
            EXPECT_FALSE(cd->gunItem.empty());
        }
        for (const TemplateRef& gun : cd->gunItem) {
            Object* g = world().instantiate(gun.name, {}, Quat::identity());
            ASSERT_NE(g, nullptr) << gun.name;
            const int index = g->get_component<WeaponPickup>()->weapon_index;
            EXPECT_TRUE(index == 22 || index == 9) << gun.name;  // the kit's M4 and Carbon
        }
    }
    Object* body = world().instantiate("Bodies/ScoutBody", {}, Quat::identity());
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->find_child("chest"));
    EXPECT_EQ(body->find_child("chest")->layer(), 13);
    EXPECT_TRUE(body->find_child("chest")->get_component<Rigidbody>());
}

TEST_F(ShippedContentTest, PickupsAreTaggedByKindAndGunItemsNameTheirGunFirst) {
    struct Case {
        const char* name;
        const char* tag;
        const char* first_child;
        const char* model;  // the model the first child draws, filling the trigger
    };
    const Case cases[] = {{"Pickups/HealthKit", "HealthKit", nullptr, "pickup_health"},
                          {"Pickups/Coins", "Coins", nullptr, "pickup_coins"},
                          {"Pickups/GunM4", "Weapon", "M4", nullptr},
                          {"Pickups/GunCarbon", "Weapon", "Carbon", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = world().instantiate(c.name, {}, Quat::identity());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), c.tag);
        PickupItems* p = o->get_component<PickupItems>();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(o->get_component<Collider>()->is_trigger);
        if (c.first_child) {
            EXPECT_EQ(o->child(0)->name(), c.first_child);
            EXPECT_EQ(&p->PickItemObject->object(), o->child(0));
        }
        if (c.model) {
            const MeshRenderer* drawn = o->child(0)->get_component<MeshRenderer>();
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->shape, c.model);
            EXPECT_EQ(o->child(0)->transform().local_position(), (Vec3{}));
            EXPECT_EQ(o->child(0)->transform().local_scale(), o->get_component<BoxCollider>()->size);
        }
    }
}

TEST_F(ShippedContentTest, TheLevelSceneCarriesTheCombatPieces) {
    ASSERT_TRUE(world().load_scene_now("GamePlay"));
    Object* survival = world().find_path("Survival/WaveManager");
    ASSERT_NE(survival, nullptr);
    MyWaveManager* waves = survival->get_component<MyWaveManager>();
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->EnemyPrefab.size(), 2u);
    EXPECT_TRUE(waves->TotalEnemyText.get());
    EXPECT_TRUE(world().find_path("Player/Camera")->get_component<AimAssist>());
    EXPECT_TRUE(distortion_effect::live());
    EXPECT_TRUE(world().find_component<FPSDisplay>());
    EXPECT_EQ(world().find_all_with_tag("Weapon").size(), 2u);
    EXPECT_EQ(world().find_all_with_tag("HealthKit").size(), 2u);
    EXPECT_EQ(world().find_all_with_tag("Coins").size(), 2u);
    // A pickup spins on its own z (RotatePickUp), which stands upright once it has set its
    // rotation (0.5 s in): the model is drawn upright throughout, from the first frame,
    // and turns about the vertical with its handle or bag on top.
    for (double wait : {0.0, 1.0}) {
        run_seconds(wait);
        for (const char* tag : {"HealthKit", "Coins"})
            for (Object* o : world().find_all_with_tag(tag)) {
                SCOPED_TRACE(o->name() + " after " + std::to_string(wait) + " s");
                EXPECT_LT(distance(o->transform().forward(), {0, -1, 0}), 1e-4f);
                EXPECT_LT(distance(o->child(0)->transform().up(), {0, 1, 0}), 1e-4f);
            }
    }
}

TEST_F(ShippedContentTest, SurvivalRunsTheFirstWaveAndPaysForIt) {
    MainMenuController::ModeNo = 6;
    ASSERT_TRUE(world().load_scene_now("GamePlay"));
    run_seconds(5.2);
    MyWaveManager* waves = MyWaveManager::Instance.get();
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->waveNumber, 1);
    EXPECT_EQ(living_enemy_count(world()), 3);
    EXPECT_EQ(world().find_path("HUD/KillCounter/Total")->get_component<Text>()->text, "/ 3");
    EXPECT_EQ(kill_enemies(world(), 3), 3);
    EXPECT_EQ(keys::TotalCoins.get(0), 110);
    EXPECT_EQ(GameController::enemiesActive, 2);  // survival leaves the level counters alone
    run_seconds(12.1);
    EXPECT_EQ(waves->waveNumber, 2);
    EXPECT_EQ(living_enemy_count(world()), 4);
}

}  // namespace
}  // namespace vt::test
