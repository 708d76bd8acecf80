/*
 * Takes a hit on one limb, adds the limb's body and force, and passes it to the receiver found on
 * its object or a parent. The receiver's remaining hit points then decide whether a head shot is
 * registered. That plays the sound, may start the player's bullet time and calls the game's hook,
 * once per enable.
 */
#include "platform/kit/limb_hit.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/sound_at.h"
#include "platform/physics/rigidbody.h"

namespace vt {

void LimbHit::on_enable() { head_shot_registered_ = false; }

DamageReceiver* LimbHit::receiver() const { return object().get_component_in_parent<DamageReceiver>(); }

Rigidbody* LimbHit::body() const { return object().get_component<Rigidbody>(); }

DamageReceiver* LimbHit::hit(Hit h) {
    DamageReceiver* r = receiver();
    if (!r) return nullptr;
    // The multiplier is where head shots get their extra damage; only the player's
    // shots earn it, so enemies' stray fire is not deadlier on a head.
    if (h.by_player) h.damage *= damage_multiplier;
    h.body = body();
    h.body_force = force;
    r->apply_damage(h);
    const bool is_player = h.by_player, is_explosion = h.explosion;
    const Vec3 attacker_pos = h.attacker_pos;

    if (!is_player || head_shot_sound.empty() || head_shot_registered_) return r;
    // Read after apply_damage, so it sees the result of this hit.
    if (r->hit_points() > 0 || is_explosion) return r;
    if (!(distance(transform().position(), attacker_pos) < kHeadShotRange)) return r;
    play_sound_at(world(), head_shot_sound, transform().position(), 0.6f, 0, 1, 1, 500);
    // Drawn even when kill_chance is 0, so each registered head shot takes one value from the
    // random sequence.
    float draw = Random::get().value();
    // With a chance of 0.3, a draw of 0.25 starts bullet time and 0.5 does not.
    if (kill_chance >= draw)
        if (KitPlayer* p = KitPlayer::instance()) p->start_bullet_time(bullet_time_duration);
    // Set before the hook, so another hit on this limb from inside it cannot register again.
    head_shot_registered_ = true;
    if (auto& hook = kit_hooks().on_head_shot) hook();
    log_info("HeadShot");
    return r;
}

VT_COMPONENT(LimbHit) {
    VT_FIELD(damage_multiplier);
    VT_FIELD(force);
    VT_FIELD(head_shot_sound);
    VT_FIELD(kill_chance);
    VT_FIELD(bullet_time_duration);
}

}  // namespace vt
