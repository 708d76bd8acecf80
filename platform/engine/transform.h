#pragma once
#include "platform/engine/math.h"

namespace vt {

class Object;

// Local pose relative to the parent; world values walk the parent chain on demand
// (hierarchies here are shallow, so no cached matrices to keep coherent).
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& object() const { return owner_; }

    Vec3 local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) { local_position_ = p; }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) { local_rotation_ = q.normalized(); }
    Vec3 local_euler() const { return local_rotation_.euler_angles(); }
    void set_local_euler(const Vec3& deg) { local_rotation_ = Quat::euler(deg); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) { local_scale_ = s; }

    Vec3 position() const;
    void set_position(const Vec3& p);
    Quat rotation() const;
    void set_rotation(const Quat& q);
    Vec3 euler() const { return rotation().euler_angles(); }
    void set_euler(const Vec3& deg) { set_rotation(Quat::euler(deg)); }
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

    // World point into this transform's local frame (position, rotation and scale undone).
    Vec3 inverse_transform_point(const Vec3& world) const;
    Vec3 transform_point(const Vec3& local) const;
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& euler_deg);
    void rotate_world(const Vec3& axis, float degrees);
    void translate(const Vec3& delta_world) { set_position(position() + delta_world); }
    void look_at(const Vec3& target, const Vec3& up = {0, 1, 0});

private:
    Object& owner_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
};

}  // namespace vt
