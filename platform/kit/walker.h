#pragma once
// The player's legs: a capsule that walks with the "Horizontal" / "Vertical" axes
// relative to the look direction, falls under gravity and slides along the level's
// floors and walls through the physics capsule sweep. The object's origin is the
// capsule's centre.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/character_motor.h"

namespace vt {

class Walker : public Component {
public:
    float height = 1.8f;        // capsule height, end to end (world units)
    float radius = 0.4f;
    float speed = 5;            // world units per scaled second
    float gravity = 20;         // downward acceleration, units per second squared
    int collision_mask = -1;    // layers the capsule collides with
    // The player's capsule; the one on this object when empty (made when missing).
    Handle<CapsuleCollider> capsule;
    // Footsteps: every `stride` units walked on the ground, the clip FAMILY/SURFACE
    // (e.g. "steps/sand") of what is underfoot plays at the feet. Empty: silent.
    std::string footstep_sound;
    float stride = 1.8f;
    float footstep_volume = 0.5f;

    bool grounded() const { return grounded_; }
    Vec3 velocity() const { return velocity_; }
    // The capsule's height (the collider's when there is one).
    float capsule_height() const;
    CapsuleCollider* capsule_collider() const;
    // Ground-plane forward of the look (the player's mouse look, else this object).
    Vec3 look_forward() const;

    // Moves the capsule by `delta` now, sliding along what it hits.
    void move(const Vec3& delta);

    void on_create() override;
    void on_frame() override;

private:
    void footstep();
    float walked_ = 0;  // ground distance since the last footstep
    Vec3 velocity_{};
    bool grounded_ = false;
    // A standing walker's pull toward the ground is answered from here while nothing
    // around it changes, instead of a sweep every frame.
    MoveMemo memo_;
};

}  // namespace vt
