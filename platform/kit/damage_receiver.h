#pragma once
// What the kit's hit sources deliver hits to. The game's enemy damage component
// implements it next to its Component base (class X : public Component, public
// DamageReceiver), so that `get_component_in_parent<DamageReceiver>()` finds it.
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class Object;
class Rigidbody;

class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;

    // One hit. attack_dir: direction of the shot or blast (unit length when known);
    // attacker_pos: where it came from; attacker: the attacking object (the player's or
    // another enemy's), may be empty; is_player: the player dealt it; hit_body: the body
    // part that was hit, may be null, valid for this call only; body_force: the hit
    // source's push strength.
    virtual void apply_damage(float damage, Vec3 attack_dir, Vec3 attacker_pos, Handle<Object> attacker,
                              bool is_player, bool is_explosion, Rigidbody* hit_body, float body_force) = 0;

    // Current hit points; 0 or below means dead. Read by the head-shot rule after a
    // forwarded hit and by the console's enemy count.
    virtual float hit_points() const = 0;
};

}  // namespace vt
