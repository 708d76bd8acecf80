/*
 * Passes each call on to the PhysicsWorld of the component's world, which holds the simulated
 * state; the component itself keeps only its settings and slot. Outside the physics world,
 * commands are dropped and reads give zero or false. Enabling and disabling register and remove
 * the body.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/reflect.h"
#include "platform/physics/physics_world.h"

namespace vt {

void Rigidbody::add_impulse(const Vec3& impulse) {
    // A null point means the impulse goes through the body's origin and adds no spin.
    if (in_physics_world()) PhysicsWorld::of(world()).body_add_impulse(*this, impulse, nullptr);
}

void Rigidbody::add_impulse_at(const Vec3& impulse, const Vec3& world_point) {
    if (in_physics_world()) PhysicsWorld::of(world()).body_add_impulse(*this, impulse, &world_point);
}

void Rigidbody::add_force(const Vec3& force) {
    if (in_physics_world()) PhysicsWorld::of(world()).body_add_force(*this, force);
}

Vec3 Rigidbody::velocity() const {
    // The last argument picks the kind of velocity: false for linear, true for angular.
    return in_physics_world() ? PhysicsWorld::of(world()).body_velocity(*this, false) : Vec3{};
}

void Rigidbody::set_velocity(const Vec3& v) {
    if (in_physics_world()) PhysicsWorld::of(world()).body_set_velocity(*this, v, false);
}

Vec3 Rigidbody::angular_velocity() const {
    return in_physics_world() ? PhysicsWorld::of(world()).body_velocity(*this, true) : Vec3{};
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
    if (in_physics_world()) PhysicsWorld::of(world()).body_set_velocity(*this, w, true);
}

// The membership test comes first, so asking about an unregistered body does not create the
// physics service.
bool Rigidbody::is_sleeping() const { return in_physics_world() && PhysicsWorld::of(world()).body_sleeping(*this); }

void Rigidbody::wake_up() {
    if (in_physics_world()) PhysicsWorld::of(world()).body_set_sleeping(*this, false);
}

void Rigidbody::sleep() {
    if (in_physics_world()) PhysicsWorld::of(world()).body_set_sleeping(*this, true);
}

void Rigidbody::set_kinematic(bool kinematic) {
    // The field is set even outside the physics world, where there is no record to mark; add_body
    // marks the body when it is enabled later.
    is_kinematic = kinematic;
    if (in_physics_world()) PhysicsWorld::of(world()).body_changed(*this);
}

// Not guarded by in_physics_world, since this call is what brings the body in.
void Rigidbody::on_enable() { PhysicsWorld::of(world()).add_body(*this); }
void Rigidbody::on_disable() { PhysicsWorld::of(world()).remove_body(*this); }

VT_COMPONENT(Rigidbody) {
    VT_FIELD(mass);
    VT_FIELD(is_kinematic);
    VT_FIELD(use_gravity);
    VT_FIELD(drag);
    VT_FIELD(angular_drag);
    VT_FIELD(freeze_rotation);
    VT_FIELD(sleep_speed);
    VT_FIELD(sleep_spin);
    VT_OP(wake_up);
    VT_OP(sleep);
    VT_OP(set_kinematic);
}

}  // namespace vt
