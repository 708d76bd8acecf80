#pragma once
// A rigid body: makes the colliders on its object, and on child objects without a
// Rigidbody of their own, one moving body (their union is its shape). The body's
// origin is its object's origin.
//
// Dynamic (is_kinematic false): gravity, impulses and contacts move it; after every
// physics step its object's world position and rotation are set from the simulation.
// Moving the object from code teleports the body (velocity kept).
// Kinematic: follows its object every step, pushes dynamic bodies, is never pushed, and
// its contacts with static colliders, triggers and other kinematic bodies ARE reported
// (a character capsule moved by code should carry a kinematic Rigidbody so that the
// triggers it walks into report).
//
// Fields may be changed at any time; the change applies at the next physics step. The
// calls below act at once.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/physics_slot.h"

namespace vt {

class Rigidbody : public Component, public PhysicsSlot {
public:
    float mass = 1;          // kg; values <= 0 are taken as 1
    bool is_kinematic = false;
    bool use_gravity = true;
    // Linear and angular drag per second: each step velocity *= 1 / (1 + drag * dt).
    float drag = 0;
    float angular_drag = 0.05f;
    // Keeps the body upright: contacts and impulses do not rotate it.
    bool freeze_rotation = false;
    // A dynamic body slower than both of these for two seconds falls asleep (units per
    // second, radians per second). A ragdoll's thin limbs keep rocking a little where
    // a crate lies still, so its parts sleep at higher speeds.
    float sleep_speed = 0.8f;
    float sleep_spin = 1.0f;

    // Instantaneous change of momentum (kg·m/s) through the body's origin, world space:
    // velocity += impulse / mass. Ignored for kinematic bodies and outside the physics
    // world (disabled component, inactive object). Wakes the body.
    void add_impulse(const Vec3& impulse);
    // The same, applied at a world point: also spins the body.
    void add_impulse_at(const Vec3& impulse, const Vec3& world_point);
    // A force (newtons) acting through the next physics step only; call it from
    // on_physics_step to keep pushing.
    void add_force(const Vec3& force);

    // World-space velocity in units per second; zero for kinematic bodies and outside
    // the physics world.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    // Radians per second about the world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);

    // A dynamic body at rest falls asleep after a moment and costs nothing until
    // something touches it, an impulse or force wakes it, or its object is moved.
    bool is_sleeping() const;
    void wake_up();
    void sleep();

    // Same as setting the field; applies at once (kit code switching a ragdoll).
    void set_kinematic(bool kinematic);


    void on_enable() override;
    void on_disable() override;
};

}  // namespace vt
