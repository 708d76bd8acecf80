// Bodies at rest: a jointed group of dynamic bodies (a ragdoll, or one crate) whose
// bodies all sleep leaves the dynamics world with its joints, so that Bullet's per-step
// walks (islands, constraint sorting, the pair walk) never see it. A static stand-in of
// each body keeps its place in the broadphase for queries and for whatever lands on it.
// The group comes back, awake, when something that would push it starts to overlap a
// stand-in, when code pushes, wakes, moves or changes one of its bodies or joints, or
// when the floor under it leaves or moves.
#include <algorithm>
#include <iterator>

#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

void PhysicsWorld::Impl::gather_group(int slot, std::vector<int>& out) const {
    out.clear();
    out.push_back(slot);
    for (std::size_t k = 0; k < out.size(); ++k)
        for (int js : bodies[static_cast<std::size_t>(out[k])].joints) {
            const JointRec& j = joints[static_cast<std::size_t>(js)];
            for (int other : {j.a, j.b})
                if (other >= 0 && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
        }
}

template <class Pred>
void PhysicsWorld::Impl::move_pairs(std::vector<ContactPair>& from, std::vector<ContactPair>& to, Pred pred) {
    pair_scratch.clear();
    std::copy_if(from.begin(), from.end(), std::back_inserter(pair_scratch), pred);
    if (pair_scratch.empty()) return;
    std::erase_if(from, pred);
    const std::size_t n = to.size();
    to.insert(to.end(), pair_scratch.begin(), pair_scratch.end());
    std::inplace_merge(to.begin(), to.begin() + static_cast<std::ptrdiff_t>(n), to.end(),
                       [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
}

bool PhysicsWorld::Impl::stands_still(int slot) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.live) return false;
    if (c.body < 0) return c.standalone != nullptr;
    return bodies[static_cast<std::size_t>(c.body)].resting && !c.is_standalone();
}

void PhysicsWorld::Impl::rest_sleepers() {
    for (int s : sleepers) {
        const BodyRec& first = bodies[static_cast<std::size_t>(s)];
        if (!first.live || !first.in_world) continue;  // laid down with an earlier sleeper's group
        gather_group(s, group_scratch);
        const bool all_asleep = std::all_of(group_scratch.begin(), group_scratch.end(), [this](int m) {
            const BodyRec& b = bodies[static_cast<std::size_t>(m)];
            return b.live && b.in_world && !b.dirty && !b.kinematic &&
                   b.body->getActivationState() == ISLAND_SLEEPING;
        });
        if (all_asleep) rest_group(group_scratch);
    }
    sleepers.clear();
}

void PhysicsWorld::Impl::rest_group(const std::vector<int>& members) {
    ++revision;
    for (int m : members)
        for (int js : bodies[static_cast<std::size_t>(m)].joints) {
            JointRec& j = joints[static_cast<std::size_t>(js)];
            if (!j.in_world) continue;
            world.removeConstraint(j.constraint.get());
            j.in_world = false;
        }
    laying_down = true;
    for (int m : members) {
        BodyRec& b = bodies[static_cast<std::size_t>(m)];
        btRigidBody& body = *b.body;
        const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
        world.removeRigidBody(&body);
        b.in_world = false;
        if (!b.rest) b.rest = std::make_unique<btCollisionObject>();
        btCollisionObject& r = *b.rest;
        r.setCollisionShape(body.getCollisionShape());
        r.setWorldTransform(body.getWorldTransform());
        r.setInterpolationWorldTransform(body.getWorldTransform());
        r.setFriction(body.getFriction());
        r.setRestitution(body.getRestitution());
        r.setUserIndex(m);
        r.setUserIndex2(static_cast<int>(BulletKind::Resting));
        r.setUserIndex3(body.getUserIndex3());
        r.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        r.forceActivationState(ISLAND_SLEEPING);
        b.resting = true;
        rest_world.addCollisionObject(&r, group, mask);
    }
    laying_down = false;
    // Its touching pairs with what stands still are held as they are from now on.
    move_pairs(touching, held, [this](const ContactPair& p) { return stands_still(p.a) && stands_still(p.b); });
}

void PhysicsWorld::Impl::request_wake(int slot) {
    BodyRec& b = bodies[static_cast<std::size_t>(slot)];
    if (!b.resting || b.wake_queued) return;
    b.wake_queued = true;
    wake_queue.push_back(slot);
}

void PhysicsWorld::Impl::wake_group(int slot) {
    if (!bodies[static_cast<std::size_t>(slot)].resting) return;
    ++revision;
    std::vector<int> members;
    gather_group(slot, members);
    for (int m : members) {
        BodyRec& b = bodies[static_cast<std::size_t>(m)];
        if (!b.resting) continue;
        rest_world.removeCollisionObject(b.rest.get());
        b.resting = false;
        add_to_world(*b.body, b.layers, true);
        b.in_world = true;
        b.body->activate(true);
    }
    for (int m : members)
        for (int js : bodies[static_cast<std::size_t>(m)].joints) {
            JointRec& j = joints[static_cast<std::size_t>(js)];
            if (j.in_world || !j.constraint) continue;
            world.addConstraint(j.constraint.get(), true);
            j.in_world = true;
        }
    // Its held pairs are Bullet's to judge again.
    move_pairs(held, touching, [this](const ContactPair& p) { return !stands_still(p.a) || !stands_still(p.b); });
}

void PhysicsWorld::Impl::drain_wakes() {
    // A woken group's bodies enter the broadphase and may touch other stand-ins: those
    // queue up behind it.
    for (std::size_t k = 0; k < wake_queue.size(); ++k) {
        const int s = wake_queue[k];
        BodyRec& b = bodies[static_cast<std::size_t>(s)];
        b.wake_queued = false;
        if (b.live) wake_group(s);
    }
    wake_queue.clear();
}

bool PhysicsWorld::Impl::would_push(const btCollisionObject& other) const {
    // Laying a group down: what already overlaps it let it fall asleep.
    if (laying_down) return false;
    if (other.isStaticObject() || !other.hasContactResponse()) return false;
    // A sleeping body pushes nothing; a kinematic one may move on at any step.
    return other.isKinematicObject() || other.isActive();
}

}  // namespace vt
