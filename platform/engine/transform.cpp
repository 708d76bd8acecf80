#include "platform/engine/transform.h"

#include "platform/engine/object.h"

namespace vt {

Vec3 Transform::position() const {
    const Object* p = owner_.parent();
    if (!p) return local_position_;
    const Transform& pt = p->transform();
    return pt.transform_point(local_position_);
}

Vec3 Transform::transform_point(const Vec3& local) const {
    Vec3 v = rotation() * scale(local, lossy_scale());
    return position() + v;
}

void Transform::set_position(const Vec3& p) {
    const Object* par = owner_.parent();
    local_position_ = par ? par->transform().inverse_transform_point(p) : p;
}

Quat Transform::rotation() const {
    const Object* p = owner_.parent();
    return p ? (p->transform().rotation() * local_rotation_).normalized() : local_rotation_;
}

void Transform::set_rotation(const Quat& q) {
    const Object* p = owner_.parent();
    local_rotation_ = p ? (p->transform().rotation().inverse() * q).normalized() : q.normalized();
}

Vec3 Transform::lossy_scale() const {
    const Object* p = owner_.parent();
    return p ? vt::scale(p->transform().lossy_scale(), local_scale_) : local_scale_;
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossy_scale();
    auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::rotate(const Vec3& euler_deg) {
    local_rotation_ = (local_rotation_ * Quat::euler(euler_deg)).normalized();
}

void Transform::rotate_world(const Vec3& axis, float degrees) {
    set_rotation(Quat::angle_axis(degrees, axis) * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
    Vec3 f = target - position();
    if (f.length_sq() < 1e-12f) return;
    set_rotation(Quat::look_rotation(f, up));
}

}  // namespace vt
