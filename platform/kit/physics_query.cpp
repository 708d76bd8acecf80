/*
 * Wraps the physics world's ray and sphere casts, both with triggers left out, and passes their
 * results through fill, which turns the hit's handles into plain pointers for the caller.
 */
#include "platform/kit/physics_query.h"

#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"

namespace vt {

namespace {

// A miss leaves out untouched. A hit whose object handle gives null also returns false, though out
// has been written by then.
bool fill(bool hit, const RaycastHit& h, KitHit& out) {
    if (!hit) return false;
    out.collider = h.collider.get();
    out.object = h.object.get();
    out.body = h.rigidbody.get();
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return out.object != nullptr;
}

}  // namespace

// Triggers (pickups, aim-assist volumes) neither stop shots nor block sight or steps.
bool kit_raycast(World& w, const Vec3& from, const Vec3& dir, float max_distance, int mask, const Object* skip,
                 KitHit& out) {
    RaycastHit h;
    return fill(PhysicsWorld::of(w).raycast(from, dir, max_distance, mask, h, QueryFilter(false, skip)), h, out);
}

bool kit_sphere_cast(World& w, const Vec3& from, float radius, const Vec3& dir, float max_distance, int mask,
                     const Object* skip, KitHit& out) {
    RaycastHit h;
    return fill(PhysicsWorld::of(w).sphere_cast(from, radius, dir, max_distance, mask, h, QueryFilter(false, skip)), h,
                out);
}

bool is_under(const Object* o, const Object* root) {
    // o itself counts as under root, and a null o or a null root gives false.
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace vt
