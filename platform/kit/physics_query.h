#pragma once
// The kit's few physics questions in one place: the nearest hit along a ray, skipping
// one object's own hierarchy (an enemy's eyes sit inside its own limbs, the player's
// camera inside its capsule).
#include "platform/engine/math.h"

namespace vt {

class Collider;
class Object;
class Rigidbody;
class World;

struct KitHit {
    Collider* collider = nullptr;  // valid for this frame
    Object* object = nullptr;      // the collider's object
    Rigidbody* body = nullptr;     // the rigid body the collider belongs to, if any
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

// Nearest hit of a ray from `from` along unit `dir`, at most `max_distance`, against
// layers in `mask`, ignoring colliders on `skip` and its descendants (skip may be null).
bool kit_raycast(World& w, const Vec3& from, const Vec3& dir, float max_distance, int mask, const Object* skip,
                 KitHit& out);
// Same with a sphere of `radius`.
bool kit_sphere_cast(World& w, const Vec3& from, float radius, const Vec3& dir, float max_distance, int mask,
                     const Object* skip, KitHit& out);
// Whether `o` is `root` or below it.
bool is_under(const Object* o, const Object* root);

}  // namespace vt
