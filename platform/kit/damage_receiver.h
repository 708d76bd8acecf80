#pragma once
// What the kit's hit sources deliver hits to. The game's enemy damage component
// implements it next to its Component base (class X : public Component, public
// DamageReceiver), so that `get_component_in_parent<DamageReceiver>()` finds it.
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class Object;
class Rigidbody;

// One hit, as it travels from the kit's ray, blast or enemy shot to the game's damage.
struct Hit {
    float damage = 0;
    Vec3 attack_dir{};        // direction of the shot or blast; unit length when known
    Vec3 attacker_pos{};      // where it came from
    Handle<Object> attacker;  // the attacking object (the player's or another enemy's); may be empty
    bool by_player = false;   // the player dealt it
    bool explosion = false;
    Rigidbody* body = nullptr;  // the body part hit; may be null, valid for the call only
    float body_force = 0;       // the hit source's push strength
};

class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;

    virtual void apply_damage(const Hit& hit) = 0;

    // Current hit points; 0 or below means dead. Read by the head-shot rule after a
    // forwarded hit and by the console's enemy count.
    virtual float hit_points() const = 0;
};

}  // namespace vt
