// Ray casts, shape sweeps and overlap tests against the Bullet world.
#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// A sweep hit this early may be a shape that already overlaps at the start.
constexpr btScalar kStartFraction = 1e-4f;

bool proxy_passes(const btBroadphaseProxy* p, const QueryRules& r) {
    if (!(static_cast<std::uint32_t>(p->m_collisionFilterGroup) & r.mask)) return false;
    auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (!co || co->getUserIndex2() == 0) return false;
    if (!r.hit_triggers && co->getUserIndex2() == static_cast<int>(BulletKind::Standalone) &&
        (co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return true;
}

bool usable_direction(const Vec3& d) { return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.length_sq() > 1e-12f; }
bool usable_point(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& im;
    const QueryRules& rules;
    btVector3 from;
    std::vector<PhysicsWorld::Impl::SweepHit>* all = nullptr;
    PhysicsWorld::Impl::SweepHit best;

    RayCallback(const PhysicsWorld::Impl& i, const QueryRules& r, const btVector3& f) : im(i), rules(r), from(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return proxy_passes(p, rules); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = im.collider_of(r.m_collisionObject, child);
        if (!im.accepts(slot, rules) || im.contains_point(slot, from)) return m_closestHitFraction;
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (all) {
            auto it = std::find_if(all->begin(), all->end(), [slot](const auto& h) { return h.slot == slot; });
            if (it == all->end()) all->push_back({slot, static_cast<float>(r.m_hitFraction), {}, n});
            else if (r.m_hitFraction < it->fraction) *it = {slot, static_cast<float>(r.m_hitFraction), {}, n};
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = {slot, static_cast<float>(r.m_hitFraction), {}, n};
        }
        return m_closestHitFraction;
    }
};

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
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = im.collider_of(r.m_hitCollisionObject, child);
        if (!im.accepts(slot, rules) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        if (r.m_hitFraction < kStartFraction && starts_inside(slot)) return m_closestHitFraction;
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        best = {slot, static_cast<float>(r.m_hitFraction), r.m_hitPointLocal, n};
        return m_closestHitFraction;
    }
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
        if (cp.getDistance() > 0) return 0;
        bool probe_is_a = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probe_is_a ? w1 : w0;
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

QueryRules rules_of(int mask, const QueryFilter& f) {
    QueryRules r;
    r.mask = static_cast<std::uint32_t>(mask);
    r.hit_triggers = f.hit_triggers;
    r.ignore_root = f.ignore;
    return r;
}

btTransform capsule_pose(const Vec3& p1, const Vec3& p2) {
    Vec3 axis = p2 - p1;
    btQuaternion q = btQuaternion::getIdentity();
    if (axis.length_sq() > 1e-12f) q = shortestArcQuat(btVector3(0, 1, 0), to_bt(axis.normalized()));
    return btTransform(q, to_bt((p1 + p2) * 0.5f));
}

}  // namespace

bool PhysicsWorld::Impl::accepts(int slot, const QueryRules& r) const {
    if (slot < 0) return false;
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.live || !((r.mask >> c.layer) & 1u)) return false;
    if (!r.hit_triggers && c.built_trigger) return false;
    if (r.ignore_root) {
        for (const Object* o = c.object.get(); o; o = o->parent())
            if (o == r.ignore_root) return false;
    }
    if (r.as_collider >= 0) {
        if (slot == r.as_collider) return false;
        const ColliderRec& self = colliders[static_cast<std::size_t>(r.as_collider)];
        if (!layers_collide(self.layer, c.layer) || ignored(slot, r.as_collider)) return false;
    }
    return true;
}

btTransform PhysicsWorld::Impl::collider_pose(int slot) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (c.standalone) return c.standalone->getWorldTransform();
    if (c.body >= 0) {
        const BodyRec& b = bodies[static_cast<std::size_t>(c.body)];
        if (b.body) return b.body->getWorldTransform() * c.child_pose;
    }
    return btTransform::getIdentity();
}

bool PhysicsWorld::Impl::contains_point(int slot, const btVector3& p) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.shape) return false;
    btVector3 l = collider_pose(slot).invXform(p);
    switch (c.built_shape.kind) {
        case ColliderShape::Kind::Box: {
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
    out.normal = to_vt(normal.length2() > 0 ? normal.normalized() : normal);
    out.distance = distance;
    out.collider = c.handle;
    out.object = c.object;
    out.rigidbody = c.body >= 0 ? bodies[static_cast<std::size_t>(c.body)].handle : Handle<Rigidbody>();
}

bool PhysicsWorld::Impl::cast_length(const btVector3& from, float max_distance, float& length) {
    if (std::isnan(max_distance) || max_distance < 0 || world.getNumCollisionObjects() == 0) return false;
    // Nothing lies beyond the farthest corner of the scene's bounds: an unlimited cast
    // stops there, which keeps Bullet's numbers finite.
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    btScalar far = 0;
    for (int i = 0; i < 8; ++i) {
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
    Impl& im = *impl_;
    if (!usable_direction(direction) || !usable_point(origin)) return false;
    im.prepare_query();
    btVector3 from = to_bt(origin);
    float len = 0;
    if (!im.cast_length(from, max_distance, len)) return false;
    btVector3 to = from + to_bt(direction.normalized()) * len;
    QueryRules rules = rules_of(layer_mask, filter);
    RayCallback cb(im, rules, from);
    im.world.rayTest(from, to, cb);
    if (cb.best.slot < 0) return false;
    im.fill_hit(cb.best.slot, from.lerp(to, cb.best.fraction), cb.best.normal, cb.best.fraction * len, out);
    return true;
}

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
    RayCallback cb(im, rules, from);
    cb.all = &hits;
    im.world.rayTest(from, to, cb);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : hits) {
        RaycastHit r;
        im.fill_hit(h.slot, from.lerp(to, h.fraction), h.normal, h.fraction * len, r);
        out.push_back(r);
    }
    return static_cast<int>(out.size());
}

namespace {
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
    btCapsuleShape shape(radius, (point2 - point1).length());
    return convex_cast(*impl_, shape, capsule_pose(point1, point2), direction, max_distance,
                       rules_of(layer_mask, filter), out);
}

int PhysicsWorld::overlap_sphere(const Vec3& center, float radius, int layer_mask, std::vector<Handle<Collider>>& out,
                                 const QueryFilter& filter) {
    out.clear();
    if (!usable_point(center) || !(radius > 0) || !std::isfinite(radius)) return 0;
    Impl& im = *impl_;
    im.prepare_query();
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    im.overlaps(probe, rules_of(layer_mask, filter), im.scratch_pen);
    for (const auto& p : im.scratch_pen) out.push_back(im.colliders[static_cast<std::size_t>(p.slot)].handle);
    return static_cast<int>(out.size());
}

// --- pair rules between two colliders, in their own world

void ignore_collision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::of(a.world()).ignore_collision(a, b, ignore); }

bool collision_ignored(const Collider& a, const Collider& b) { return PhysicsWorld::of(a.world()).collision_ignored(a, b); }

}  // namespace vt
