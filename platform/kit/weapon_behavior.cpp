/*
 * Fires one weapon by ray, either from the trigger in on_frame() or from a steady aim in
 * on_after_frame(). Both end in fire(), which holds the shared rate limit, so while fire_rate is
 * above zero the two cannot both shoot in one frame. A shot hands on its damage, pushes the body,
 * plays sounds, reports itself through notify_player_shot() and the EnemyRegistry, and starts the
 * flash that a later on_frame() ends.
 */
#include "platform/kit/weapon_behavior.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_events.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/physics_query.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/surface.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace vt {

namespace {

// The aim rests on an enemy when the collider's own object is a tagged limb.
bool is_enemy_limb(const KitHit& h) {
    return h.object && h.object->tag() == "Flesh" && h.object->get_component<LimbHit>() != nullptr;
}

const Object* player_root() {
    KitPlayer* p = KitPlayer::instance();
    return p ? &p->object() : nullptr;
}

}  // namespace

// The same order of choice as in aim_direction(); the two must agree, or the ray would start at
// one object and point along another.
Vec3 WeaponBehavior::aim_position() const {
    if (Object* o = aim_origin.get()) return o->transform().position();
    if (Camera* c = Camera::main(world())) return c->transform().position();
    return transform().position();
}

Vec3 WeaponBehavior::aim_direction() const {
    if (Object* o = aim_origin.get()) return o->transform().forward();
    if (Camera* c = Camera::main(world())) return c->transform().forward();
    return transform().forward();
}

void WeaponBehavior::set_crosshair(const Color& c) {
    if (Image* img = crosshair.get()) img->set_color(c);
}

bool WeaponBehavior::fire() {
    World& w = world();
    if (w.time_scale() <= 0) return false;
    double now = w.time().time;
    // The small tolerance lets a shot through when rounding leaves the difference just under
    // fire_rate. last_shot_ starts at -1e9, so the first pull passes.
    if (now - last_shot_ + 1e-9 < fire_rate) return false;
    // Set before the ray is cast: a miss uses up the interval too.
    last_shot_ = now;
    ++shots_fired;

    Vec3 from = aim_position();
    Vec3 dir = aim_direction();
    KitPlayer* player = KitPlayer::instance();
    Handle<Object> attacker = player ? player->object().handle() : object().handle();
    KitHit hit;
    float reach = range;
    if (kit_raycast(w, from, dir, range, layer_mask, player_root(), hit)) {
        reach = hit.distance;
        // A limb forwards to its body's receiver itself; anything else that takes
        // damage is hit directly.
        const Hit shot{.damage = damage, .attack_dir = dir, .attacker_pos = from, .attacker = attacker,
                       .by_player = true, .body = hit.body, .body_force = force};
        // Limbs come first because the search through the parents could also find the body's
        // receiver, which would skip the limb's own handling.
        if (LimbHit* limb = hit.object->get_component<LimbHit>()) {
            limb->hit(shot);
        } else if (auto* r = hit.object->get_component_in_parent<DamageReceiver>()) {
            r->apply_damage(shot);
        }
        // Checked after the damage is handed on, so a body that the damage has let go already
        // takes the push.
        if (hit.body && !hit.body->is_kinematic) hit.body->add_impulse_at(dir * force, hit.point);
        if (!impact_sound.empty()) {
            std::string clip = impact_sound;
            clip += '/';
            clip += surface_name(surface_of(w, *hit.object));
            // A bullet striking is heard well across a level.
            play_sound_at(world(), clip, hit.point, 0.7f, 1, 1, 6, 500);
        }
        notify_player_shot(from, dir, range, &hit);
    } else notify_player_shot(from, dir, range, nullptr);
    play_sound_at(world(), gunshot_sound, transform().position(), gunshot_volume, 1, 1, 1, 500, SoundRole::PlayerGun);
    if (EnemyRegistry* reg = EnemyRegistry::instance()) reg->shot_fired(transform().position(), from, dir, reach);
    muzzle_flash = true;
    flash_until_ = now + muzzle_flash_time;
    if (MeshRenderer* m = muzzle_flash_renderer.get()) m->visible = true;
    return true;
}

void WeaponBehavior::ready() { play_sound_at(world(), reload_sound, transform().position(), 0.8f, 0, 1, 1, 500, SoundRole::PlayerGun); }

void WeaponBehavior::on_frame() {
    // Runs ahead of the pause and trigger checks, so the flash also ends on a weapon without
    // manual_fire.
    if (muzzle_flash && world().time().time + 1e-9 >= flash_until_) {
        muzzle_flash = false;
        if (MeshRenderer* m = muzzle_flash_renderer.get()) m->visible = false;
    }
    if (!manual_fire || world().time_scale() <= 0) return;
    const Input& in = world().input();
    bool wants = in.axis("Fire1") > 0;
    // The UI only blocks the pointer; the Fire1 axis fires even with the pointer over a button.
    if (!wants && in.pointer_held()) wants = !EventSystem::of(world()).pointer_over_ui();
    if (wants) fire();
}

void WeaponBehavior::on_after_frame() {
    if (world().time_scale() > 0) auto_fire_step();
}

void WeaponBehavior::auto_fire_step() {
    KitHit hit;
    // A ray into empty space keeps the timer and the crosshair as they were.
    if (!kit_raycast(world(), aim_position(), aim_direction(), range, layer_mask, player_root(), hit)) return;
    if (!is_enemy_limb(hit)) {
        set_crosshair(Color::white());
        aim_timer = 0;
        return;
    }
    set_crosshair(Color::red());
    auto& hook = kit_hooks().autofire;
    // Without the hook's yes the crosshair stays red and the timer keeps its value.
    if (!hook || !hook()) return;
    aim_timer += static_cast<float>(world().time().dt);
    // At dt 0.04 the timer reads 0.04, 0.08, 0.12 and the third frame fires. The shot does not
    // reset it, so while the aim stays on a limb fire_rate alone sets the pace from then on.
    if (aim_timer > 0.1f) fire();
}

VT_COMPONENT(WeaponBehavior) {
    VT_FIELD(damage);
    VT_FIELD(range);
    VT_FIELD(layer_mask);
    VT_FIELD(fire_rate);
    VT_FIELD(force);
    VT_FIELD(gunshot_sound);
    VT_FIELD(gunshot_volume);
    VT_FIELD(impact_sound);
    VT_FIELD(reload_sound);
    VT_FIELD(empty_sound);
    VT_FIELD(aim_origin);
    VT_FIELD(crosshair);
    VT_FIELD(muzzle_flash_renderer);
    VT_FIELD(muzzle_flash_time);
    VT_FIELD(manual_fire);
    VT_FIELD(melee_swing_delay);
    VT_FIELD(melee_active);
    VT_OP(fire);
}

}  // namespace vt
