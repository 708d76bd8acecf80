/*
 * Settles each shot the moment it is fired, with no bullet in flight: shoot() checks interval and
 * range, shows the flash, reports the shot, then weighs one random draw against hit_chance().
 * Distance and the target's ground speed set that chance. A hit goes to the player or to a damage
 * receiver. The flash's end time, set per shot, is watched by on_frame().
 */
#include "platform/kit/enemy_attack.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/kit_events.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/walker.h"

namespace vt {

// With the defaults, a target 15 away gives 0.85 * (1 - 15/60) = 0.64; moving at 2.5, half of
// moving_target_speed, it drops by a quarter to 0.48.
float EnemyAttack::hit_chance(float d, float target_speed) const {
    if (d > max_range) return 0;
    float c = falloff_range > 0 ? accuracy * (1 - d / falloff_range) : accuracy;
    // The floor is capped at accuracy, so an enemy with accuracy 0.05 is not lifted to a
    // min_hit_chance of 0.1.
    c = std::clamp(c, std::min(min_hit_chance, accuracy), 1.0f);
    if (moving_target_speed > 0 && target_speed > 0)
        c *= 1 - std::clamp(moving_penalty, 0.0f, 1.0f) * std::min(1.0f, target_speed / moving_target_speed);
    return c;
}

float EnemyAttack::speed_of(const Object& target) {
    Vec3 v{};
    if (const Walker* w = target.get_component<Walker>()) v = w->velocity();
    else if (const NavAgent* n = target.get_component<NavAgent>()) v = n->velocity();
    v.y = 0;
    return v.length();
}

bool EnemyAttack::shoot(Object& target, const Vec3& from, const Vec3& aim_point, Handle<Object> attacker) {
    if (!is_active_and_enabled()) return false;
    World& w = world();
    double now = w.time().time;
    // The small tolerance keeps rounding in the clock from delaying a due shot by a frame. Refused
    // shots return before last_shot_ is set, so they cost no interval.
    if (now - last_shot_ + 1e-9 < fire_interval) return false;
    float d = distance(from, aim_point);
    if (d > max_range) return false;
    last_shot_ = now;
    ++shots_fired;
    flash_until_ = now + muzzle_flash_time;
    if (MeshRenderer* m = muzzle_flash.get()) m->visible = true;
    // A shot is loud: it keeps its full level for the first few metres.
    play_sound_at(world(), shot_sound, from, 1, 1, 1, 5, 500, SoundRole::Gunfire);
    notify_enemy_shot(from, aim_point);

    // One draw per fired shot, none for a refused one. A miss still returns true, as the result
    // means fired, not hit.
    if (!(Random::get().value() < hit_chance(d, speed_of(target)))) return true;  // a miss
    ++hits;
    KitPlayer* player = KitPlayer::instance();
    if (player && &player->object() == &target) {
        player->apply_damage(damage);
        notify_player_hurt(damage, from);
    } else if (auto* r = target.get_component_in_parent<DamageReceiver>()) {
        r->apply_damage({.damage = damage, .attack_dir = (aim_point - from).normalized(), .attacker_pos = from,
                         .attacker = attacker});
    }
    return true;
}

void EnemyAttack::on_frame() {
    if (flash_until_ > 0 && world().time().time + 1e-9 >= flash_until_) {
        flash_until_ = 0;
        if (MeshRenderer* m = muzzle_flash.get()) m->visible = false;
    }
}

void EnemyAttack::on_disable() {
    flash_until_ = 0;
    // Hidden here too, so a flash cut short by disabling does not stay lit.
    if (MeshRenderer* m = muzzle_flash.get()) m->visible = false;
}

VT_COMPONENT(EnemyAttack) {
    VT_FIELD(damage);
    VT_FIELD(fire_interval);
    VT_FIELD(accuracy);
    VT_FIELD(falloff_range);
    VT_FIELD(min_hit_chance);
    VT_FIELD(max_range);
    VT_FIELD(moving_penalty);
    VT_FIELD(moving_target_speed);
    VT_FIELD(shot_sound);
    VT_FIELD(muzzle_flash);
    VT_FIELD(muzzle_flash_time);
}

}  // namespace vt
