// Ray casts, shape sweeps and overlap tests against the Bullet world.
#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// A sweep hit this early may be a shape that already overlaps at the start.
constexpr btScalar kStartFraction = 1e-4f;

// A coarse test per Bullet object, made before any shape is looked at. A body's group holds the
// layers of all its colliders: with layers 1 and 3 (binary 1010) it passes a mask of 1000, and
// accepts later turns away the collider on layer 1. User index 2 is 0 on objects that carry no
// BulletKind, which have no slot to look up.
bool proxy_passes(const btBroadphaseProxy* p, const QueryRules& r) {
    if (!(static_cast<std::uint32_t>(p->m_collisionFilterGroup) & r.mask)) return false;
    auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (!co || co->getUserIndex2() == 0) return false;
    if (!r.hit_triggers && co->getUserIndex2() == static_cast<int>(BulletKind::Standalone) &&
        (co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return true;
}

// Directions shorter than about 1e-6 are refused because the queries normalise them.
bool usable_direction(const Vec3& d) { return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.length_sq() > 1e-12f; }
bool usable_point(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The entering fraction (0..1 of the way from `o` to `o + d`) of a ray that starts
// outside a box, sphere or capsule in the shape's own frame, and the outward normal
// there; false when it misses within the ray. Solved directly: Bullet's ray test of a
// convex shape is a general convex cast, many times the cost of these few lines.
bool ray_box(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
    // Clips the ray against the three pairs of faces; what remains between `enter` and `leave` is
    // inside the box. From (-3,0,0) along (10,0,0) with half extents 1, x gives 0.2 and 0.4, y and
    // z are parallel and within bounds, so t is 0.2 and the normal is (-1,0,0).
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (std::fabs(o[i]) >= h[i]) return false;  // along a face: a graze, not a hit
            continue;
        }
        btScalar inv = btScalar(1) / d[i];
        btScalar t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // `enter` starts at 0, so only a face crossed after the start sets `axis`, which then
        // names the face the ray comes in through.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    t = enter;
    n.setValue(0, 0, 0);
    n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

// Solves a*t^2 + 2*b*t + c = 0 for the smaller root. From (0,0,-5) along (0,0,10) with radius 1: a
// = 100, b = -50, c = 24, disc = 100, so t = 0.4 and the normal is (0,0,-1). A start on or inside
// the surface is no hit.
bool ray_sphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    const btScalar a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0 || b >= 0 || a <= 0) return false;  // inside, or heading away
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar hit = (-b - std::sqrt(disc)) / a;
    if (hit > 1) return false;
    // Guards against a root that rounding has pushed slightly below zero.
    t = std::max(hit, btScalar(0));
    n = (o + d * t) / r;
    return true;
}

// A capsule about the Y axis: a cylinder of half height `hh` between two half spheres.
bool ray_capsule(const btVector3& o, const btVector3& d, btScalar r, btScalar hh, btScalar& t, btVector3& n) {
    bool found = false;
    const btScalar a = d.x() * d.x() + d.z() * d.z();
    const btScalar b = o.x() * d.x() + o.z() * d.z();
    const btScalar c = o.x() * o.x() + o.z() * o.z() - r * r;
    // The side is a circle test in the xz plane. A nearly vertical ray, or one that starts within
    // the endless cylinder, cannot enter through the side and is left to the end spheres.
    if (a > btScalar(1e-12) && c > 0 && b < 0) {
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar hit = (-b - std::sqrt(disc)) / a;
            const btScalar y = o.y() + d.y() * hit;
            if (hit <= 1 && std::fabs(y) <= hh) {
                t = hit;
                n.setValue(o.x() + d.x() * hit, 0, o.z() + d.z() * hit);
                n /= r;
                found = true;
            }
        }
    }
    // With radius 0.5 and hh 1, a ray from (-2,1.3,0) along (4,0,0) crosses the endless cylinder
    // above its end, so the side does not count. The upper sphere is met at t = 0.4, at
    // (-0.4,1.3,0), with normal (-0.8,0.6,0). A ray starting inside the cylinder meets these
    // spheres only on their inner halves, so it reports nothing, as the other shapes do.
    for (btScalar end : {hh, -hh}) {
        btScalar te;
        btVector3 ne;
        const btVector3 centre(0, end, 0);
        if (ray_sphere(o - centre, d, r, te, ne) && (!found || te < t)) {
            // Only the half sphere beyond the cylinder's end counts.
            const btScalar y = o.y() + d.y() * te;
            if (end > 0 ? y < hh : y > -hh) continue;
            t = te;
            n = ne;
            found = true;
        }
    }
    return found;
}

// Whether the ray from `o` along `d` (0..1 of it) meets the box [mn, mx], starting
// inside included.
bool ray_meets_box(const btVector3& o, const btVector3& d, const btVector3& mn, const btVector3& mx) {
    // The same clipping as ray_box, but `enter` may stay 0 and touching a face counts. It serves
    // only to rule candidates out, so it leans toward yes.
    btScalar enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < mn[i] || o[i] > mx[i]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t0 = (mn[i] - o[i]) * inv, t1 = (mx[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// A ray against the scene's colliders, each tested directly in its own frame; the
// broadphase picks the candidates.
struct DirectRay : btBroadphaseRayCallback {
    PhysicsWorld::Impl& im;
    const QueryRules& rules;
    btVector3 from, delta;
    // Null means only the nearest hit is wanted, in `best`; otherwise this receives one hit per
    // collider.
    std::vector<PhysicsWorld::Impl::SweepHit>* all = nullptr;
    PhysicsWorld::Impl::SweepHit best;

    DirectRay(PhysicsWorld::Impl& i, const QueryRules& r, const btVector3& f, const btVector3& to)
        : im(i), rules(r), from(f), delta(to - f) {
        // Bullet's tree walk reads the inverse direction, its signs and the ray length from the
        // base class, so they must be set before rayTest. They belong to the unit direction, with
        // the length apart in m_lambda_max; a zero component gets a huge inverse instead of a
        // division by zero.
        btVector3 dir = delta.normalized();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        m_lambda_max = dir.dot(delta);
    }

    // Turns one broadphase candidate into tests of its colliders. Nothing can be nearer than a hit
    // at fraction 0, so in nearest mode the remaining candidates are then passed over.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!all && best.fraction <= 0) return false;
        if (!proxy_passes(proxy, rules)) return true;
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btTransform& pose = co->getWorldTransform();
        if (co->getUserIndex2() == static_cast<int>(BulletKind::Standalone)) {
            test(im.collider_of(co, -1), pose);
            return true;
        }
        const int b = co->getUserIndex();
        if (b < 0 || static_cast<std::size_t>(b) >= im.bodies.size()) return true;
        const BodyRec& body = im.bodies[static_cast<std::size_t>(b)];
        if ((body.body.get() != co && body.rest.get() != co) || !body.compound) return true;
        if (body.direct) {
            test(im.collider_of(co, -1), pose);
            return true;
        }
        // The broadphase box of a body of many parts (a figure) is a loose world box
        // about it: a ray through that box often passes the body itself, which its own
        // frame's box tells at the cost of one part's test.
        btVector3 mn, mx;
        body.compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 pad(btScalar(1e-3), btScalar(1e-3), btScalar(1e-3));
        // The transposed basis is the inverse rotation, and rotation keeps lengths, so fractions
        // in the body's frame are those of the world ray. The small pad keeps rounding from ruling
        // out a ray that just touches the box.
        if (!ray_meets_box(pose.invXform(from), pose.getBasis().transpose() * delta, mn - pad, mx + pad)) return true;
        for (int i = 0, n = body.compound->getNumChildShapes(); i < n; ++i)
            test(im.collider_of(co, i), pose * body.compound->getChildTransform(i));
        return true;
    }

    // Brings the ray into the collider's frame and solves it for the built shape. The casts rely
    // on built_shape.kind naming the Bullet class that `shape` holds. The hit's point is not
    // filled in, as the callers derive it from the fraction.
    void test(int slot, const btTransform& pose) {
        if (slot < 0 || !im.accepts(slot, rules)) return;
        const ColliderRec& c = im.colliders[static_cast<std::size_t>(slot)];
        const btVector3 o = pose.invXform(from);
        const btVector3 d = pose.getBasis().transpose() * delta;
        btScalar t = 1;
        btVector3 n;
        bool hit = false;
        switch (c.built_shape.kind) {
            case ColliderShape::Kind::Box:
                hit = ray_box(o, d, static_cast<const btBoxShape&>(*c.shape).getHalfExtentsWithMargin(), t, n);
                break;
            case ColliderShape::Kind::Sphere:
                hit = ray_sphere(o, d, static_cast<const btSphereShape&>(*c.shape).getRadius(), t, n);
                break;
            case ColliderShape::Kind::Capsule: {
                const auto& cap = static_cast<const btCapsuleShape&>(*c.shape);
                hit = ray_capsule(o, d, cap.getRadius(), cap.getHalfHeight(), t, n);
                break;
            }
        }
        if (!hit) return;
        const btVector3 normal = pose.getBasis() * n;
        const float fraction = static_cast<float>(t);
        if (all) {
            // A collider keeps a single entry, replaced only by a nearer hit.
            auto it = std::find_if(all->begin(), all->end(), [slot](const auto& h) { return h.slot == slot; });
            if (it == all->end()) all->push_back({slot, fraction, {}, normal});
            else if (fraction < it->fraction) *it = {slot, fraction, {}, normal};
            return;
        }
        // The slot test is needed because `best` starts at fraction 1: a hit exactly at the ray's
        // end would not be less than that. Of equal fractions the first one found stays.
        if (best.slot < 0 || fraction < best.fraction) best = {slot, fraction, {}, normal};
    }
};

// Keeps the nearest acceptable hit of a shape sweep. `shape` and `start` are references and must
// outlive the sweep, since starts_inside goes back to them.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld::Impl& im;
    const QueryRules& rules;
    const btConvexShape& shape;
    const btTransform& start;
    PhysicsWorld::Impl::SweepHit best;

    SweepCallback(PhysicsWorld::Impl& i, const QueryRules& r, const btConvexShape& s, const btTransform& st)
        : im(i), rules(r), shape(s), start(st) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return proxy_passes(p, rules); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; without shape info
        // the object is a single shape, looked up with -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = im.collider_of(r.m_hitCollisionObject, child);
        // Refused hits return the closest fraction unchanged. Lowering it for them would make
        // Bullet discard acceptable hits farther along.
        if (!im.accepts(slot, rules) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // A collider the shape already overlaps at the start is skipped, so a cast can leave it
        // and hit what lies beyond. The overlap test is costly and therefore made only for hits at
        // the very beginning of the way.
        if (r.m_hitFraction < kStartFraction && starts_inside(slot)) return m_closestHitFraction;
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        best = {slot, static_cast<float>(r.m_hitFraction), r.m_hitPointLocal, n};
        return m_closestHitFraction;
    }
    // Runs an overlap test at the start pose and looks for this collider. Contact no deeper than
    // 1e-4 does not count as inside: a sphere sunk 0.00005 into the floor still hits it, one sunk
    // 0.1 does not. The const_cast is there because Bullet's setter takes a mutable shape.
    bool starts_inside(int slot) {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
        probe.setWorldTransform(start);
        std::vector<PhysicsWorld::Impl::Penetration>& found = im.scratch_inside;
        im.overlaps(probe, rules, found);
        return std::any_of(found.begin(), found.end(),
                           [slot](const auto& p) { return p.slot == slot && p.depth > btScalar(1e-4); });
    }
};

// Reduces the contact points of a probe to one Penetration per collider, the deepest. Colliders
// come out in the order they were first met.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& im;
    const QueryRules& rules;
    const btCollisionObject* probe;
    std::vector<PhysicsWorld::Impl::Penetration>& out;

    OverlapCallback(const PhysicsWorld::Impl& i, const QueryRules& r, const btCollisionObject* p,
                    std::vector<PhysicsWorld::Impl::Penetration>& o)
        : im(i), rules(r), probe(p), out(o) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return proxy_passes(p, rules); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap. Exactly touching, at distance 0, counts as an overlap of
        // depth 0.
        if (cp.getDistance() > 0) return 0;
        bool probe_is_a = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probe_is_a ? w1 : w0;
        // The shape itself names its collider through its user index, so compound children need no
        // child index here.
        int slot = im.collider_of_shape(other->getCollisionShape());
        if (!im.accepts(slot, rules)) return 0;
        // Bullet's normal points from B toward A: toward the probe when it is A.
        btVector3 n = probe_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        float depth = static_cast<float>(-cp.getDistance());
        auto it = std::find_if(out.begin(), out.end(), [slot](const auto& p) { return p.slot == slot; });
        if (it == out.end()) out.push_back({slot, n, depth});
        else if (depth > it->depth) *it = {slot, n, depth};
        return 0;
    }
};

// The mask is taken bit for bit, so -1 admits all 32 layers. as_collider keeps its default of -1,
// which leaves pair rules out of these queries.
QueryRules rules_of(int mask, const QueryFilter& f) {
    QueryRules r;
    r.mask = static_cast<std::uint32_t>(mask);
    r.hit_triggers = f.hit_triggers;
    r.ignore_root = f.ignore;
    return r;
}

// Bullet's capsule stands along Y about its centre, so the pose turns Y onto the segment and sits
// at the midpoint. Points (0,0,0) and (2,0,0) give centre (1,0,0) with Y turned to X. Coinciding
// points have no direction and keep the identity rotation.
btTransform capsule_pose(const Vec3& p1, const Vec3& p2) {
    Vec3 axis = p2 - p1;
    btQuaternion q = btQuaternion::getIdentity();
    if (axis.length_sq() > 1e-12f) q = shortestArcQuat(btVector3(0, 1, 0), to_bt(axis.normalized()));
    return btTransform(q, to_bt((p1 + p2) * 0.5f));
}

}  // namespace

// The exact test per collider, after proxy_passes has judged the whole object. A negative slot, as
// from a failed lookup, is refused here, so callers may pass one on.
bool PhysicsWorld::Impl::accepts(int slot, const QueryRules& r) const {
    if (slot < 0) return false;
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.live || !((r.mask >> c.layer) & 1u)) return false;
    if (!r.hit_triggers && c.built_trigger) return false;
    if (r.ignore_root) {
        // Walks up the parents, so ignoring an object also ignores the colliders on everything
        // below it.
        for (const Object* o = c.object.get(); o; o = o->parent())
            if (o == r.ignore_root) return false;
    }
    // When the query acts for a collider, that collider is skipped, and so are those its layer or
    // an ignore rule keeps it from colliding with.
    if (r.as_collider >= 0) {
        if (slot == r.as_collider) return false;
        const ColliderRec& self = colliders[static_cast<std::size_t>(r.as_collider)];
        if (!layers_collide(self.layer, c.layer) || ignored(slot, r.as_collider)) return false;
    }
    return true;
}

// The standalone is asked first because a trigger riding on a body has both an object of its own
// and a body slot. Solid colliders of a body combine its pose with their place in it; with
// neither, the pose is the identity.
btTransform PhysicsWorld::Impl::collider_pose(int slot) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (c.standalone) return c.standalone->getWorldTransform();
    if (c.body >= 0) {
        const BodyRec& b = bodies[static_cast<std::size_t>(c.body)];
        if (b.body) return b.body->getWorldTransform() * c.child_pose;
    }
    return btTransform::getIdentity();
}

// Tests the point in the collider's own frame. Comparisons are strict, so a point exactly on the
// surface is outside, and a collider without a shape contains nothing.
bool PhysicsWorld::Impl::contains_point(int slot, const btVector3& p) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.shape) return false;
    btVector3 l = collider_pose(slot).invXform(p);
    switch (c.built_shape.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet keeps a box's half extents reduced by its collision margin; this getter adds
            // the margin back to give the full size.
            btVector3 h = static_cast<const btBoxShape&>(*c.shape).getHalfExtentsWithMargin();
            return std::fabs(l.x()) < h.x() && std::fabs(l.y()) < h.y() && std::fabs(l.z()) < h.z();
        }
        case ColliderShape::Kind::Sphere:
            return l.length() < static_cast<const btSphereShape&>(*c.shape).getRadius();
        case ColliderShape::Kind::Capsule: {
            const auto& cap = static_cast<const btCapsuleShape&>(*c.shape);
            btScalar hh = cap.getHalfHeight();
            // The nearest point of the capsule's axis segment, not of its height band.
            btVector3 q(0, std::clamp(l.y(), -hh, hh), 0);
            return (l - q).length() < cap.getRadius();
        }
    }
    return false;
}

void PhysicsWorld::Impl::fill_hit(int slot, const btVector3& point, const btVector3& normal, float distance,
                                  RaycastHit& out) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    out.point = to_vt(point);
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    out.normal = to_vt(normal.length2() > 0 ? normal.normalized() : normal);
    out.distance = distance;
    out.collider = c.handle;
    out.object = c.object;
    // Triggers riding on a body report that body as well; a static collider gives an empty handle.
    out.rigidbody = c.body >= 0 ? bodies[static_cast<std::size_t>(c.body)].handle : Handle<Rigidbody>();
}

// Infinity is a valid max_distance, NaN and negative values are not. Resting bodies live in
// rest_world, so both worlds must be empty for the early exit.
bool PhysicsWorld::Impl::cast_length(const btVector3& from, float max_distance, float& length) {
    if (std::isnan(max_distance) || max_distance < 0 ||
        world.getNumCollisionObjects() + rest_world.getNumCollisionObjects() == 0)
        return false;
    // Nothing lies beyond the farthest corner of the scene's bounds: an unlimited cast
    // stops there, which keeps Bullet's numbers finite.
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    btScalar far = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose min or max on each axis, which runs through the eight
        // corners. With bounds from -10 to 10 and a cast from the centre, `far` is about 17.32: an
        // infinite cast becomes 18.32, one of 5 stays 5.
        btVector3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
        far = std::max(far, (corner - from).length());
    }
    length = std::min(max_distance, static_cast<float>(far) + 1.0f);
    return std::isfinite(length);
}

void PhysicsWorld::Impl::overlaps(btCollisionObject& probe, const QueryRules& rules, std::vector<Penetration>& out) {
    out.clear();
    OverlapCallback cb(*this, rules, &probe, out);
    world.contactTest(&probe, cb);
}

// `out` is written only on a hit.
bool PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                               const QueryRules& rules, SweepHit& out) {
    SweepCallback cb(*this, rules, shape, from);
    world.convexSweepTest(&shape, from, to, cb, 0);
    if (cb.best.slot < 0) return false;
    out = cb.best;
    return true;
}

// --- public queries

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask,
                           RaycastHit& out, const QueryFilter& filter) {
    // Bad input is refused before prepare_query does any work, and prepare_query comes before the
    // first look at Bullet's bounds and objects.
    Impl& im = *impl_;
    if (!usable_direction(direction) || !usable_point(origin)) return false;
    im.prepare_query();
    btVector3 from = to_bt(origin);
    float len = 0;
    if (!im.cast_length(from, max_distance, len)) return false;
    btVector3 to = from + to_bt(direction.normalized()) * len;
    QueryRules rules = rules_of(layer_mask, filter);
    DirectRay cb(im, rules, from, to);
    im.broadphase.rayTest(from, to, cb);
    if (cb.best.slot < 0) return false;
    // The fraction runs over the clipped length, so both point and distance are taken from `len`,
    // not from max_distance.
    im.fill_hit(cb.best.slot, from.lerp(to, cb.best.fraction), cb.best.normal, cb.best.fraction * len, out);
    return true;
}

// Gives one hit per collider, nearest first, and returns their number. `out` is emptied even when
// the input is refused.
int PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask,
                              std::vector<RaycastHit>& out, const QueryFilter& filter) {
    Impl& im = *impl_;
    out.clear();
    if (!usable_direction(direction) || !usable_point(origin)) return 0;
    im.prepare_query();
    btVector3 from = to_bt(origin);
    float len = 0;
    if (!im.cast_length(from, max_distance, len)) return 0;
    btVector3 to = from + to_bt(direction.normalized()) * len;
    QueryRules rules = rules_of(layer_mask, filter);
    std::vector<Impl::SweepHit>& hits = im.scratch_hits;
    hits.clear();
    DirectRay cb(im, rules, from, to);
    cb.all = &hits;
    im.broadphase.rayTest(from, to, cb);
    // The broadphase yields candidates in no useful order. The stable sort keeps colliders at
    // equal distance in the order they were found.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : hits) {
        RaycastHit r;
        im.fill_hit(h.slot, from.lerp(to, h.fraction), h.normal, h.fraction * len, r);
        out.push_back(r);
    }
    return static_cast<int>(out.size());
}

namespace {
// Shared end of the sphere and capsule casts, which have already checked their input and called
// prepare_query. The distance reported is how far the shape's centre travels before contact, not
// how far away the contact point is: a sphere of radius 1 starting 10 from a wall reports 9.
bool convex_cast(PhysicsWorld::Impl& im, const btConvexShape& shape, const btTransform& start, const Vec3& direction,
                 float max_distance, const QueryRules& rules, RaycastHit& out) {
    float len = 0;
    if (!im.cast_length(start.getOrigin(), max_distance, len)) return false;
    btTransform end = start;
    end.setOrigin(start.getOrigin() + to_bt(direction.normalized()) * len);
    PhysicsWorld::Impl::SweepHit hit;
    if (!im.sweep(shape, start, end, rules, hit)) return false;
    im.fill_hit(hit.slot, hit.point, hit.normal, hit.fraction * len, out);
    return true;
}
}  // namespace

bool PhysicsWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                               int layer_mask, RaycastHit& out, const QueryFilter& filter) {
    // The negated comparison also refuses a NaN radius.
    if (!usable_direction(direction) || !usable_point(origin) || !(radius > 0) || !std::isfinite(radius)) return false;
    impl_->prepare_query();
    btSphereShape shape(radius);
    btTransform start(btQuaternion::getIdentity(), to_bt(origin));
    return convex_cast(*impl_, shape, start, direction, max_distance, rules_of(layer_mask, filter), out);
}

bool PhysicsWorld::capsule_cast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                                float max_distance, int layer_mask, RaycastHit& out, const QueryFilter& filter) {
    if (!usable_direction(direction) || !usable_point(point1) || !usable_point(point2) || !(radius > 0) ||
        !std::isfinite(radius))
        return false;
    impl_->prepare_query();
    // Bullet's capsule height is the distance between the centres of the two end spheres, which is
    // what point1 and point2 are. Points 2 apart with radius 0.5 make a capsule 3 long.
    btCapsuleShape shape(radius, (point2 - point1).length());
    return convex_cast(*impl_, shape, capsule_pose(point1, point2), direction, max_distance,
                       rules_of(layer_mask, filter), out);
}

// Lists each collider the sphere touches or overlaps once, since overlaps merges contact points by
// collider. The depths and normals it found are dropped.
int PhysicsWorld::overlap_sphere(const Vec3& center, float radius, int layer_mask, std::vector<Handle<Collider>>& out,
                                 const QueryFilter& filter) {
    out.clear();
    if (!usable_point(center) || !(radius > 0) || !std::isfinite(radius)) return 0;
    Impl& im = *impl_;
    im.prepare_query();
    btSphereShape shape(radius);
    btCollisionObject probe;
    // Shape and probe live on the stack; that works because the contact test is over before they
    // go and the probe is never added to the world.
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    im.overlaps(probe, rules_of(layer_mask, filter), im.scratch_pen);
    for (const auto& p : im.scratch_pen) out.push_back(im.colliders[static_cast<std::size_t>(p.slot)].handle);
    return static_cast<int>(out.size());
}

// --- pair rules between two colliders, in their own world

void ignore_collision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::of(a.world()).ignore_collision(a, b, ignore); }

// The rule is looked up in the world of `a` alone, so both colliders are expected to belong to the
// same one.
bool collision_ignored(const Collider& a, const Collider& b) { return PhysicsWorld::of(a.world()).collision_ignored(a, b); }

}  // namespace vt
