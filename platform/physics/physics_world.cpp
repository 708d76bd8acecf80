/*
 * Keeps slot tables of colliders, bodies and joints, and drives Bullet's worlds from them. A
 * component holds only its slot number; adding it fills a record and marks it, and the marked work
 * is done at the next flush, so calls that read or move a body flush first. Resting bodies are
 * held in a second world, rest_world, and a call that moves one wakes its group. Pair rules live
 * in a sorted ignore list and a layer matrix, and changing either makes affected pairs be judged
 * again. A step syncs, simulates, writes poses back, collects contacts and only then tells
 * listeners.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// The index fills the high half and the generation the low half, so index 3 with generation 2
// gives 0x0000000300000002. A reused index with another generation therefore makes another key,
// and rules for the old collider do not match the new one.
std::uint64_t pack(const Handle<Collider>& h) {
    return (static_cast<std::uint64_t>(h.id().index) << 32) | h.id().gen;
}

// A layer is both an index into collide_masks and a bit number in a 32-bit mask, so anything
// outside 0 to 31 must be turned away before either use.
bool valid_layer(int l) { return l >= 0 && l < 32; }

}  // namespace

// Points at the world being stepped for the length of stepSimulation and is null otherwise.
PhysicsWorld::Impl* g_detecting = nullptr;

namespace {
// Bullet's own test, asked first and inline: a pair of sleeping (or static) objects is
// most pairs of a level where bodies lie at rest.
void near_pair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // One active side is enough to let the pair through to Bullet's narrow phase.
    if (!a->isActive() && !b->isActive()) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}
}  // namespace

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(&near_pair);
    use_capsule_box_contacts(dispatcher);
    // All 32 bits set: each layer starts out colliding with every layer, itself included.
    for (auto& m : collide_masks) m = ~0u;
    world.setGravity(to_bt(gravity));
    // Bullet asks this filter when a broadphase pair is formed, not at each step, which is why a
    // later rule change has to go through refresh_proxies or a rebuild.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Seven solver passes instead of Bullet's ten (the passes are most of a falling
    // ragdoll's cost), with joints (not contacts) correcting four fifths of their drift
    // per step instead of a fifth: a swinging limb stays on its socket as it did with
    // ten passes at a half.
    world.getSolverInfo().m_erp = 0.8f;
    world.getSolverInfo().m_numIterations = 7;
}

// Constraints leave first because they refer to the bodies. Components that are still alive get
// slot -1, so a later remove call on them returns at once instead of using a slot of a table that
// is gone.
PhysicsWorld::Impl::~Impl() {
    if (g_detecting == this) g_detecting = nullptr;
    for (auto& j : joints) {
        if (j.constraint && j.in_world) world.removeConstraint(j.constraint.get());
        if (CharacterJoint* k = j.handle.get()) k->slot_ = -1;
    }
    for (auto& b : bodies) {
        if (b.in_world) world.removeRigidBody(b.body.get());
        if (b.resting) rest_world.removeCollisionObject(b.rest.get());
        if (Rigidbody* r = b.handle.get()) r->slot_ = -1;
    }
    for (auto& c : colliders) {
        // A broadphase handle exists only while the object is in a world, so this skips standalone
        // objects that are not in one.
        if (c.standalone && c.standalone->getBroadphaseHandle()) world.removeCollisionObject(c.standalone.get());
        if (Collider* k = c.handle.get()) k->slot_ = -1;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(World& w) { return w.service<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(to_bt(g));
}

// --- registration

void PhysicsWorld::add_collider(Collider& c) {
    Impl& im = *impl_;
    // A slot of 0 or more means already registered; a second add changes nothing.
    if (c.slot_ >= 0) return;
    const int slot = open_record(im.colliders, c);
    ColliderRec& r = im.colliders[static_cast<std::size_t>(slot)];
    r.component = &c;
    r.owner = &c.object();
    r.serial = im.next_serial++;
    // Layer 40 is filed as 31 and layer -1 as 0, which keeps the record's layer usable as a mask
    // index.
    r.layer = std::clamp(c.object().layer(), 0, 31);  // set_layer does not check
    r.parent_seen = c.object().parent();
    r.body = im.owner_body(c.object());
    // Rules are kept by handle and can be made while a collider is unregistered, so the flag has
    // to be worked out afresh on each registration.
    im.refresh_ignores(r);
    c.slot_ = slot;
    im.mark_collider(slot);
    if (r.body >= 0) im.mark_body(r.body);
}

void PhysicsWorld::remove_collider(Collider& c) {
    Impl& im = *impl_;
    if (c.slot_ < 0) return;
    int slot = c.slot_;
    c.slot_ = -1;
    ColliderRec& r = im.colliders[static_cast<std::size_t>(slot)];
    im.remove_standalone(r);
    if (r.body >= 0) {
        BodyRec& b = im.bodies[static_cast<std::size_t>(r.body)];
        // Only a solid collider is part of the body's shape, so the body is marked when the slot
        // was found in that list; losing a trigger needs no rebuild.
        if (std::erase(b.colliders, slot)) im.mark_body(r.body);
        std::erase(b.triggers, slot);
    }
    if (r.has_ignores) im.ignores_need_purge = true;
    im.held_stale = true;
    // A stale compound may still point at the shape until the next flush.
    if (r.shape) im.graveyard.push_back(std::move(r.shape));
    // Scans over the table test this flag, so a released slot is passed over until it is used
    // again.
    r.live = false;
    r.handle = Handle<Collider>();
    r.object = Handle<Object>();
    r.component = nullptr;
    r.owner = nullptr;
    im.colliders.release(static_cast<std::uint32_t>(slot));
}

void PhysicsWorld::add_body(Rigidbody& b) {
    Impl& im = *impl_;
    if (b.slot_ >= 0) return;
    const int slot = open_record(im.bodies, b);
    BodyRec& r = im.bodies[static_cast<std::size_t>(slot)];
    r.component = &b;
    r.owner = &b.object();
    b.slot_ = slot;
    im.mark_body(slot);
    // A new body can take over colliders that were static or belonged to a body further up.
    im.membership_dirty = true;
}

void PhysicsWorld::remove_body(Rigidbody& b) {
    Impl& im = *impl_;
    if (b.slot_ < 0) return;
    int slot = b.slot_;
    b.slot_ = -1;
    BodyRec& r = im.bodies[static_cast<std::size_t>(slot)];
    // The Bullet body must leave its world before the record is reset below, since the record owns
    // it.
    im.remove_body_object(r);
    // Its colliders turn static, or join a body further up, at the next flush.
    for (const auto* list : {&r.colliders, &r.triggers})
        for (int c : *list) {
            ColliderRec& cr = im.colliders[static_cast<std::size_t>(c)];
            // A listed slot may have been released or have moved to another body; only colliders
            // still pointing here are detached.
            if (!cr.live || cr.body != slot) continue;
            cr.body = -1;
            im.mark_collider(c);
        }
    // Resetting also empties the two lists walked above, so it has to come after the loop.
    r = BodyRec{};
    im.bodies.release(static_cast<std::uint32_t>(slot));
    std::erase(im.dynamic_order, slot);
    im.membership_dirty = true;
}

Rigidbody* PhysicsWorld::attached_body(const Collider& c) {
    ColliderRec* r = impl_->rec(c);
    if (!r) return nullptr;
    // Settles pending changes of ownership before the body index is read.
    impl_->flush();
    return r->body >= 0 ? impl_->bodies[static_cast<std::size_t>(r->body)].handle.get() : nullptr;
}

ColliderRec* PhysicsWorld::Impl::rec(const Collider& c) {
    // An unregistered component has slot -1 and gets null, so callers test the pointer and not the
    // slot.
    if (c.slot_ < 0 || static_cast<std::size_t>(c.slot_) >= colliders.size()) return nullptr;
    return &colliders[static_cast<std::size_t>(c.slot_)];
}

BodyRec* PhysicsWorld::Impl::rec(const Rigidbody& b) {
    if (b.slot_ < 0 || static_cast<std::size_t>(b.slot_) >= bodies.size()) return nullptr;
    return &bodies[static_cast<std::size_t>(b.slot_)];
}

// --- body calls

namespace {
// A resting body answers reads as it lies; a call that moves it wakes its group first.
btRigidBody* dynamic_body(PhysicsWorld::Impl& im, const Rigidbody& b, bool moves) {
    im.flush();
    BodyRec* r = im.rec(b);
    // Null for unregistered, unbuilt and kinematic bodies. This one test is what makes impulses on
    // them do nothing and their velocity read as zero.
    if (!r || !r->body || r->kinematic) return nullptr;
    if (r->resting && moves) im.wake_group(im.slot_of(*r));
    // A resting body is out of the main world but its Bullet body still holds its state, so reads
    // are let through.
    if (!r->in_world && !r->resting) return nullptr;
    return r->body.get();
}
}  // namespace

void PhysicsWorld::body_add_impulse(Rigidbody& b, const Vec3& impulse, const Vec3* world_point) {
    btRigidBody* rb = dynamic_body(*impl_, b, true);
    if (!rb) return;
    // Bullet does not integrate a sleeping body, and applying an impulse does not wake it by
    // itself.
    rb->activate(true);
    // Bullet wants the point as an offset from the body's origin: a body at (1, 0, 0) hit at (1,
    // 2, 0) gets (0, 2, 0), and that lever arm gives the spin.
    if (world_point) rb->applyImpulse(to_bt(impulse), to_bt(*world_point) - rb->getWorldTransform().getOrigin());
    else rb->applyCentralImpulse(to_bt(impulse));
}

void PhysicsWorld::body_add_force(Rigidbody& b, const Vec3& force) {
    btRigidBody* rb = dynamic_body(*impl_, b, true);
    if (!rb) return;
    rb->activate(true);
    // Bullet sums forces and clears them when stepSimulation ends, so two calls before one step
    // add up and neither lasts into the next.
    rb->applyCentralForce(to_bt(force));
}

Vec3 PhysicsWorld::body_velocity(const Rigidbody& b, bool angular) {
    // Passing false keeps a resting body at rest while it is read.
    btRigidBody* rb = dynamic_body(*impl_, b, false);
    if (!rb) return {};
    return to_vt(angular ? rb->getAngularVelocity() : rb->getLinearVelocity());
}

void PhysicsWorld::body_set_velocity(Rigidbody& b, const Vec3& v, bool angular) {
    btRigidBody* rb = dynamic_body(*impl_, b, true);
    if (!rb) return;
    rb->activate(true);
    if (angular) rb->setAngularVelocity(to_bt(v));
    else rb->setLinearVelocity(to_bt(v));
}

bool PhysicsWorld::body_sleeping(const Rigidbody& b) {
    btRigidBody* rb = dynamic_body(*impl_, b, false);
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::body_set_sleeping(Rigidbody& b, bool sleeping) {
    // Only waking counts as a move; putting a body to sleep must not raise its resting group.
    btRigidBody* rb = dynamic_body(*impl_, b, !sleeping);
    if (!rb) return;
    if (sleeping) {
        // Without this the old speed would still be there when the body wakes, and it would carry
        // on moving.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    } else {
        rb->activate(true);
    }
}

void PhysicsWorld::body_changed(Rigidbody& b) {
    // Only marks the record; the new field values reach Bullet at the next flush.
    if (b.slot_ >= 0) impl_->mark_body(b.slot_);
}

void PhysicsWorld::collider_moved(Collider& c) {
    Impl& im = *impl_;
    im.flush();
    ColliderRec* r = im.rec(c);
    if (!r) return;
    if (r->body >= 0) {
        BodyRec& b = im.bodies[static_cast<std::size_t>(r->body)];
        im.sync_body_pose(b);
        // Refreshes the broadphase bounds now, so queries made before the next step find the body
        // at its new place.
        if (b.body && b.in_world) im.world.updateSingleAabb(b.body.get());
    }
    // Tested apart from the body, so a record that has both gets both moved.
    if (r->standalone) im.place_standalone(*r, false);
}

// --- pair rules

bool PhysicsWorld::Impl::layers_collide(int a, int b) const {
    // A layer out of range is never filtered, so layer_collision_ignored answers false for it.
    if (!valid_layer(a) || !valid_layer(b)) return true;
    return (collide_masks[a] >> b) & 1u;
}

bool PhysicsWorld::Impl::ignored(int sa, int sb) const {
    // Runs from the cheapest test to the dearest: no rules at all, then the flags, then a binary
    // search. A rule flags both of its colliders, so one unflagged side settles the answer.
    if (ignores.empty() || sa < 0 || sb < 0) return false;
    const ColliderRec& a = colliders[static_cast<std::size_t>(sa)];
    const ColliderRec& b = colliders[static_cast<std::size_t>(sb)];
    if (!a.has_ignores || !b.has_ignores) return false;
    std::uint64_t ka = pack(a.handle), kb = pack(b.handle);
    // Rules are stored with the smaller key first, so keys 9 and 4 are looked up as (4, 9) and the
    // order of the arguments does not matter.
    if (ka > kb) std::swap(ka, kb);
    auto it = std::lower_bound(ignores.begin(), ignores.end(), std::pair(ka, kb),
                               [](const IgnorePair& p, const std::pair<std::uint64_t, std::uint64_t>& k) {
                                   return std::pair(p.a, p.b) < k;
                               });
    return it != ignores.end() && it->a == ka && it->b == kb;
}

void PhysicsWorld::Impl::refresh_ignores(ColliderRec& c) const {
    std::uint64_t k = pack(c.handle);
    // Scans the whole list, which is affordable because it runs when a collider registers or a
    // rule changes, not for each pair.
    c.has_ignores = std::any_of(ignores.begin(), ignores.end(), [k](const IgnorePair& p) { return p.a == k || p.b == k; });
}

void PhysicsWorld::Impl::refresh_proxies(int slot) {
    if (slot < 0) return;
    ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    btCollisionObject* co = nullptr;
    if (c.standalone && c.standalone->getBroadphaseHandle()) co = c.standalone.get();
    else if (c.body >= 0) {
        BodyRec& b = bodies[static_cast<std::size_t>(c.body)];
        // Waking comes before the in_world test because a resting body is outside the main world
        // and would otherwise be missed.
        wake_group(c.body);
        if (b.in_world) co = b.body.get();
    }
    // A new proxy drops the cached broadphase pair, so the pair is judged again; a
    // sleeping body wakes, since its resting contacts are otherwise kept as they were.
    if (!co) return;
    world.refreshBroadphaseProxy(co);
    if (!co->isStaticOrKinematicObject()) co->activate(true);
}

void PhysicsWorld::ignore_collision(const Collider& a, const Collider& b, bool ignore) {
    Impl& im = *impl_;
    Handle<Collider> ha(const_cast<Collider*>(&a)), hb(const_cast<Collider*>(&b));
    std::uint64_t ka = pack(ha), kb = pack(hb);
    // A collider makes no pair with itself, so no rule is stored.
    if (ka == kb) return;
    if (ka > kb) {
        std::swap(ka, kb);
        std::swap(ha, hb);
    }
    auto it = std::lower_bound(im.ignores.begin(), im.ignores.end(), std::pair(ka, kb),
                               [](const IgnorePair& p, const std::pair<std::uint64_t, std::uint64_t>& k) {
                                   return std::pair(p.a, p.b) < k;
                               });
    bool present = it != im.ignores.end() && it->a == ka && it->b == kb;
    // Asking for the state that already holds ends here, before the flush and the waking of
    // bodies.
    if (ignore == present) return;
    // The search result is also the insertion point, which keeps the list in the sorted order that
    // ignored() needs for its binary search.
    if (ignore) im.ignores.insert(it, IgnorePair{ka, kb, ha, hb});
    else im.ignores.erase(it);
    ++im.revision;
    im.flush();
    // The flags must be right before the proxies are refreshed, as that is when the pairs are
    // judged again.
    for (const Collider* c : {&a, &b})
        if (ColliderRec* r = im.rec(*c)) im.refresh_ignores(*r);
    im.refresh_proxies(a.slot_);
    im.refresh_proxies(b.slot_);
}

bool PhysicsWorld::collision_ignored(const Collider& a, const Collider& b) const {
    Handle<Collider> ha(const_cast<Collider*>(&a)), hb(const_cast<Collider*>(&b));
    std::uint64_t ka = pack(ha), kb = pack(hb);
    if (ka > kb) std::swap(ka, kb);
    // Searches the rules directly and not through has_ignores, so the colliders need not be
    // registered.
    return std::any_of(impl_->ignores.begin(), impl_->ignores.end(),
                       [&](const IgnorePair& p) { return p.a == ka && p.b == kb; });
}

void PhysicsWorld::ignore_layer_collision(int la, int lb, bool ignore) {
    Impl& im = *impl_;
    if (!valid_layer(la) || !valid_layer(lb)) {
        log_error("ignore_layer_collision: layer out of range (", la, ", ", lb, "); layers are 0 to 31");
        return;
    }
    auto set = [&](int x, int y) {
        // Ignoring layers 3 and 5 clears bit 5 of mask 3 and bit 3 of mask 5. Writing both keeps
        // the matrix symmetric, so layers_collide needs to read only one side.
        if (ignore) im.collide_masks[x] &= ~(1u << y);
        else im.collide_masks[x] |= 1u << y;
    };
    set(la, lb);
    set(lb, la);
    ++im.revision;
    im.flush();
    // Proxy masks derive from the matrix: rebuild them all (a set-up time call).
    for (std::size_t i = 0; i < im.colliders.size(); ++i)
        if (im.colliders[i].live) im.mark_collider(static_cast<int>(i));
    for (std::size_t i = 0; i < im.bodies.size(); ++i)
        if (im.bodies[i].live) im.mark_body(static_cast<int>(i));
}

bool PhysicsWorld::layer_collision_ignored(int la, int lb) const { return !impl_->layers_collide(la, lb); }

// --- frame

void PhysicsWorld::Impl::prepare_query() {
    // The first query after a frame begins or a step ends pays for a full pose sync; later ones
    // only flush pending changes. Fields are polled before poses, and only when they may have
    // changed.
    if (poses_stale) {
        if (fields_stale) poll_fields();
        sync_poses();
        poses_stale = false;
    } else {
        flush();
    }
}

void PhysicsWorld::sync_transforms() {
    impl_->sync_all();
    impl_->poses_stale = false;
}

int PhysicsWorld::collision_object_count() {
    impl_->flush();
    return impl_->world.getNumCollisionObjects() + impl_->rest_world.getNumCollisionObjects();
}

int PhysicsWorld::touching_pair_count() const {
    return static_cast<int>(impl_->touching.size() + impl_->held.size());
}

// Does no work itself; the first query or step that needs current state does it.
void PhysicsWorld::frame_begin(double) { impl_->poses_stale = impl_->fields_stale = true; }

void PhysicsWorld::physics_step(double dt) {
    Impl& im = *impl_;
    im.sync_all();
    g_detecting = &im;
    // With zero sub-steps Bullet advances once by exactly dt and keeps no left-over time.
    im.world.stepSimulation(static_cast<btScalar>(dt), 0);
    g_detecting = nullptr;
    // Poses are written back before events go out, so listeners see objects where this step left
    // them.
    im.write_back();
    im.collect_contacts();
    // What a stand-in met in this step comes back for the next; what fell asleep lies down.
    im.drain_wakes();
    im.rest_sleepers();
    // Set before dispatch, so a query made inside a listener already syncs. Fields are marked only
    // when there are events, since listeners could then change them.
    im.poses_stale = true;
    if (!im.events.empty()) im.fields_stale = true;
    im.dispatch_events();
}

void PhysicsWorld::contact_listener_added(Object& o) { impl_->listener_added(o); }

void PhysicsWorld::scene_unloading() {
    // The scene's colliders, bodies and joints leave one by one as their objects are
    // torn down (on_disable); contact memory of the pairs they were in dies with their
    // registrations. Ignore rules go at the next flush, once their colliders are gone.
    impl_->ignores_need_purge = true;
}

}  // namespace vt
