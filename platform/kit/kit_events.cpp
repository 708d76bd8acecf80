/*
 * Passes shots and hurts on to the observer set for each event. A player shot is first gathered
 * into a PlayerShot, with flesh, head and kill read from the limb it met and that limb's receiver.
 * Enemy shots and hurts go through as given.
 */
#include "platform/kit/kit_events.h"

#include "platform/engine/object.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/physics_query.h"

namespace vt {

KitEvents& kit_events() {
    static KitEvents events;
    return events;
}

void notify_player_shot(const Vec3& from, const Vec3& dir, float range, const KitHit* hit) {
    auto& observer = kit_events().on_player_shot;
    if (!observer) return;
    PlayerShot shot{from, dir};
    shot.melee = range < 5;
    if (hit && hit->object) {
        shot.hit = true;
        shot.point = hit->point;
        shot.normal = hit->normal;
        shot.surface = surface_of(hit->object->world(), *hit->object);
        // Stands for walls and for limbs without a receiver; in the walk up the parents below, the
        // topmost receiver wins.
        shot.feet = hit->point.y;
        if (LimbHit* limb = hit->object->get_component<LimbHit>()) {
            shot.flesh = true;
            shot.head = !limb->head_shot_sound.empty();
            // Reads what the hit left behind, so the damage must be applied before this call.
            if (DamageReceiver* r = limb->receiver()) shot.kill = r->hit_points() <= 0;
            // The enemy's root (its feet) holds the receiver the limb forwards to.
            for (const Object* o = hit->object; o; o = o->parent())
                if (o->get_component<DamageReceiver>()) shot.feet = o->transform().position().y;
        }
    }
    observer(shot);
}

void notify_enemy_shot(const Vec3& from, const Vec3& to) {
    if (auto& observer = kit_events().on_enemy_shot) observer({from, to});
}

void notify_player_hurt(float amount, const Vec3& from) {
    if (auto& observer = kit_events().on_player_hurt) observer(amount, from);
}

}  // namespace vt
