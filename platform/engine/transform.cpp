/*
 * Keeps local position, rotation and scale as the source and derives cached world values from them
 * through the parent. Changes mark the subtree stale with new versions, and refresh() recomputes
 * one transform from its parent's world values.
 */
#include "platform/engine/transform.h"

#include "platform/engine/object.h"

namespace vt {

namespace {
// Process-wide, so that versions never repeat across objects or worlds.
std::uint64_t g_next_version = 1;
}  // namespace

Transform::Transform(Object& owner) : owner_(owner), version_(g_next_version++) {}

void Transform::stale_subtree() {
    stale_ = true;
    version_ = g_next_version++;
    for (std::size_t i = 0, n = owner_.child_count(); i < n; ++i) {
        Transform& t = owner_.child(i)->transform();
        // A child already stale is skipped along with its subtree, which relies on everything
        // below a stale transform being stale too.
        if (!t.stale_) t.stale_subtree();
    }
}

void Transform::refresh() const {
    const Object* p = owner_.parent();
    if (!p) {
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    } else {
        const Transform& pt = p->transform();
        const Vec3 parent_scale = pt.lossy_scale();
        const Quat parent_rotation = pt.rotation();
        world_scale_ = vt::scale(parent_scale, local_scale_);
        world_rotation_ = (parent_rotation * local_rotation_).normalized();
        // The offset is scaled, then rotated, then moved: under an unrotated parent at x = 10 with
        // scale 2, local x = 1 lands at 12.
        world_position_ = pt.position() + parent_rotation * vt::scale(local_position_, parent_scale);
    }
    stale_ = false;
}

Vec3 Transform::transform_point(const Vec3& local) const {
    Vec3 v = rotation() * scale(local, lossy_scale());
    return position() + v;
}

void Transform::set_position(const Vec3& p) {
    const Object* par = owner_.parent();
    set_local_position(par ? par->transform().inverse_transform_point(p) : p);
}

void Transform::set_rotation(const Quat& q) {
    const Object* p = owner_.parent();
    local_rotation_ = p ? (p->transform().rotation().inverse() * q).normalized() : q.normalized();
    changed();
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossy_scale();
    // An axis scaled to zero has no inverse, so it gives 0 instead of a division by zero.
    auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::rotate(const Vec3& euler_deg) {
    // Multiplying on the right turns the object about its own axes.
    local_rotation_ = (local_rotation_ * Quat::euler(euler_deg)).normalized();
    changed();
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
    Vec3 f = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
    if (f.length_sq() < 1e-12f) return;
    set_rotation(Quat::look_rotation(f, up));
}

}  // namespace vt
