#pragma once
// A collectable item lying in the level; its kind is its own object's tag:
//   "HealthKit"  heals the player (never above 100) and shows "Health +20" in green,
//   "Coins"      adds 50 stored coins and shows "Coins +50" in blue,
//   "Weapon"     selects kit weapon 16 ("M4") or 3 ("Carbon") by the name of the item's
//                first child, hides its model and goes half a second later.
// Only the object tagged "Player" takes an item, and only once, also when several
// contacts begin in the same frame. Half a second after it starts, the item turns to
// lie at 90 degrees about x.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace vt {
class KitPlayer;
class MeshRenderer;
}  // namespace vt

class PickupItems : public vt::Component {
public:
    vt::Handle<vt::Object> myTransform;              // this item's object, before the first frame
    vt::Handle<vt::KitPlayer> FPSPlayerComponent;    // the kit's player, before the first frame
    float healthToAdd = 25;
    std::string pickupSound;                         // empty: silent
    vt::Handle<vt::MeshRenderer> PickItemObject;     // a gun item's model
    bool flag = true;                                // not taken yet

    // Kit weapon indices of the two gun items.
    static constexpr int kM4Weapon = 16;
    static constexpr int kCarbonWeapon = 3;

    void SetRotation();

    void on_start() override;
    void on_collision_begin(const vt::Collision& c) override;

private:
    void take_health_kit();
    void take_coins();
    void take_gun();
    void play_pickup_sound();
    void show_notice(const std::string& text, const vt::Color& color);
    vt::Routine RemoveAfter(float seconds);
};
