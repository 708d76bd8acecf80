#pragma once
// A hit-location component on an enemy's limb collider. It forwards hits to the
// damage receiver among its object and parents: a player's hit multiplied by the
// limb's multiplier, anything else as it came. Limbs with a head-shot sound then
// check for a head shot (a killing player hit from near enough, not an explosion).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class DamageReceiver;
struct Hit;
class Rigidbody;

class LimbHit : public Component {
public:
    float damage_multiplier = 1;
    float force = 2.75f;              // handed on as the hit's body force
    std::string head_shot_sound;      // empty: this limb never registers head shots
    float kill_chance = 0;            // bullet time on a head shot when >= a draw in [0, 1]
    float bullet_time_duration = 0.9f;  // seconds of real time

    // Head shots further than this from the attacker do not count (world units).
    static constexpr float kHeadShotRange = 15;

    // One hit on this limb: it goes on with the limb's body, push and (for the player's
    // shots) damage multiplier. Returns the receiver it went to, or nullptr when the limb
    // belongs to nothing that takes damage (the hit is then dropped).
    DamageReceiver* hit(Hit hit);

    DamageReceiver* receiver() const;
    Rigidbody* body() const;  // the limb's own rigid body, or nullptr
    // A head shot was registered since the limb was last enabled.
    bool head_shot_registered() const { return head_shot_registered_; }

    void on_enable() override;

private:
    bool head_shot_registered_ = false;
};

}  // namespace vt
