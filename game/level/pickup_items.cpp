/*
 * Lets the player collect an item by touching it. A collision passes the checks on the item's tag,
 * the other object's tag and the flag, then goes to one of three handlers for health, coins or
 * guns. The handlers share the sound and notice helpers. Health and coins destroy the item at
 * once, while a gun stays hidden for a moment because its weapon switch runs as a routine on the
 * item itself.
 */
#include "game/level/pickup_items.h"

#include "game/level/game_controller.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/sound_at.h"
#include "platform/ui/text.h"

VT_COMPONENT(PickupItems) {
    VT_FIELD(myTransform);
    VT_FIELD(FPSPlayerComponent);
    VT_FIELD(healthToAdd);
    VT_FIELD(pickupSound);
    VT_FIELD(PickItemObject);
    VT_FIELD(flag);
    VT_OP(SetRotation);
}

namespace {

constexpr float kHealthCap = 100;
constexpr int kCoinBundle = 50;
constexpr float kSetRotationDelay = 0.5f;  // scaled seconds after the item starts
constexpr float kGunRemovalDelay = 0.5f;   // scaled seconds the taken gun item stays

}  // namespace

void PickupItems::on_start() {
    myTransform = object().handle();
    FPSPlayerComponent = vt::Handle<vt::KitPlayer>(vt::KitPlayer::instance());
    invoke("SetRotation", kSetRotationDelay);
}

// Sets all three angles, so a heading given to the item in the scene is replaced as well.
void PickupItems::SetRotation() { transform().set_euler({90, 0, 0}); }

void PickupItems::on_collision_begin(const vt::Collision& c) {
    const std::string& kind = object().tag();
    if (kind != "HealthKit" && kind != "Coins" && kind != "Weapon") return;
    vt::Object* other = c.other.get();
    if (!other || other->tag() != "Player" || !flag) return;
    // Cleared before the handler runs, so a second contact is turned away even while a taken gun
    // still exists.
    flag = false;
    if (kind == "HealthKit") take_health_kit();
    else if (kind == "Coins") take_coins();
    else take_gun();
}

void PickupItems::take_health_kit() {
    vt::KitPlayer* player = FPSPlayerComponent.get();
    // The handle was filled when the item started; the fallback finds a player that appeared or
    // was replaced since.
    if (!player) player = vt::KitPlayer::instance();
    if (player && player->hit_points < player->max_hit_points) {
        player->heal(healthToAdd, false);
        // Starting from 90, a heal that left 115 would be brought back to 100. The two displayed
        // values are set too, so that they agree with the hit points.
        if (player->hit_points > kHealthCap) {
            player->hit_points = kHealthCap;
            player->health_text_value = kHealthCap;
            player->health_pct_value = kHealthCap;
        }
        play_pickup_sound();
    }
    // The notice shows at full health too, and always reads +20.
    show_notice("Health +20", {0, 1, 0, 1});
    if (player)
        if (vt::Object* first = player->object().child(0)) first->set_active(true);
    world().destroy(&object());
}

void PickupItems::take_coins() {
    // The notice below spells out its amount, so a change to kCoinBundle needs the same change in
    // that text.
    keys::TotalCoins.add(kCoinBundle);
    show_notice("Coins +50", {0, 0, 1, 1});
    play_pickup_sound();
    world().destroy(&object());
}

void PickupItems::take_gun() {
    vt::Object* first = object().child(0);
    const std::string name = first ? first->name() : std::string();
    // Stays -1 for an item without children or with another first child name; no weapon is then
    // selected, but the item is still used up.
    int weapon = -1;
    if (name == "M4") weapon = kM4Weapon;
    else if (name == "Carbon") weapon = kCarbonWeapon;
    if (weapon >= 0) {
        GameController* gc = GameController::Instance();
        vt::PlayerWeapons* weapons = gc ? gc->_PlayerWeapons.get() : nullptr;
        // The selection runs on the item, which stays (hidden) for the switch.
        if (weapons) start_routine(weapons->select_weapon(weapon, false, false));
        else vt::component_error(*this, "no level controller weapons (_PlayerWeapons) for gun ", name);
    }
    play_pickup_sound();
    if (vt::MeshRenderer* model = PickItemObject.get()) model->visible = false;
    // The delay must leave the selection routine enough time, as it runs on the object destroyed
    // here.
    start_routine(RemoveAfter(kGunRemovalDelay));
}

vt::Routine PickupItems::RemoveAfter(float seconds) {
    co_await vt::wait_seconds(seconds);
    world().destroy(&object());
}

void PickupItems::play_pickup_sound() {
    if (!pickupSound.empty()) vt::play_sound_at(world(), pickupSound, transform().position(), 1, 1, 1, 1, 500);
}

void PickupItems::show_notice(const std::string& text, const vt::Color& color) {
    GameController* gc = GameController::Instance();
    vt::Text* label = gc ? gc->NotifcationText.get() : nullptr;
    // A missing label loses only the message: health or coins have already been given, and the
    // caller still removes the item.
    if (!label) {
        vt::component_error(*this, "no level controller NotifcationText for \"", text, "\"");
        return;
    }
    label->object().set_active(true);
    label->set_text(text);
    label->color = color;
}
