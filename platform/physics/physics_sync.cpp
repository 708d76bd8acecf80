// Keeping the Bullet world in step with the scene: shapes from collider fields, static
// colliders and triggers placed where their objects are, and the flush that applies
// queued changes in order (colliders, then bodies, then joints).
#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// Smallest half extent or radius a shape may get. A collider with zero size, or under a zero
// scale, still becomes a tiny solid instead of a degenerate one.
constexpr float kMinExtent = 1e-3f;

// Turns a mirrored (negative) size or scale into a positive one, and NaN or infinity into 0, which
// the kMinExtent clamps then raise.
float finite_abs(float v) { return std::isfinite(v) ? std::fabs(v) : 0.0f; }

}  // namespace

// The tolerance grows with distance from the origin, as float rounding does: 1e-5 near the origin,
// but about 1.1e-4 at 100 units out.
bool near_pose(const btTransform& a, const btTransform& b) {
    btScalar tol = btScalar(1e-5) + btScalar(1e-6) * a.getOrigin().length();
    if ((a.getOrigin() - b.getOrigin()).length2() > tol * tol) return false;
    // A quaternion and its negation are the same rotation, hence the absolute value. The dot is
    // the cosine of half the angle between the two, so turns under roughly 0.16 degrees count as
    // equal.
    return std::fabs(a.getRotation().dot(b.getRotation())) > btScalar(1) - btScalar(1e-6);
}

// Gate in front of Bullet: a pose that fails is skipped by the placement code, or replaced by
// identity when an object is first built.
bool finite_pose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.w());
}

btTransform object_pose(const Object& o) {
    const Transform& t = o.transform();
    return btTransform(to_bt(t.rotation()), to_bt(t.position()));
}

// The centre goes through the object's full transform, scale included, while the rotation is taken
// alone: scale reaches the shape through make_shape, not through the pose.
btTransform shape_pose(const Object& o, const Vec3& center) {
    const Transform& t = o.transform();
    return btTransform(to_bt(t.rotation()), to_bt(t.transform_point(center)));
}

// Scale is baked into the dimensions, so a new scale means a new shape. A box of size 2 under
// scale -3 gets a half extent of 3.
std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& s, const Vec3& scale) {
    Vec3 a{finite_abs(scale.x), finite_abs(scale.y), finite_abs(scale.z)};
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 half(std::max(kMinExtent, finite_abs(s.size.x) * a.x * 0.5f),
                           std::max(kMinExtent, finite_abs(s.size.y) * a.y * 0.5f),
                           std::max(kMinExtent, finite_abs(s.size.z) * a.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the extents but rounds edges and corners by its
            // size: kept small so that sweeps meet edges where they are.
            box->setMargin(std::min(btScalar(0.01), half[half.minAxis()] * btScalar(0.2)));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere can't become an ellipsoid, so the largest axis scale wins.
            float r = finite_abs(s.radius) * std::max({a.x, a.y, a.z});
            return std::make_unique<btSphereShape>(std::max(kMinExtent, r));
        }
        case ColliderShape::Kind::Capsule: {
            float r = std::max(kMinExtent, finite_abs(s.radius) * std::max(a.x, a.z));
            float h = finite_abs(s.height) * a.y;
            // Bullet wants the distance between the cap centres, not the full height: height 2
            // with radius 0.5 gives 1. A capsule shorter than its own diameter comes out as a
            // sphere, with 0.
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
        }
    }
    // A kind outside the enum still yields a shape, so callers needn't test for null.
    return std::make_unique<btSphereShape>(kMinExtent);
}

void PhysicsWorld::Impl::mark_collider(int slot) { mark_dirty(colliders, dirty_colliders, slot); }

void PhysicsWorld::Impl::mark_body(int slot) { mark_dirty(bodies, dirty_bodies, slot); }

// Nearest registered Rigidbody, starting at the object itself and going up. One with no slot is
// passed over, so its colliders go to the next body above it, or to none (-1).
int PhysicsWorld::Impl::owner_body(const Object& o) const {
    for (const Object* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (auto* r = dynamic_cast<const Rigidbody*>(c.get()); r && r->slot_ >= 0) return r->slot_;
    return -1;
}

// Union of what the given layers collide with: layers 0 and 2 (binary 101) give collide_masks[0] |
// collide_masks[2]. A compound body thus meets whatever at least one of its colliders' layers
// would.
std::uint32_t PhysicsWorld::Impl::mask_of_layers(std::uint32_t layers) const {
    std::uint32_t m = 0;
    for (int l = 0; l < 32; ++l)
        if (layers & (1u << l)) m |= collide_masks[l];
    return m;
}

void PhysicsWorld::Impl::add_to_world(btCollisionObject& co, std::uint32_t layers, bool rigid) {
    // A proxy's group is the set of its colliders' layers; ray masks test against it.
    ++revision;
    int group = static_cast<int>(layers);
    int mask = static_cast<int>(mask_of_layers(layers));
    if (rigid) world.addRigidBody(static_cast<btRigidBody*>(&co), group, mask);
    else world.addCollisionObject(&co, group, mask);
}

namespace {
struct WakeCallback : btBroadphaseAabbCallback {
    PhysicsWorld::Impl* im = nullptr;
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (co == self) return true;
        if (co->getUserIndex2() == static_cast<int>(BulletKind::Resting)) im->request_wake(co->getUserIndex());
        else if (!co->isStaticOrKinematicObject() && co->getActivationState() == ISLAND_SLEEPING) co->activate(true);
        return true;
    }
};
}  // namespace

// Works from the object's current transform, so it must run before a move or removal to reach what
// is losing its support, and again after a move for what it arrives at.
void PhysicsWorld::Impl::wake_around(const btCollisionObject& co) {
    if (!co.getCollisionShape()) return;
    btVector3 mn, mx;
    co.getCollisionShape()->getAabb(co.getWorldTransform(), mn, mx);
    // Bodies lying on a surface may sit a hair away from it; the margin makes their boxes overlap
    // all the same.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    WakeCallback cb;
    cb.im = this;
    cb.self = &co;
    broadphase.aabbTest(mn - pad, mx + pad, cb);
    // The walk is over, so the queued groups can now re-enter the world.
    drain_wakes();
}

void PhysicsWorld::Impl::remove_standalone(ColliderRec& c) {
    // Without a broadphase handle the object isn't in the world, so a second call does nothing.
    if (!c.standalone || !c.standalone->getBroadphaseHandle()) return;
    // Something resting on a vanished floor must fall.
    if (c.standalone->isStaticObject() && !c.built_trigger) wake_around(*c.standalone);
    world.removeCollisionObject(c.standalone.get());
    ++revision;
}

void PhysicsWorld::Impl::remove_body_object(BodyRec& b) {
    // Must come first: a resting body is outside the dynamics world, and waking its group puts it
    // back, so that the removal below handles both cases alike.
    wake_group(slot_of(b));
    detach_joints_of(b);
    if (!b.in_world) return;
    // While the body still has its place, so that whatever leans on it is found.
    wake_around(*b.body);
    world.removeRigidBody(b.body.get());
    b.in_world = false;
    ++revision;
}

void PhysicsWorld::Impl::place_standalone(ColliderRec& c, bool wake) {
    Object* o = c.owner;
    if (!o || !c.standalone) return;
    // Unmoved since the last placement: the pose below would come out the same.
    const std::uint64_t version = o->transform().world_version();
    if (version == c.placed_version) return;
    // Recorded before the checks below: a non-finite pose is not tried again until the transform
    // changes once more.
    c.placed_version = version;
    btTransform t = shape_pose(*o, c.built_shape.center);
    if (!finite_pose(t)) return;
    btCollisionObject& co = *c.standalone;
    // The version can change without the pose doing so; nobody is woken for that.
    if (t == co.getWorldTransform()) return;
    bool in_world = co.getBroadphaseHandle() != nullptr;
    wake = wake && in_world && co.isStaticObject() && !c.built_trigger;  // triggers hold nothing up
    // Wakes what rested on the old place; the second call, after the move, wakes what is at the
    // new one.
    if (wake) wake_around(co);
    co.setWorldTransform(t);
    co.setInterpolationWorldTransform(t);
    if (in_world) {
        world.updateSingleAabb(&co);
        if (wake) wake_around(co);
    }
}

void PhysicsWorld::Impl::rebuild_collider(int slot) {
    ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    c.dirty = false;
    ++revision;
    Collider* k = c.handle.get();
    Object* o = c.object.get();
    if (!k || !o) return;
    ColliderShape s = k->shape();
    Vec3 sc = o->transform().lossy_scale();
    // Compared with the built values before they are overwritten just below; the order matters.
    bool shape_changed = !c.shape || !same_shape(s, c.built_shape) || !(sc == c.built_scale);
    bool placement_changed = c.built_trigger != k->is_trigger || c.layer != std::clamp(o->layer(), 0, 31);
    c.built_shape = s;
    c.built_scale = sc;
    c.built_trigger = k->is_trigger;
    c.layer = std::clamp(o->layer(), 0, 31);
    if (shape_changed) {
        // The Bullet object or the body's compound may still point at the old shape. It lives on
        // in the graveyard until flush has rebuilt them.
        if (c.shape) graveyard.push_back(std::move(c.shape));
        c.shape = make_shape(s, sc);
        c.shape->setUserIndex(slot);
    }
    // Membership of the owning body's compound (solid colliders only).
    bool solid_in_body = !c.built_trigger && c.body >= 0;
    if (c.body >= 0) {
        BodyRec& b = bodies[static_cast<std::size_t>(c.body)];
        auto it = std::find(b.colliders.begin(), b.colliders.end(), slot);
        bool listed = it != b.colliders.end();
        if (solid_in_body && !listed) b.colliders.push_back(slot);
        if (!solid_in_body && listed) b.colliders.erase(it);
        // The compound needs rebuilding when this collider joins or leaves it, or changes while in
        // it. Bodies are flushed after colliders, so the mark is served in the same flush. A
        // trigger that merely changes shape leaves the body alone.
        if (solid_in_body != listed || (solid_in_body && (shape_changed || placement_changed))) mark_body(c.body);
        auto t = std::find(b.triggers.begin(), b.triggers.end(), slot);
        if (c.built_trigger && t == b.triggers.end()) b.triggers.push_back(slot);
        if (!c.built_trigger && t != b.triggers.end()) b.triggers.erase(t);
    }
    if (!c.is_standalone()) {
        if (c.standalone) {
            remove_standalone(c);
            c.standalone.reset();
        }
        return;
    }
    if (!c.standalone) c.standalone = std::make_unique<btCollisionObject>();
    else remove_standalone(c);
    btCollisionObject& co = *c.standalone;
    co.setCollisionShape(c.shape.get());
    co.setUserIndex(slot);
    co.setUserIndex2(static_cast<int>(BulletKind::Standalone));
    int flags = co.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A trigger on a body moves with it: kinematic, so that it meets static colliders.
    flags |= c.body >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.built_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co.setCollisionFlags(flags);
    co.setUserIndex3(reacts(c));
    // A trigger carried by a body must never doze off, as it moves with the body; a static one has
    // nothing to simulate.
    co.forceActivationState(c.body >= 0 ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    btTransform t = shape_pose(*o, s.center);
    if (!finite_pose(t)) t.setIdentity();
    co.setWorldTransform(t);
    co.setInterpolationWorldTransform(t);
    // Forgets the placed version, so that the next sync works the pose out again.
    c.placed_version = 0;
    add_to_world(co, 1u << c.layer, false);
    // Bodies asleep where this now stands have to settle against it.
    if (co.isStaticObject()) wake_around(co);
}

namespace {
bool listens(const Object* o) {
    if (!o) return false;
    for (const auto& c : o->components())
        if (c->overrides(kHookCollision)) return true;
    return false;
}
}  // namespace

// Flags kept in the Bullet object's third user index. A collider's contacts are heard by its own
// object and by its body's object, so either one listening is enough.
int PhysicsWorld::Impl::reacts(const ColliderRec& c) const {
    int r = c.built_trigger ? kReactTrigger : 0;
    if (listens(c.object.get()) || (c.body >= 0 && listens(bodies[static_cast<std::size_t>(c.body)].object.get())))
        r |= kReactListener;
    return r;
}

// The body has one Bullet object for all its solid colliders, so a single listener among them sets
// the flag for the whole body. Triggers have objects and flags of their own.
int PhysicsWorld::Impl::reacts(const BodyRec& b) const {
    if (listens(b.object.get())) return kReactListener;
    for (int s : b.colliders)
        if (listens(colliders[static_cast<std::size_t>(s)].object.get())) return kReactListener;
    return 0;
}

// A listener that arrives late: the pairs of the colliders it hears about are judged
// again, since the broadphase may have dropped them while nobody listened.
void PhysicsWorld::Impl::listener_added(const Object& o) {
    // Pending changes first, so that the owners and Bullet objects looked at below are current.
    flush();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& c = colliders[i];
        if (!c.live) continue;
        BodyRec* b = c.body >= 0 ? &bodies[static_cast<std::size_t>(c.body)] : nullptr;
        if (c.object.get() != &o && !(b && b->object.get() == &o)) continue;
        if (c.standalone) c.standalone->setUserIndex3(reacts(c));
        if (b && b->body) b->body->setUserIndex3(reacts(*b));
        refresh_proxies(static_cast<int>(i));
    }
}

// Each stage feeds the next: membership marks colliders, colliders mark bodies, and joints are
// told whether a body was rebuilt.
void PhysicsWorld::Impl::flush() {
    if (ignores_need_purge) {
        ignores_need_purge = false;
        std::erase_if(ignores, [](const IgnorePair& p) { return !p.ha || !p.hb; });
    }
    if (membership_dirty) {
        membership_dirty = false;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& c = colliders[i];
            Object* o = c.live ? c.object.get() : nullptr;
            if (!o) continue;
            int nb = owner_body(*o);
            if (nb == c.body) continue;
            if (c.body >= 0) {
                BodyRec& old = bodies[static_cast<std::size_t>(c.body)];
                // Erases something only if the collider was a solid part of the old body, which
                // then needs a new compound. Its rebuild lists it with the new owner.
                if (std::erase(old.colliders, static_cast<int>(i))) mark_body(c.body);
                std::erase(old.triggers, static_cast<int>(i));
            }
            c.body = nb;
            mark_collider(static_cast<int>(i));
        }
    }
    flush_dirty(colliders, dirty_colliders, [this](int s) { rebuild_collider(s); });
    const bool rebuilt = flush_dirty(bodies, dirty_bodies, [this](int s) { rebuild_body(s); }) > 0;
    flush_joints(rebuilt);
    drain_wakes();
    // Last, once the rebuilt objects no longer use the replaced shapes.
    graveyard.clear();
}

void PhysicsWorld::Impl::sync_all() {
    poll_fields();
    sync_poses();
}

// Component fields are plain values that can be written without notice, so they are compared with
// what was last built. This only marks; the next flush does the work.
void PhysicsWorld::Impl::poll_fields() {
    fields_stale = false;
    // No scale set anywhere since the last poll: reading each object's world scale would
    // only bring stale poses up to date (every part of a walking crowd) for nothing.
    const bool scales = Transform::scale_epoch() != scale_epoch_seen;
    scale_epoch_seen = Transform::scale_epoch();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& c = colliders[i];
        if (!c.live || c.dirty) continue;
        Collider* k = c.component;
        Object* o = c.owner;
        if (o->parent() != c.parent_seen) {
            c.parent_seen = o->parent();
            membership_dirty = true;
        }
        if (!same_shape(k->shape(), c.built_shape) || (scales && !(o->transform().lossy_scale() == c.built_scale)) ||
            k->is_trigger != c.built_trigger || std::clamp(o->layer(), 0, 31) != c.layer)
            mark_collider(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.live || b.dirty) continue;
        Rigidbody* r = b.component;
        // An unusable mass counts as 1. Compared raw, a NaN would differ from the stored mass at
        // every poll and mark the body each time.
        float mass = std::isfinite(r->mass) && r->mass > 0 ? r->mass : 1.0f;
        if (r->is_kinematic != b.kinematic || mass != b.mass || r->use_gravity != b.gravity || r->drag != b.drag ||
            r->angular_drag != b.angular_drag || r->freeze_rotation != b.freeze_rotation ||
            r->sleep_speed != b.sleep_speed || r->sleep_spin != b.sleep_spin)
            mark_body(static_cast<int>(i));
    }
    check_joints();
}

void PhysicsWorld::Impl::sync_poses() {
    flush();
    for (auto& b : bodies) {
        if (!b.live || !(b.in_world || b.resting)) continue;
        sync_body_pose(b);
        // Colliders on child objects may have moved relative to the body.
        bool moved = false;
        Object* bo = b.owner;
        btTransform inv;
        bool have_inv = false;
        for (int s : b.colliders) {
            ColliderRec& c = colliders[static_cast<std::size_t>(s)];
            Object* co = c.owner;
            if (!co || co == bo || c.child_index < 0) continue;
            // Neither the child nor the body moved since the last look: the same pose.
            const std::uint64_t version = co->transform().world_version();
            if (version == c.child_version && b.written_serial == c.child_written) continue;
            c.child_version = version;
            c.child_written = b.written_serial;
            // Straight under the body and not moved on it (a living figure's parts on
            // its carrier): where it sits on the body is what it was. A scale change
            // rebuilds the body instead.
            const std::uint64_t local = co->transform().local_version();
            if (co->parent() == bo && local == c.child_local) continue;
            c.child_local = local;
            if (!have_inv) {
                // Computed at most once per body, and only if a child needs it.
                inv = b.written.inverse();
                have_inv = true;
            }
            // The child's pose as seen from the body: with no rotation, a body at (10,0,0) and a
            // shape centre at (10,2,0) give (0,2,0).
            btTransform t = inv * shape_pose(*co, c.built_shape.center);
            // Measured against the last applied pose, so slow drift adds up until it passes the
            // tolerance, while rounding noise wakes nobody.
            if (!finite_pose(t) || near_pose(t, c.child_pose)) continue;
            wake_group(slot_of(b));  // its stand-in shares the compound
            c.child_pose = t;
            // The false puts off the compound's bounds, which are recalculated once after all
            // children are done.
            b.compound->updateChildTransform(c.child_index, t, false);
            moved = true;
        }
        if (moved) {
            b.compound->recalculateLocalAabb();
            b.body->activate(true);
            if (b.kinematic) world.updateSingleAabb(b.body.get());
        }
    }
    for (auto& c : colliders)  // the unmoved ones (most: the level) skipped here, uncalled
        if (c.live && c.standalone && c.owner && c.owner->transform().world_version() != c.placed_version)
            place_standalone(c, true);
}

}  // namespace vt
