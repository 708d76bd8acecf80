#pragma once
// What physics queries answer with, and the pair rule between two colliders (which
// reaches the colliders' own world). Queries are asked of a world:
// PhysicsWorld::of(component.world()).raycast(...) (physics_world.h), so that two worlds
// never see each other's colliders.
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

// The pair never collides nor reports contacts, until called again with false. Kept
// while both colliders exist, also across disable and enable.
void ignore_collision(Collider& a, Collider& b, bool ignore = true);
bool collision_ignored(const Collider& a, const Collider& b);

}  // namespace vt
