#pragma once
// Physics queries and pair rules, usable from any component. The free functions act on
// the physics world of World::current() (made on first use; with no world running
// they find nothing). PhysicsWorld has the same calls as methods.
//
// Layer masks are 32-bit ints: bit n is layer n (layer_bit(13) == 8192); -1 is every
// layer. A query only sees colliders whose object layer is in the mask; among those the
// nearest hit wins.
//
// Queries see colliders where their objects stood at the last physics step or at the
// first query of the current frame, whichever came later; objects created, enabled,
// disabled or destroyed count at once. PhysicsWorld::sync_transforms() forces a fresh
// look when code moved objects earlier in the same frame.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vt {

class Object;

constexpr int kAllLayers = -1;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int layer_bit(int layer) {
    return layer >= 0 && layer < 32 ? static_cast<int>(std::uint32_t{1} << layer) : 0;
}

struct RaycastHit {
    Vec3 point{};       // world space
    Vec3 normal{};      // unit surface normal at the point, facing the caster
    float distance = 0;  // along the cast direction, from the origin (sweeps: how far the shape travelled)
    Handle<Collider> collider;
    Handle<Object> object;        // the collider's object
    Handle<Rigidbody> rigidbody;  // the body the collider belongs to; empty for static colliders
};

// What a query skips besides the layers outside its mask. Converts from a bool, so
// `raycast(o, d, kInfinity, mask, hit, false)` reads "ignore triggers".
struct QueryFilter {
    // Triggers are hit by default: the mask decides what a query sees.
    bool hit_triggers = true;
    // Colliders on this object and its descendants are skipped (a caster's own body).
    // Valid for the call only.
    const Object* ignore = nullptr;
    QueryFilter(bool triggers = true, const Object* ignore_root = nullptr)  // NOLINT: implicit on purpose
        : hit_triggers(triggers), ignore(ignore_root) {}
};

// A ray from `origin` along `direction` (need not be unit; zero finds nothing), at most
// `max_distance` units (kInfinity: no limit). A collider that contains the origin is
// not hit. False and `out` untouched when nothing is hit.
bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask, RaycastHit& out,
             const QueryFilter& filter = {});
// Every collider along the ray, nearest first, at most one hit per collider. `out` is
// cleared first (its storage is reused). Returns the count.
int raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask,
                std::vector<RaycastHit>& out, const QueryFilter& filter = {});
// A sphere of `radius` swept from `origin` along `direction`. Colliders the sphere
// already overlaps at the origin are not hit. hit.point is the contact point.
bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, int layer_mask,
                 RaycastHit& out, const QueryFilter& filter = {});
// A capsule given by the centres of its two cap spheres and its radius, swept along
// `direction`. Colliders it already overlaps at the start are not hit. For a
// CapsuleCollider, CapsuleCollider::world_segment gives the three values.
bool capsule_cast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, float max_distance,
                  int layer_mask, RaycastHit& out, const QueryFilter& filter = {});
// Colliders overlapping the sphere, in no particular order but the same for the same
// scene. `out` is cleared first. Returns the count.
int overlap_sphere(const Vec3& center, float radius, int layer_mask, std::vector<Handle<Collider>>& out,
                   const QueryFilter& filter = {});

// The pair never collides nor reports contacts, until called again with false. Kept
// while both colliders exist, also across disable and enable.
void ignore_collision(Collider& a, Collider& b, bool ignore = true);
bool collision_ignored(const Collider& a, const Collider& b);
// Layers whose colliders never collide nor report contacts with each other (a layer
// with itself too). Kept across scene loads; all pairs collide at first.
void ignore_layer_collision(int layer_a, int layer_b, bool ignore = true);
bool layer_collision_ignored(int layer_a, int layer_b);

}  // namespace vt
