#pragma once
// A ball-and-socket joint for ragdolls: joins the Rigidbody on this object to
// `connected_body` (the parent limb) at `anchor`, so the two keep that point in common.
// Jointed bodies never collide with each other. Swing and twist limits, when set, keep
// a limb within a cone around `axis` and within a twist range about it.
//
// The joint takes effect while it is enabled, its object is active and both bodies are
// in the physics world; it is rebuilt from the bodies' current poses whenever either
// body is (kinematic switch, collider change), so a ragdoll's animated pose at death is
// the pose it keeps. Fields apply at the next physics step.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/physics_slot.h"

namespace vt {

class Rigidbody;

class CharacterJoint : public Component, public PhysicsSlot {
public:
    // Empty: the anchor is pinned to the point in the world where it was.
    Handle<Rigidbody> connected_body;
    // In this object's local frame (its scale applies).
    Vec3 anchor{};
    // Twist axis in this object's local frame.
    Vec3 axis{1, 0, 0};
    // Degrees each way; 0 or less leaves that motion free.
    float swing_limit = 0;
    float twist_limit = 0;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace vt
