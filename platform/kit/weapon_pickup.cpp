/*
 * Hands its weapon index to the player's weapon manager on contact, or vanishes when its timer
 * runs out. Both ways end in destroying the object, and the `taken` flag keeps a second contact
 * from selecting twice.
 */
#include "platform/kit/weapon_pickup.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/sound_at.h"

namespace vt {

void WeaponPickup::start_removal(float seconds) {
    remove_at_ = world().time().time + (seconds > 0 ? seconds : 0);
    // Written as a negated test so that a NaN also removes at once.
    if (!(seconds > 0)) world().destroy(&object());
}

float WeaponPickup::removal_left() const {
    // A negative time means that no removal is pending.
    if (remove_at_ < 0) return -1;
    double left = remove_at_ - world().time().time;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void WeaponPickup::on_frame() {
    if (remove_at_ >= 0 && world().time().time + 1e-9 >= remove_at_) world().destroy(&object());
}

bool WeaponPickup::take() {
    if (taken) return false;
    KitPlayer* player = KitPlayer::instance();
    PlayerWeapons* weapons = player ? player->player_weapons() : nullptr;
    // Leaving before `taken` is set keeps the pickup available for a later contact.
    if (!weapons) return false;
    taken = true;
    // Run on the manager: the pickup is gone at the end of this frame.
    if (weapons->is_active_and_enabled()) weapons->start_routine(weapons->select(weapon_index));
    play_sound_at(world(), pickup_sound, transform().position(), 1, 1, 1, 1, 500);
    world().destroy(&object());
    return true;
}

void WeaponPickup::on_collision_begin(const Collision& c) {
    Object* other = c.other.get();
    if (other && other->tag() == "Player") take();
}

VT_COMPONENT(WeaponPickup) {
    VT_FIELD(weapon_index);
    VT_FIELD(pickup_sound);
    VT_FIELD(taken);
    VT_OP(start_removal);
    VT_OP(take);
}

}  // namespace vt
