// Joints: Bullet constraints between the bodies of CharacterJoint components. A
// constraint lives only while both its bodies are in the Bullet world; rebuilding or
// removing a body takes its constraints down first and they are built again after.
#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

// Stands in for "free" in a cone-twist limit: Bullet has no unlimited span.
constexpr btScalar kFreeSwing = SIMD_PI * btScalar(0.9);
constexpr btScalar kFreeTwist = SIMD_PI;

// Zero, negative, NaN and infinite limits all mean free; the negated test is what catches NaN.
// Other values become radians, capped at `free`: 45 degrees gives about 0.785, while a swing of
// 170 degrees (2.967) is cut to kFreeSwing, about 2.827.
btScalar span(float degrees, btScalar free) {
    if (!(degrees > 0) || !std::isfinite(degrees)) return free;
    return std::min(free, btScalar(degrees) * SIMD_RADS_PER_DEG);
}

// A frame at `origin` whose x axis is `axis`.
btTransform frame_along(const btVector3& origin, const btVector3& axis) {
    // shortestArcQuat needs unit vectors, so an axis too short to normalise falls back to x, which
    // gives an unrotated frame.
    btVector3 x = axis.length2() > 1e-12f ? axis.normalized() : btVector3(1, 0, 0);
    return btTransform(shortestArcQuat(btVector3(1, 0, 0), x), origin);
}

}  // namespace

// Only opens a record and queues it. The constraint is built in flush_joints, because the bodies
// it needs may not be in the world yet. A joint that already has a slot is left alone.
void PhysicsWorld::add_joint(CharacterJoint& j) {
    Impl& im = *impl_;
    if (j.slot_ >= 0) return;
    const int slot = open_record(im.joints, j);
    im.joints[static_cast<std::size_t>(slot)].component = &j;
    j.slot_ = slot;
    im.mark_joint(slot);
}

// The constraint is detached while the record still knows its bodies; only then is the record
// blanked and the slot released. A queue entry left behind does no harm: flush_dirty finds the
// record not live, or, if the slot was reused and queued again, finds it already rebuilt the
// second time.
void PhysicsWorld::remove_joint(CharacterJoint& j) {
    Impl& im = *impl_;
    if (j.slot_ < 0) return;
    int slot = j.slot_;
    j.slot_ = -1;
    im.detach_joint(slot);
    im.joints[static_cast<std::size_t>(slot)] = JointRec{};
    im.joints.release(static_cast<std::uint32_t>(slot));
}

void PhysicsWorld::Impl::mark_joint(int slot) { mark_dirty(joints, dirty_joints, slot); }

// Undoes what rebuild_joint set up, and does nothing when no constraint was built. Bullet keeps a
// raw pointer to the constraint, so it must leave the world before it is freed.
void PhysicsWorld::Impl::detach_joint(int slot) {
    JointRec& j = joints[static_cast<std::size_t>(slot)];
    if (!j.constraint) return;
    if (j.in_world) world.removeConstraint(j.constraint.get());
    j.in_world = false;
    if (j.a >= 0) {
        for (int s : {j.a, j.b})
            if (s >= 0) std::erase(bodies[static_cast<std::size_t>(s)].joints, slot);
    }
    j.constraint.reset();
    j.a = j.b = -1;
}

// Each slot is popped before detach_joint, which erases from this same list, so the loop shrinks
// the list on every pass. Live joints are queued again and return at a later flush.
void PhysicsWorld::Impl::detach_joints_of(BodyRec& b) {
    while (!b.joints.empty()) {
        int s = b.joints.back();
        b.joints.pop_back();
        detach_joint(s);  // also drops it from the other body's list
        if (joints[static_cast<std::size_t>(s)].live) mark_joint(s);
    }
}

void PhysicsWorld::Impl::rebuild_joint(int slot) {
    JointRec& j = joints[static_cast<std::size_t>(slot)];
    j.dirty = false;
    detach_joint(slot);
    CharacterJoint* k = j.handle.get();
    Object* o = j.object.get();
    if (!k || !o) return;
    // The inputs are recorded before the early returns below. Otherwise check_joints would see a
    // joint that is waiting for its body as changed on each poll.
    j.connected = k->connected_body;
    j.anchor = k->anchor;
    j.axis = k->axis;
    j.swing = k->swing_limit;
    j.twist = k->twist_limit;
    int a = -1;
    for (const auto& c : o->components())
        if (auto* r = dynamic_cast<const Rigidbody*>(c.get()); r && r->in_physics_world()) {
            a = static_cast<int>(rec(*r) - bodies.data());
            break;
        }
    // A default handle pins the joint to the world (b stays -1). A handle that was set but no
    // longer resolves is a different case and builds nothing.
    int b = -1;
    if (Rigidbody* other = k->connected_body.get()) {
        if (!other->in_physics_world()) return;  // built when that body arrives
        b = static_cast<int>(rec(*other) - bodies.data());
    } else if (!(k->connected_body == Handle<Rigidbody>())) {
        return;  // the connected body is gone: nothing to hold on to
    }
    if (a < 0 || a == b) return;
    // Resting bodies are out of the dynamics world, so both groups are woken before in_world is
    // tested and the constraint added.
    wake_group(a);
    if (b >= 0) wake_group(b);
    BodyRec& ba = bodies[static_cast<std::size_t>(a)];
    if (!ba.in_world) return;
    btRigidBody* rb_b = nullptr;
    if (b >= 0) {
        BodyRec& bb = bodies[static_cast<std::size_t>(b)];
        if (!bb.in_world) return;
        rb_b = bb.body.get();
    }
    // Anchor and axis are given in the joint object's space. They go to world space first and from
    // there into each body's frame, so both frames coincide at the moment of building and swing
    // and twist are measured from that pose.
    btVector3 pivot = to_bt(o->transform().transform_point(k->anchor));
    btVector3 axis = to_bt(o->transform().rotation() * k->axis);
    btTransform world_frame = frame_along(pivot, axis);
    btRigidBody& rb_a = *ba.body;
    btTransform in_a = rb_a.getWorldTransform().inverse() * world_frame;
    // One usable limit is enough for a cone-twist; span frees the other. Swing 30 with twist 0
    // gives a cone of 0.52 radians and a twist of kFreeTwist. With neither, a plain point joint
    // does.
    bool limited = (k->swing_limit > 0 && std::isfinite(k->swing_limit)) || (k->twist_limit > 0 && std::isfinite(k->twist_limit));
    if (!limited) {
        if (rb_b) {
            btVector3 in_b = rb_b->getWorldTransform().inverse() * pivot;
            j.constraint = std::make_unique<btPoint2PointConstraint>(rb_a, *rb_b, in_a.getOrigin(), in_b);
        } else {
            j.constraint = std::make_unique<btPoint2PointConstraint>(rb_a, in_a.getOrigin());
        }
    } else {
        std::unique_ptr<btConeTwistConstraint> c;
        if (rb_b) c = std::make_unique<btConeTwistConstraint>(rb_a, *rb_b, in_a, rb_b->getWorldTransform().inverse() * world_frame);
        else c = std::make_unique<btConeTwistConstraint>(rb_a, in_a);
        btScalar swing = span(k->swing_limit, kFreeSwing);
        c->setLimit(swing, swing, span(k->twist_limit, kFreeTwist));
        j.constraint = std::move(c);
    }
    j.a = a;
    j.b = b;
    world.addConstraint(j.constraint.get(), true);  // jointed bodies never collide
    j.in_world = true;
    // Both bodies list the joint, so detach_joints_of finds it whichever of them is rebuilt or
    // removed.
    ba.joints.push_back(slot);
    if (b >= 0) bodies[static_cast<std::size_t>(b)].joints.push_back(slot);
    rb_a.activate(true);
    if (rb_b) rb_b->activate(true);
}

// Compares each joint with the inputs recorded at its last build and queues those that differ.
// `lost` covers a body slot that now belongs to another body although the component's own handle
// has not changed.
void PhysicsWorld::Impl::check_joints() {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        JointRec& j = joints[i];
        if (!j.live || j.dirty) continue;
        CharacterJoint* k = j.handle.get();
        if (!k) continue;
        bool lost = j.b >= 0 && !(bodies[static_cast<std::size_t>(j.b)].handle == k->connected_body);
        if (!(k->connected_body == j.connected) || lost || !(k->anchor == j.anchor) || !(k->axis == j.axis) ||
            k->swing_limit != j.swing || k->twist_limit != j.twist)
            mark_joint(static_cast<int>(i));
    }
}

void PhysicsWorld::Impl::flush_joints(bool bodies_rebuilt) {
    // A joint waiting for a body may find it among the ones just built.
    if (bodies_rebuilt)
        for (std::size_t i = 0; i < joints.size(); ++i)
            if (joints[i].live && !joints[i].constraint) mark_joint(static_cast<int>(i));
    flush_dirty(joints, dirty_joints, [this](int s) { rebuild_joint(s); });
}

}  // namespace vt
