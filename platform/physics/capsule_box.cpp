// Contacts between a capsule and a box, solved directly: a limb on a floor is the most
// common pair of a level with bodies in it, and Bullet's general convex test (GJK, and
// EPA once the two overlap; a floor's far corners make its support points large) is
// most of a falling body's cost. This gives each capsule end that touches a contact of
// its own, so a limb lying flat rests on two points from the first step. A capsule
// standing on an end keeps Bullet's test.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

constexpr btScalar kTiny = btScalar(1e-7);
// A capsule this close to upright on a face stands on one end (under a degree): the
// exact contact right under a round end would balance it there for good.
constexpr btScalar kEndOn = btScalar(0.9999);

btScalar outside2(const btVector3& p, const btVector3& h) {
    btScalar s = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar e = std::fabs(p[i]) - h[i];
        if (e > 0) s += e * e;
    }
    return s;
}

// Where a + t d (t in [0, 1], box frame) comes nearest the box of half extents h: the
// squared distance is one quadratic between the points where the segment crosses a face
// plane, so each piece's minimum is exact. A piece running parallel to a face at its
// least distance (a limb across a beam) is a span: both its ends are returned.
struct Nearest {
    btScalar t0 = 0, t1 = 0;  // equal unless a span
    btScalar dist2 = 0;
};

Nearest nearest(const btVector3& a, const btVector3& d, const btVector3& h) {
    btScalar ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) continue;
        for (btScalar side : {-h[i], h[i]}) {
            const btScalar t = (side - a[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most 8: an insertion sort
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    Nearest best;
    best.dist2 = outside2(a, h);
    if (outside2(a + d, h) < best.dist2) best = {1, 1, outside2(a + d, h)};
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = ts[k], hi = ts[k + 1];
        if (hi - lo < kTiny) continue;
        const btVector3 mid = a + d * ((lo + hi) * btScalar(0.5));
        btScalar qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar face = mid[i] > h[i] ? h[i] : mid[i] < -h[i] ? -h[i] : 0;
            if (face == 0) continue;
            qa += d[i] * d[i];
            qb += d[i] * (a[i] - face);
        }
        // Flat when the distance hardly changes along the piece.
        const bool flat = qa * (hi - lo) * (hi - lo) < btScalar(1e-8);
        const btScalar t = flat ? lo : std::clamp(-qb / qa, lo, hi);
        const btScalar f = outside2(a + d * t, h);
        if (f < best.dist2 - btScalar(1e-9) || (flat && f <= best.dist2 + btScalar(1e-9)))
            best = {t, flat ? hi : t, f};
    }
    return best;
}

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
        const btCollisionObject* o0 = w0->getCollisionObject();
        const btCollisionObject* o1 = w1->getCollisionObject();
        if (m_dispatcher->needsCollision(o0, o1)) manifold_ = m_dispatcher->getNewManifold(o0, o1);
    }
    ~CapsuleBoxAlgorithm() override {
        if (general_) {
            general_->~btConvexConvexAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(general_);
        }
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!manifold_) return;
        const btCollisionObjectWrapper* cw = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* bw = swapped_ ? w0 : w1;
        const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
        out->setPersistentManifold(manifold_);
        const btTransform& tb = bw->getWorldTransform();
        const btTransform to_box = tb.inverse() * cw->getWorldTransform();
        const btVector3 h = box->getHalfExtentsWithMargin();
        const btScalar r = capsule->getRadius();
        btVector3 up(0, 0, 0);
        up[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btVector3 a = to_box(-up);
        const btVector3 d = to_box(up) - a;
        const btScalar reach = manifold_->getContactBreakingThreshold();
        struct Touch {
            btVector3 normal{0, 0, 0};  // box frame, from the box toward the capsule
            btVector3 on_box{0, 0, 0};
            btScalar dist = 0;
        };
        auto touch = [&](const btVector3& centre) {
            Touch t;
            t.on_box = centre;
            for (int i = 0; i < 3; ++i) t.on_box[i] = std::clamp(centre[i], -h[i], h[i]);
            const btVector3 off = centre - t.on_box;
            if (off.length2() > kTiny * kTiny) {
                const btScalar len = off.length();
                t.normal = off / len;
                t.dist = len - r;
                return t;
            }
            // The centre is inside: out through the nearest face.
            int k = 0;
            for (int i = 1; i < 3; ++i)
                if (h[i] - std::fabs(centre[i]) < h[k] - std::fabs(centre[k])) k = i;
            const btScalar side = centre[k] < 0 ? btScalar(-1) : btScalar(1);
            t.normal[k] = side;
            t.dist = -(h[k] - std::fabs(centre[k])) - r;
            t.on_box[k] = side * h[k];
            return t;
        };
        auto add = [&](const Touch& t) {
            if (t.dist > reach) return;
            const btVector3 nw = tb.getBasis() * t.normal;
            const btVector3 on_box = tb(t.on_box);
            // Bullet wants the normal on the second object and the point on it.
            if (swapped_) out->addContactPoint(-nw, on_box + nw * t.dist, t.dist);
            else out->addContactPoint(nw, on_box, t.dist);
        };
        const Touch ends[2] = {touch(a), touch(a + d)};
        const Touch& near_end = ends[0].dist <= ends[1].dist ? ends[0] : ends[1];
        const btScalar len = d.length();
        if (near_end.dist <= reach && len > kTiny && std::fabs(near_end.normal.dot(d)) > kEndOn * len) {
            // Standing on an end: the general test's contact, as a capsule standing on
            // a round end should not balance there.
            general(w0, w1)->processCollision(w0, w1, info, out);
        } else if (!cw->getCollisionObject()->hasContactResponse() || !bw->getCollisionObject()->hasContactResponse()) {
            // A trigger: its contacts only tell that the pair touches; the nearest point does.
            const Nearest m = nearest(a, d, h);
            add(touch(a + d * m.t0));
        } else {
            add(ends[0]);
            add(ends[1]);
            const Nearest m = nearest(a, d, h);
            for (btScalar t : {m.t0, m.t1})
                if (t > btScalar(0.05) && t < btScalar(0.95)) add(touch(a + d * t));
        }
        if (manifold_->getNumContacts()) out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
            return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped);
        }
    };

private:
    // Bullet's own convex test on the same manifold, made when first needed.
    btConvexConvexAlgorithm* general(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
        if (!general_) {
            static btGjkEpaPenetrationDepthSolver depth_solver;
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = manifold_;
            void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
            general_ = new (mem) btConvexConvexAlgorithm(manifold_, ci, w0, w1, &depth_solver, 0, 3);
        }
        return general_;
    }

    btPersistentManifold* manifold_ = nullptr;
    btConvexConvexAlgorithm* general_ = nullptr;
    bool swapped_;  // the box is the first object
};

}  // namespace

void use_capsule_box_contacts(btCollisionDispatcher& dispatcher) {
    static CapsuleBoxAlgorithm::CreateFunc capsule_first;
    static CapsuleBoxAlgorithm::CreateFunc box_first;
    box_first.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsule_first);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &box_first);
}

}  // namespace vt
