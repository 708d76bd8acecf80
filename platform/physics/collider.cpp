/*
 * Enabling a collider registers it with the physics world of its own world, and disabling takes it
 * out. The shape methods hand over raw local values, with the object's scale left out;
 * world_segment applies that scale itself.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/physics/physics_world.h"

namespace vt {

Rigidbody* Collider::attached_rigidbody() const {
    if (!in_physics_world()) return nullptr;
    return PhysicsWorld::of(world()).attached_body(*this);
}

Vec3 Collider::world_center() const { return transform().transform_point(center); }

void Collider::on_enable() { PhysicsWorld::of(world()).add_collider(*this); }
void Collider::on_disable() { PhysicsWorld::of(world()).remove_collider(*this); }

ColliderShape BoxCollider::shape() const { return {.kind = ColliderShape::Kind::Box, .center = center, .size = size}; }

ColliderShape SphereCollider::shape() const {
    return {.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
}

ColliderShape CapsuleCollider::shape() const {
    return {.kind = ColliderShape::Kind::Capsule, .center = center, .radius = radius, .height = height};
}

void CapsuleCollider::world_segment(Vec3& bottom, Vec3& top, float& world_radius) const {
    Vec3 sc = transform().lossy_scale();
    world_radius = std::fabs(radius) * std::max(std::fabs(sc.x), std::fabs(sc.z));
    float h = std::fabs(height) * std::fabs(sc.y);
    // Clamped so that a short capsule becomes a sphere: radius 0.5 and height 2 at scale (1, 1, 3)
    // give world_radius 1.5 and half max(0, 1 - 1.5) = 0, so bottom and top coincide.
    float half = std::max(0.0f, h * 0.5f - world_radius);
    Vec3 c = world_center();
    Vec3 up = transform().up();
    bottom = c - up * half;
    top = c + up * half;
}

VT_COMPONENT(Collider) {
    VT_FIELD(is_trigger);
    VT_FIELD(center);
}

VT_COMPONENT(BoxCollider) {
    // The shared is_trigger and center are listed once, under Collider; only the box's own field
    // follows.
    VT_BASE(Collider);
    VT_FIELD(size);
}

VT_COMPONENT(SphereCollider) {
    VT_BASE(Collider);
    VT_FIELD(radius);
}

VT_COMPONENT(CapsuleCollider) {
    VT_BASE(Collider);
    VT_FIELD(radius);
    VT_FIELD(height);
}

}  // namespace vt
