// Pickups: health kits, coin bundles and gun items, taken once by the player only.
#include <gtest/gtest.h>

#include "game/level/pickup_items.h"
#include "game/progress/keys.h"
#include "platform/engine/render.h"
#include "tests/game/combat/combat_fixture.h"

namespace vt::test {
namespace {

// Tests make an item with item() and mostly hand it a contact through touch(), which calls the
// handler directly and needs no physics. What a contact changes can be checked at once, while
// removal is checked after a frame or more has run.
class PickupTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        make_player({0, 1, -5});
        // 17 weapons, so that kit weapons 3 and 16 exist.
        for (int i = 1; i < 17; ++i)
            world().create_object("Gun" + std::to_string(i), &weapons->object())->add_component<WeaponBehavior>();
        // The list is emptied first so that the recount starts from nothing and takes in the guns
        // just added.
        weapons->weapon_list.clear();
        weapons->weapon_count();
        Object* floor = world().create_object("Floor");
        // A box one unit high and centred at -0.5 has its top face at y = 0, the ground level for
        // the player and the items.
        floor->transform().set_position({0, -0.5f, 0});
        floor->transform().set_local_scale({40, 1, 40});
        floor->add_component<BoxCollider>();
        make_controller({3}, {});
        run_seconds(0.5);  // the level start's own gun switch is over
    }
    // The tag decides what kind of item it is. For gun items the name of the first child decides
    // which gun, so the gun test passes "M4" or "Carbon" here.
    PickupItems* item(const std::string& tag, const std::string& first_child = "") {
        Object* o = world().create_object(tag + "Item");
        o->set_tag(tag);
        o->transform().set_position({1, 0.5f, 2});
        if (!first_child.empty()) {
            Object* model = world().create_object(first_child, o);
            model_renderer = model->add_component<MeshRenderer>();
        }
        auto* p = o->add_component<PickupItems>();
        p->pickupSound = "pickup";
        if (model_renderer) p->PickItemObject = model_renderer->handle<MeshRenderer>();
        return p;
    }
    // Passing null for `by` gives the contact an empty handle, which stands for a contact without
    // an object.
    void touch(PickupItems& p, Object* by) {
        Collision c;
        c.other = by ? by->handle() : Handle<Object>();
        p.on_collision_begin(c);
    }
    // Counts only the clip that item() assigned, so other sounds played in the scene do not
    // disturb the result.
    int pickup_sounds() {
        int n = 0;
        for (const auto& c : played_clips()) n += c == "pickup";
        return n;
    }
    // Items are named after their tag plus "Item", so a bundle tagged "Coins" is looked up as
    // "CoinsItem".
    bool gone(const std::string& name) { return world().find_path(name) == nullptr; }

    // Renderer of the last item made with a child; null until there is one.
    MeshRenderer* model_renderer = nullptr;
};

TEST_F(PickupTest, AHealthKitAtFullHealthOnlyShowsTheNoticeAndGoes) {
    PickupItems* kit = item("HealthKit");
    player->child(0)->set_active(false);  // every health kit switches it on
    touch(*kit, player);
    EXPECT_FLOAT_EQ(kit_player->hit_points, 100);
    // Nothing was healed at 100 hit points, so there is no sound, yet the kit is used up all the
    // same.
    EXPECT_EQ(pickup_sounds(), 0);
    EXPECT_TRUE(notice->object().active_self());
    EXPECT_EQ(notice->text, "Health +20");
    EXPECT_EQ(notice->color, Color::green());
    EXPECT_TRUE(player->child(0)->active_self());
    world().frame();
    EXPECT_TRUE(gone("HealthKitItem"));
}

TEST_F(PickupTest, AHealthKitHealsByItsAmountButNeverAboveOneHundred) {
    struct Case {
        float hit_points, max, heal, expected;
    };
    // The plain sums would be 75, 115 and 115. The last row raises the player's maximum to 150 to
    // show that the limit of 100 holds regardless of it.
    const Case cases[] = {
        {50, 100, 25, 75},    // the notice still reads +20
        {90, 100, 25, 100},   // the kit's own cap
        {90, 150, 25, 100},   // a larger maximum is still held to 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hit_points << " of " << c.max);
        fresh();
        // Set after fresh(), because the values belong to the player of the new scene.
        kit_player->max_hit_points = c.max;
        kit_player->hit_points = c.hit_points;
        PickupItems* kit = item("HealthKit");
        kit->healthToAdd = c.heal;
        touch(*kit, player);
        EXPECT_FLOAT_EQ(kit_player->hit_points, c.expected);
        if (c.expected == 100) {
            EXPECT_FLOAT_EQ(kit_player->health_text_value, 100);
            EXPECT_FLOAT_EQ(kit_player->health_pct_value, 100);
        }
        EXPECT_EQ(pickup_sounds(), 1);
        // The notice is a fixed text: it reads +20 although these rows gain 25, 10 and 10.
        EXPECT_EQ(notice->text, "Health +20");
    }
}

TEST_F(PickupTest, CoinBundlesPayFiftyEachAndOnceForTwoContactsInAFrame) {
    // A balance other than 0 shows that the bundle adds to it instead of setting it: 7 + 50 = 57,
    // then 107 after the second bundle.
    keys::TotalCoins.set(7);
    PickupItems* a = item("Coins");
    touch(*a, player);
    // The object is still there until the frame has run, so the item itself has to remember that
    // it was taken. Otherwise this contact would pay again and give 107 here.
    touch(*a, player);  // a second contact in the same frame
    EXPECT_EQ(keys::TotalCoins.get(0), 57);
    EXPECT_EQ(notice->text, "Coins +50");
    EXPECT_EQ(notice->color, Color::blue());
    EXPECT_EQ(pickup_sounds(), 1);
    world().frame();
    EXPECT_TRUE(gone("CoinsItem"));
    // A new bundle pays again: the limit of one payment belongs to the item, not to the player.
    touch(*item("Coins"), player);
    EXPECT_EQ(keys::TotalCoins.get(0), 107);
}

TEST_F(PickupTest, OnlyThePlayerTakesAnItemAndOtherTagsAreNotItems) {
    PickupItems* coins = item("Coins");
    Object* stranger = world().create_object("Crate");
    touch(*coins, stranger);
    touch(*coins, nullptr);
    // The flag still being true means that neither contact used the item up.
    EXPECT_TRUE(coins->flag);
    // Here it is the player who touches, so the tag alone keeps the object from being taken.
    PickupItems* odd = item("Usable");
    touch(*odd, player);
    EXPECT_TRUE(odd->flag);
    // Removal only shows after a frame; without this step the two checks below would pass even for
    // items that had been taken.
    world().frame();
    EXPECT_FALSE(gone("CoinsItem"));
    EXPECT_FALSE(gone("UsableItem"));
    EXPECT_EQ(keys::TotalCoins.get(0), 0);
    EXPECT_FALSE(notice->object().active_self());
}

TEST_F(PickupTest, GunItemsSelectTheirKitWeaponHideAndGoHalfASecondLater) {
    struct Case {
        const char* child;
        int weapon;  // -1: no switch
    };
    // A child name that matches no kit weapon, as "Crossbow" does here, only drops the weapon
    // switch. The item is still taken, with its sound, hiding and removal.
    const Case cases[] = {{"M4", 16}, {"Carbon", 3}, {"Crossbow", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        fresh();
        PickupItems* gun = item("Weapon", c.child);
        touch(*gun, player);
        // Right after the contact the switch is only pending, and -1 means that none is.
        // current_weapon is checked after the half second, when the switch is done.
        EXPECT_EQ(weapons->pending_weapon(), c.weapon);
        // The object lives on for half a second, so the model is hidden at once to make it look
        // taken.
        EXPECT_FALSE(model_renderer->visible);
        EXPECT_EQ(pickup_sounds(), 1);
        EXPECT_FALSE(notice->object().active_self());
        // Checks at 0.45 and 0.55 seconds enclose the half second without depending on the exact
        // frame of the removal.
        run_seconds(0.45);
        EXPECT_FALSE(gone("WeaponItem"));
        run_seconds(0.1);
        EXPECT_TRUE(gone("WeaponItem"));
        if (c.weapon >= 0) {
            EXPECT_EQ(weapons->current_weapon, c.weapon);
        }
    }
}

TEST_F(PickupTest, TurnsToLieAtNinetyDegreesHalfASecondAfterItStarts) {
    PickupItems* p = item("Coins");
    p->transform().set_euler({0, 45, 0});
    run_seconds(0.45);
    EXPECT_LT(angle_between(p->transform().rotation(), Quat::euler(0, 45, 0)), 0.01f);
    run_seconds(0.1);
    // The turn replaces the whole rotation, so the yaw of 45 is gone as well. The two rotations
    // are compared by the angle between them because Euler angles are not unique at a pitch of 90.
    EXPECT_LT(angle_between(p->transform().rotation(), Quat::euler(90, 0, 0)), 0.01f);
}

TEST_F(PickupTest, TheWalkingPlayerTakesAnItemThroughAPhysicsContact) {
    PickupItems* p = item("Coins");
    p->object().transform().set_position({0, 1, -2});
    p->object().add_component<BoxCollider>()->is_trigger = true;
    world().frame();
    // The player starts at z = -5 and the item sits at -2, so steps of 0.1 cover the 3 units in
    // about 30 rounds. The limit of 60 leaves room and still ends the test if no contact comes.
    for (int i = 0; i < 60 && keys::TotalCoins.get(0) == 0; ++i) {
        player->get_component<Walker>()->move({0, 0, 0.1f});
        world().frame();
    }
    EXPECT_EQ(keys::TotalCoins.get(0), 50);
}

}  // namespace
}  // namespace vt::test
