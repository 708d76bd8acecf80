#pragma once
// Colliders: the shapes that take part in physics. A collider's object layer (0..31)
// is its collision layer. Without a Rigidbody on its object or on an ancestor (the
// nearest one wins), a collider is static: it follows its object every physics step,
// so moving a static object moves its collider, but it is never pushed and reports no
// contact with other static colliders. With one, it is part of that body's shape.
//
// Fields may be changed at any time; the physics world picks the change up at the next
// physics step, or at the next query of a later frame.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/physics_slot.h"

namespace vt {

class Rigidbody;

// The shape of a collider in its object's local frame, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};  // box: full extents
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule: total height along local y, caps included
};

class Collider : public Component, public PhysicsSlot {
public:
    // A trigger reports contacts (on_collision_begin on both sides) but never pushes
    // nor is pushed.
    bool is_trigger = false;
    // Centre of the shape in the object's local frame (the object's scale applies).
    Vec3 center{};

    virtual ColliderShape shape() const = 0;

    // The body this collider moves with, or nullptr when it is static or not in the
    // physics world (disabled, inactive object). Valid for the current call only.
    Rigidbody* attached_rigidbody() const;
    // Centre of the shape in world space.
    Vec3 world_center() const;

    void on_enable() override;
    void on_disable() override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents, local units
    ColliderShape shape() const override;
};

class SphereCollider : public Collider {
public:
    // Scaled by the largest axis of the object's scale.
    float radius = 0.5f;
    ColliderShape shape() const override;
};

// Upright along the object's local y axis.
class CapsuleCollider : public Collider {
public:
    // Scaled by the larger of the object's x and z scale.
    float radius = 0.5f;
    // Total height, caps included; scaled by the object's y scale. A height below
    // 2 * radius makes a sphere.
    float height = 2;
    ColliderShape shape() const override;

    // World-space centres of the two cap spheres (bottom first) and the world radius:
    // what capsule_cast takes.
    void world_segment(Vec3& bottom, Vec3& top, float& world_radius) const;
};

}  // namespace vt
