// Rigid bodies: building a Bullet body from a Rigidbody and its colliders, following
// kinematic objects, and writing dynamic poses back to their objects.
#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/portable_math.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

constexpr float kFixedDt = 0.02f;  // the engine's physics step

int depth_of(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* co = m_collisionObjects[i];
        if (co->isActive() && !co->isStaticOrKinematicObject()) updateSingleAabb(co);
    }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar time_step) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(time_step);
        body->predictIntegratedTransform(time_step, body->getInterpolationWorldTransform());
    }
}

float drag_to_damping(float drag) {
    if (!(drag > 0)) return 0;
    // Bullet scales velocity by (1 - d)^dt; we want 1 / (1 + drag * dt) per step.
    float d = 1.0f - portable::pow(1.0f + drag * kFixedDt, -1.0f / kFixedDt);
    return std::clamp(d, 0.0f, 1.0f);
}

void PhysicsWorld::Impl::rebuild_body(int slot) {
    BodyRec& b = bodies[static_cast<std::size_t>(slot)];
    b.dirty = false;
    Rigidbody* rb = b.handle.get();
    Object* o = b.object.get();
    if (!rb || !o) return;
    wake_group(slot);
    detach_joints_of(b);
    ++revision;
    if (b.in_world) {
        world.removeRigidBody(b.body.get());
        b.in_world = false;
    }
    btTransform pose = object_pose(*o);
    if (!finite_pose(pose)) pose.setIdentity();
    btTransform inv = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    std::uint32_t layers = 0;
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
        ColliderRec& c = colliders[static_cast<std::size_t>(b.colliders[i])];
        Object* co = c.object.get();
        c.child_index = static_cast<int>(i);
        c.child_pose = co ? inv * shape_pose(*co, c.built_shape.center) : btTransform::getIdentity();
        if (!finite_pose(c.child_pose)) c.child_pose.setIdentity();
        compound->addChildShape(c.child_pose, c.shape.get());
        layers |= 1u << c.layer;
    }
    bool was_kinematic = b.body && b.kinematic;
    b.direct = false;
    if (b.colliders.size() == 1) {
        ColliderRec& only = colliders[static_cast<std::size_t>(b.colliders[0])];
        if (only.object == b.object && only.built_shape.center == Vec3{}) {
            b.direct = true;
            only.child_pose.setIdentity();
        }
    }
    btCollisionShape* shape = b.direct ? colliders[static_cast<std::size_t>(b.colliders[0])].shape.get()
                                       : static_cast<btCollisionShape*>(compound.get());
    b.kinematic = rb->is_kinematic;
    b.mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
    b.gravity = rb->use_gravity;
    b.drag = rb->drag;
    b.angular_drag = rb->angular_drag;
    b.freeze_rotation = rb->freeze_rotation;
    b.sleep_speed = rb->sleep_speed;
    b.sleep_spin = rb->sleep_spin;
    b.depth = depth_of(*o);
    btScalar mass = b.kinematic ? 0 : b.mass;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic && compound->getNumChildShapes() > 0) shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(ci);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    body.updateInertiaTensor();
    body.setUserIndex(slot);
    body.setUserIndex2(static_cast<int>(BulletKind::Body));
    body.setUserIndex3(reacts(b));
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (b.gravity) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.gravity && !b.kinematic ? to_bt(gravity) : btVector3(0, 0, 0));
    body.setDamping(drag_to_damping(b.drag), drag_to_damping(b.angular_drag));
    body.setAngularFactor(b.freeze_rotation ? 0 : 1);
    body.setSleepingThresholds(std::max(0.0f, b.sleep_speed), std::max(0.0f, b.sleep_spin));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.written = pose;
    ++b.written_serial;
    b.synced_version = 0;
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (was_kinematic) {
            // The velocity Bullet derived from the followed poses is not the body's own:
            // a ragdoll going limp starts at rest, and its push comes as an impulse.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // Small fast things (thrown guns, arrows) would tunnel through thin walls in
        // one 0.02 s step; a swept sphere of their smallest size catches them.
        btScalar ccd = 0;
        if (b.compound->getNumChildShapes() > 0) {
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = mx - mn;
            ccd = ext[ext.minAxis()] * btScalar(0.4);
        }
        body.setCcdMotionThreshold(ccd);
        body.setCcdSweptSphereRadius(ccd);
    }
    b.layers = layers;
    add_to_world(body, layers, true);
    b.in_world = true;
    std::erase(dynamic_order, slot);
    if (!b.kinematic) {
        auto pos = std::upper_bound(dynamic_order.begin(), dynamic_order.end(), b.depth,
                                    [this](int d, int s) { return d < bodies[static_cast<std::size_t>(s)].depth; });
        dynamic_order.insert(pos, slot);
    }
}

void PhysicsWorld::Impl::sync_body_pose(BodyRec& b) {
    Object* o = b.owner;
    if (!o || !(b.in_world || b.resting)) return;
    // Unmoved since the last sync (a write-back moves the object too): Bullet has this
    // pose already, and a kinematic body keeps its pose until it is set.
    const std::uint64_t version = o->transform().world_version();
    if (version == b.synced_version) return;
    b.synced_version = version;
    btTransform t = object_pose(*o);
    if (!finite_pose(t)) return;
    if (b.kinematic) {
        // Bullet derives the kinematic velocity from the previous pose at the step.
        b.body->setWorldTransform(t);
        world.updateSingleAabb(b.body.get());
        b.written = t;
        ++b.written_serial;
        return;
    }
    if (near_pose(t, b.written)) return;
    wake_group(slot_of(b));
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->activate(true);
    b.written = t;
    ++b.written_serial;
}

void PhysicsWorld::Impl::write_back() {
    for (int s : dynamic_order) {
        BodyRec& b = bodies[static_cast<std::size_t>(s)];
        if (!b.in_world) continue;
        if (!b.body->isActive()) {
            if (b.body->getActivationState() == ISLAND_SLEEPING) sleepers.push_back(s);
            continue;
        }
        Object* o = b.owner;
        if (!o) continue;
        const btTransform& t = b.body->getWorldTransform();
        if (!finite_pose(t)) continue;
        Transform& tr = o->transform();
        tr.set_position(to_vt(t.getOrigin()));
        tr.set_rotation(to_vt(t.getRotation()));
        b.written = t;
        ++b.written_serial;
        // The pose the object has now came from Bullet: the next sync skips it unless
        // code moves it again. Reading it settles the cached pose, so such a move
        // changes the version.
        (void)tr.position();
        b.synced_version = tr.world_version();
    }
    // Triggers riding on dynamic bodies follow their objects now.
    for (auto& c : colliders) {
        if (!c.live || !c.standalone || c.body < 0) continue;
        if (!bodies[static_cast<std::size_t>(c.body)].kinematic) place_standalone(c, false);
    }
}

}  // namespace vt
