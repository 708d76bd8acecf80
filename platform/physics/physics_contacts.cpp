// Which pairs Bullet may collide, and the contacts that began in a step.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <iterator>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// A point this close counts as touching when a pair begins; once touching, a pair
// stays so while Bullet keeps any point, so resting contacts do not flicker.
constexpr btScalar kTouchDistance = 0.01f;

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Compound children: Bullet asks per child pair, with shapes only.
bool child_pair_ok(const btCollisionShape* a, const btCollisionShape* b) {
    PhysicsWorld::Impl* im = g_detecting;
    if (!im) return true;
    int ca = im->collider_of_shape(a), cb = im->collider_of_shape(b);
    if (ca < 0 || cb < 0) return true;
    const ColliderRec& ra = im->colliders[static_cast<std::size_t>(ca)];
    const ColliderRec& rb = im->colliders[static_cast<std::size_t>(cb)];
    return im->layers_collide(ra.layer, rb.layer) && !im->ignored(ca, cb);
}

struct InstallChildFilter {
    InstallChildFilter() {
        gCompoundChildShapePairCallback = &child_pair_ok;
        gCompoundCompoundChildShapePairCallback = &child_pair_ok;
    }
};
const InstallChildFilter install_child_filter;

}  // namespace

const Object* PhysicsWorld::Impl::root_of(const btCollisionObject* co) const {
    const Object* o = nullptr;
    int i = co->getUserIndex();
    if (names_body(*co)) {
        if (i >= 0 && static_cast<std::size_t>(i) < bodies.size()) o = bodies[static_cast<std::size_t>(i)].object.get();
    } else if (int c = collider_of(co, -1); c >= 0) {
        o = colliders[static_cast<std::size_t>(c)].object.get();
    }
    while (o && o->parent()) o = o->parent();
    return o;
}

int PhysicsWorld::Impl::collider_of_shape(const btCollisionShape* s) const {
    if (!s) return -1;
    int i = s->getUserIndex();
    if (i < 0 || static_cast<std::size_t>(i) >= colliders.size()) return -1;
    const ColliderRec& c = colliders[static_cast<std::size_t>(i)];
    return c.live && c.shape.get() == s ? i : -1;
}

int PhysicsWorld::Impl::collider_of(const btCollisionObject* co, int child_index) const {
    if (!co) return -1;
    int i = co->getUserIndex();
    if (co->getUserIndex2() == static_cast<int>(BulletKind::Standalone))
        return collider_of_shape(co->getCollisionShape());
    if (!names_body(*co)) return -1;
    if (i < 0 || static_cast<std::size_t>(i) >= bodies.size()) return -1;
    const BodyRec& b = bodies[static_cast<std::size_t>(i)];
    if ((b.body.get() != co && b.rest.get() != co) || !b.compound) return -1;
    if (b.direct) return collider_of_shape(co->getCollisionShape());
    int n = b.compound->getNumChildShapes();
    if (child_index < 0 || child_index >= n) {
        if (n != 1) return -1;
        child_index = 0;
    }
    return collider_of_shape(b.compound->getChildShape(child_index));
}

int OverlapFilter::body_of(const btCollisionObject* o) const {
    if (names_body(*o)) return o->getUserIndex();
    int c = im_.collider_of(o, -1);
    return c >= 0 ? im_.colliders[static_cast<std::size_t>(c)].body : -1;
}

// Every collider pair across the two objects is ignored.
bool OverlapFilter::all_ignored(const btCollisionObject* a, const btCollisionObject* b) const {
    if (im_.ignores.empty()) return false;
    auto colliders_of = [this](const btCollisionObject* o, int* out, int cap) {
        if (o->getUserIndex2() == static_cast<int>(BulletKind::Standalone)) {
            out[0] = im_.collider_of(o, -1);
            return 1;
        }
        int n = 0;
        const BodyRec& br = im_.bodies[static_cast<std::size_t>(o->getUserIndex())];
        for (int s : br.colliders) {
            if (n == cap) return -1;  // too many to judge here; the child filter decides
            out[n++] = s;
        }
        return n;
    };
    int ca[8], cb[8];
    int na = colliders_of(a, ca, 8), nb = colliders_of(b, cb, 8);
    if (na <= 0 || nb <= 0) return false;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (!im_.ignored(ca[i], cb[j])) return false;
    return true;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b || a->getUserIndex2() == 0 || b->getUserIndex2() == 0) return true;  // query probes
    if (a->isStaticObject() && b->isStaticObject()) return false;
    // A resting body's stand-in counts as static below; what would push the body wakes it.
    const bool rest_a = a->getUserIndex2() == static_cast<int>(BulletKind::Resting);
    const bool rest_b = b->getUserIndex2() == static_cast<int>(BulletKind::Resting);
    if (rest_a != rest_b && im_.would_push(rest_a ? *b : *a) && !all_ignored(a, b))
        im_.request_wake((rest_a ? a : b)->getUserIndex());
    // Neither side dynamic and nobody listening on either side (a trigger's contacts
    // go to the components of the objects on both sides, like any other): the pair
    // pushes nothing and tells nobody, yet would cost a narrow phase every step (a
    // crowd's limbs against each other, the floor and each other's aim-assist boxes).
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() &&
        !((a->getUserIndex3() | b->getUserIndex3()) & kReactListener))
        return false;
    const int ba = body_of(a), bb = body_of(b);
    if (ba >= 0 && ba == bb) return false;  // a body never meets its own triggers
    // Parts of one animated thing touching each other (limbs, its own triggers) say
    // nothing and would cost a narrow phase every step.
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() && im_.root_of(a) == im_.root_of(b))
        return false;
    return !all_ignored(a, b);
}

bool PhysicsWorld::Impl::single_collider(const btCollisionObject* co) const {
    if (co->getUserIndex2() == static_cast<int>(BulletKind::Standalone)) return true;
    if (!names_body(*co)) return false;
    const int i = co->getUserIndex();
    if (i < 0 || static_cast<std::size_t>(i) >= bodies.size()) return false;
    const BodyRec& b = bodies[static_cast<std::size_t>(i)];
    return b.colliders.size() == 1;
}

bool PhysicsWorld::Impl::resting(int slot) const {
    const ColliderRec& c = colliders[static_cast<std::size_t>(slot)];
    if (!c.live) return false;
    const btCollisionObject* co = nullptr;
    if (c.standalone) co = c.standalone->getBroadphaseHandle() ? c.standalone.get() : nullptr;
    else if (c.body >= 0 && bodies[static_cast<std::size_t>(c.body)].resting) return true;
    else if (c.body >= 0 && bodies[static_cast<std::size_t>(c.body)].in_world)
        co = bodies[static_cast<std::size_t>(c.body)].body.get();
    return co && !co->isActive();
}

void PhysicsWorld::Impl::collect_contacts() {
    auto by_key = [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; };
    if (held_stale) {
        held_stale = false;
        std::erase_if(held, [this](const ContactPair& p) {
            const ColliderRec& a = colliders[static_cast<std::size_t>(p.a)];
            const ColliderRec& b = colliders[static_cast<std::size_t>(p.b)];
            return !a.live || !b.live || pair_key(a.serial, b.serial) != p.key;
        });
    }
    auto was_touching = [&](const ContactPair& p) {
        return std::binary_search(touching.begin(), touching.end(), p, by_key) ||
               std::binary_search(held.begin(), held.end(), p, by_key);
    };
    scratch_pairs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int nc = m->getNumContacts();
        if (nc == 0) continue;
        // Both sides asleep (or static): Bullet did not look at the pair this step, so
        // what touched stays touching; kept from the last step below.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        // One collider on each side (a limb on a floor): every point names the same pair,
        // and only its first point that counts is kept below; found here, in one pass.
        const bool one_pair = single_collider(m->getBody0()) && single_collider(m->getBody1());
        int a = -1, b = -1;
        std::uint64_t key = 0;
        bool was = false;
        for (int j = 0; j < nc; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!one_pair || j == 0) {
                a = collider_of(m->getBody0(), pt.m_index0);
                b = collider_of(m->getBody1(), pt.m_index1);
                if (a < 0 || b < 0 || a == b) {
                    if (one_pair) break;
                    continue;
                }
                const ColliderRec& ra = colliders[static_cast<std::size_t>(a)];
                const ColliderRec& rb = colliders[static_cast<std::size_t>(b)];
                if (!layers_collide(ra.layer, rb.layer) || ignored(a, b)) {
                    if (one_pair) break;
                    continue;
                }
                key = pair_key(ra.serial, rb.serial);
                was = was_touching(ContactPair{key});
            }
            if (pt.getDistance() > kTouchDistance && !was) continue;
            ContactPair p;
            p.key = key;
            p.a = a;
            p.b = b;
            p.point = to_vt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            p.normal = to_vt(pt.m_normalWorldOnB);
            p.order = static_cast<std::uint32_t>(scratch_pairs.size());
            scratch_pairs.push_back(p);
            if (one_pair) break;
        }
    }
    // Gathering order breaks ties, as a stable sort would, without the buffer one allocates.
    std::sort(scratch_pairs.begin(), scratch_pairs.end(), [](const ContactPair& x, const ContactPair& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    scratch_pairs.erase(std::unique(scratch_pairs.begin(), scratch_pairs.end(),
                                    [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                        scratch_pairs.end());
    events.clear();
    // The pairs at rest, and the awake ones, each sorted by key: merged into one list.
    resting_pairs.clear();
    for (const ContactPair& p : touching)
        if (resting(p.a) && resting(p.b)) resting_pairs.push_back(p);
    const std::size_t awake = scratch_pairs.size();
    for (std::size_t i = 0; i < awake; ++i) {
        const ContactPair& p = scratch_pairs[i];
        if (was_touching(p)) continue;
        const ColliderRec& ra = colliders[static_cast<std::size_t>(p.a)];
        const ColliderRec& rb = colliders[static_cast<std::size_t>(p.b)];
        Event e;
        e.a = ra.handle;
        e.b = rb.handle;
        auto body_object = [this](const ColliderRec& c) {
            if (c.body < 0) return Handle<Object>();
            Handle<Object> h = bodies[static_cast<std::size_t>(c.body)].object;
            return h == c.object ? Handle<Object>() : h;
        };
        e.a_body = body_object(ra);
        e.b_body = body_object(rb);
        e.point = p.point;
        e.normal = p.normal;
        events.push_back(e);
    }
    if (resting_pairs.empty()) {
        std::swap(touching, scratch_pairs);
        return;
    }
    touching.clear();
    std::merge(scratch_pairs.begin(), scratch_pairs.end(), resting_pairs.begin(), resting_pairs.end(),
               std::back_inserter(touching), by_key);
}

namespace {

void send(Object* o, const Collision& col) {
    if (!o) return;
    World& w = o->world();
    // Index loop: a hook may add components.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->overrides(kHookCollision) || !c->is_active_and_enabled()) continue;
        w.safe_call(*c, "on_collision_begin", [c, &col] { c->on_collision_begin(col); });
    }
}

void deliver(const Handle<Collider>& self, const Handle<Object>& self_body, const Handle<Collider>& other,
             const Vec3& point, const Vec3& normal) {
    Collider* s = self.get();
    Collider* o = other.get();
    if (!s || !o) return;
    Collision col;
    col.other = o->object().handle();
    col.other_collider = Handle<Component>(static_cast<Component*>(o));
    col.point = point;
    col.normal = normal;
    send(&s->object(), col);
    send(self_body.get(), col);
}

}  // namespace

void PhysicsWorld::Impl::dispatch_events() {
    // Hooks may enable, disable or query physics: work from a copy of handles only.
    dispatching.swap(events);
    events.clear();
    for (const Event& e : dispatching) {
        deliver(e.a, e.a_body, e.b, e.point, e.normal);
        deliver(e.b, e.b_body, e.a, e.point, -e.normal);
    }
    dispatching.clear();
}

}  // namespace vt
