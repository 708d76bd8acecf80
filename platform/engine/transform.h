#pragma once
#include <cstdint>

#include "platform/engine/math.h"

namespace vt {

class Object;

// Local pose relative to the parent. The world pose is cached: a change of a local
// pose (or of the parent) marks this transform and its descendants stale, and the next
// read recomputes from the parent's cached pose, with the same arithmetic as walking
// the chain, so a cached read equals a fresh one bit for bit.
class Transform {
public:
    explicit Transform(Object& owner);

    Object& object() const { return owner_; }

    Vec3 local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        changed();
    }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = q.normalized();
        changed();
    }
    Vec3 local_euler() const { return local_rotation_.euler_angles(); }
    void set_local_euler(const Vec3& deg) {
        local_rotation_ = Quat::euler(deg);
        changed();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        ++scale_epoch_;
        changed();
    }

    Vec3 position() const {
        if (stale_) refresh();
        return world_position_;
    }
    void set_position(const Vec3& p);
    Quat rotation() const {
        if (stale_) refresh();
        return world_rotation_;
    }
    void set_rotation(const Quat& q);
    Vec3 euler() const { return rotation().euler_angles(); }
    void set_euler(const Vec3& deg) { set_rotation(Quat::euler(deg)); }
    Vec3 lossy_scale() const {
        if (stale_) refresh();
        return world_scale_;
    }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

    // World point into this transform's local frame (position, rotation and scale undone).
    Vec3 inverse_transform_point(const Vec3& world) const;
    Vec3 transform_point(const Vec3& local) const;
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& euler_deg);
    void translate(const Vec3& delta_world) { set_position(position() + delta_world); }
    void look_at(const Vec3& target, const Vec3& up = {0, 1, 0});

    // Changes whenever the world pose may have changed (this transform's local pose, an
    // ancestor's, or the parent itself); an unchanged value means the same world pose,
    // so a follower (the physics world) may skip recomputing what it built from it.
    std::uint64_t world_version() const { return version_; }
    // Changes whenever the pose relative to the parent may have changed (a local change,
    // a new parent), not when only an ancestor moved: what rides on an ancestor with an
    // unchanged value sits where it sat on it.
    std::uint64_t local_version() const { return local_version_; }
    // Counts, over the whole process, the changes that may change some world scale (a
    // local scale set, a new parent): unchanged, every lossy_scale() is what it was.
    static std::uint64_t scale_epoch() { return scale_epoch_; }
    // The parent changed: the world pose of this subtree follows the new parent.
    void parent_changed() {
        ++local_version_;
        ++scale_epoch_;
        stale_subtree();
    }

private:
    void changed() {
        ++local_version_;
        if (!stale_) stale_subtree();
    }
    void stale_subtree();
    void refresh() const;

    Object& owner_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    // The world pose, valid while !stale_. Stale implies every descendant is stale too,
    // so marking stops at a stale child.
    mutable Vec3 world_position_{};
    mutable Quat world_rotation_{};
    mutable Vec3 world_scale_{1, 1, 1};
    mutable bool stale_ = true;
    std::uint64_t version_;  // never 0: followers keep 0 for "not seen yet"
    std::uint64_t local_version_ = 1;
    static inline std::uint64_t scale_epoch_ = 1;
};

}  // namespace vt
