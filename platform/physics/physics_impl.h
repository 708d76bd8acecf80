#pragma once
// Inside of the physics world; only the physics .cpp files include it. Bullet objects
// carry table slots (user indices), never component pointers: a slot's record holds
// generation-checked handles, so a destroyed component can never be reached through
// Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/slot_pool.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_world.h"

namespace vt {

// User index 2 of a Bullet collision object: what its user index is a slot of. A
// resting body's stand-in (BodyRec::rest) names the body's slot, like the body itself.
enum class BulletKind : int { Body = 1, Standalone = 2, Resting = 3 };
inline bool names_body(const btCollisionObject& co) {
    const int k = co.getUserIndex2();
    return k == static_cast<int>(BulletKind::Body) || k == static_cast<int>(BulletKind::Resting);
}
// User index 3 of a Bullet collision object: what makes a pair of it worth a narrow
// phase when neither side is dynamic (nothing is pushed then).
enum ReactBits : int { kReactTrigger = 1, kReactListener = 2 };

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_vt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// What a query skips, resolved from a QueryFilter.
struct QueryRules {
    std::uint32_t mask = ~0u;
    bool hit_triggers = true;
    const Object* ignore_root = nullptr;
    int as_collider = -1;  // also skip what this collider does not collide with
};

struct ColliderRec {
    Handle<Collider> handle;
    Handle<Object> object;
    // The same two for the per-step walks, which read every record: valid while live,
    // since a collider leaves the table in its on_disable, before it or its object goes.
    Collider* component = nullptr;
    Object* owner = nullptr;
    std::uint32_t serial = 0;  // unique per registration: keys contact pairs
    bool live = false;
    // Inputs the Bullet state was built from; a difference means rebuild.
    ColliderShape built_shape;
    Vec3 built_scale{1, 1, 1};
    bool built_trigger = false;
    int layer = 0;
    const Object* parent_seen = nullptr;  // compared only, never dereferenced
    bool has_ignores = false;
    std::unique_ptr<btCollisionShape> shape;  // user index: this slot
    int body = -1;         // owning body slot; -1 static
    int child_index = -1;  // in the body's compound, solid colliders only
    btTransform child_pose = btTransform::getIdentity();
    // Static colliders and every trigger are objects of their own.
    std::unique_ptr<btCollisionObject> standalone;
    // The object's Transform::world_version when the standalone was last placed, and
    // when the compound child pose was last compared (with the body's written_serial
    // then): equal values mean the pose is what it was, so the sync skips it.
    std::uint64_t placed_version = 0;
    std::uint64_t child_version = 0;
    std::uint32_t child_written = 0;
    std::uint64_t child_local = 0;  // the object's Transform::local_version then
    bool dirty = false;  // queued in dirty_colliders
    bool is_standalone() const { return built_trigger || body < 0; }
};

struct BodyRec {
    Handle<Rigidbody> handle;
    Handle<Object> object;
    Rigidbody* component = nullptr;  // as in ColliderRec: valid while live
    Object* owner = nullptr;
    bool live = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    // One collider at the body's origin: Bullet gets that shape itself, which spares the
    // compound algorithms on every pair.
    bool direct = false;
    std::vector<int> colliders;  // solid colliders, in child order
    std::vector<int> triggers;   // trigger colliders riding on it
    std::vector<int> joints;     // joints whose constraint holds this body
    bool kinematic = false;
    float mass = 1;
    bool gravity = true;
    float drag = 0, angular_drag = 0;
    bool freeze_rotation = false;
    float sleep_speed = 0.8f, sleep_spin = 1.0f;
    int depth = 0;
    btTransform written = btTransform::getIdentity();  // last pose set on or read from Bullet
    std::uint32_t written_serial = 0;  // counts changes of `written`
    std::uint64_t synced_version = 0;  // the object's world_version at the last pose sync
    std::uint32_t layers = 0;  // its colliders' layers: the proxy's group
    bool in_world = false;     // in the dynamics world
    bool dirty = false;        // queued in dirty_bodies
    // Its jointed group sleeps: the body and its joints are out of the dynamics world,
    // and `rest`, a static object of the same shape and pose, stands in for it in the
    // shared broadphase (rays, sweeps, overlaps, things landing on it).
    bool resting = false;
    bool wake_queued = false;  // in wake_queue
    std::unique_ptr<btCollisionObject> rest;
};

struct JointRec {
    Handle<CharacterJoint> handle;
    Handle<Object> object;
    CharacterJoint* component = nullptr;  // as in ColliderRec: valid while live
    bool live = false;
    bool dirty = false;  // queued in dirty_joints
    std::unique_ptr<btTypedConstraint> constraint;
    bool in_world = false;  // the constraint is in the dynamics world (not while its bodies rest)
    int a = -1, b = -1;  // body slots the constraint holds; b -1: pinned to the world
    // Inputs it was built from.
    Handle<Rigidbody> connected;
    Vec3 anchor{}, axis{};
    float swing = 0, twist = 0;
};

struct IgnorePair {
    std::uint64_t a = 0, b = 0;  // packed handle ids, a < b
    Handle<Collider> ha, hb;
};

struct ContactPair {
    std::uint64_t key = 0;
    int a = -1, b = -1;  // collider slots
    Vec3 point{}, normal{};  // normal from b toward a
    std::uint32_t order = 0;  // position in the step's gathering: the first point of a pair wins
};

// Bullet's world with its per-step walks over every object narrowed to what can change:
// a sleeping body keeps its predicted pose and its broadphase box; a kinematic body or
// a static collider gets a new box only when it is placed anew (sync_body_pose,
// place_standalone), so an unmoved limb keeps its box.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

protected:
    void predictUnconstraintMotion(btScalar time_step) override;
};

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorld::Impl& im) : im_(im) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    int body_of(const btCollisionObject* o) const;  // the body slot, -1 for a static collider
    bool all_ignored(const btCollisionObject* a, const btCollisionObject* b) const;
    PhysicsWorld::Impl& im_;
};

// A fresh, live record of component `c` in `pool`; the caller gives `c` the slot.
template <class Rec, class C>
int open_record(SlotPool<Rec>& pool, C& c) {
    const int slot = static_cast<int>(pool.acquire());
    Rec& r = pool[static_cast<std::size_t>(slot)];
    r = Rec{};
    r.handle = c.template handle<C>();
    r.object = c.object().handle();
    r.live = true;
    return slot;
}

// Rebuilds each live record queued in `queue` (a rebuild may queue more), then empties
// it; a record that ended while queued is only unmarked. The number rebuilt.
template <class Rec, class Rebuild>
int flush_dirty(SlotPool<Rec>& pool, std::vector<int>& queue, Rebuild&& rebuild) {
    int rebuilt = 0;
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const int s = queue[k];
        Rec& r = pool[static_cast<std::size_t>(s)];
        if (r.live && r.dirty) {
            rebuild(s);
            ++rebuilt;
        } else {
            r.dirty = false;
        }
    }
    queue.clear();
    return rebuilt;
}

// Queues record `slot` of `pool` in `queue` for the next flush, once.
template <class Rec>
void mark_dirty(SlotPool<Rec>& pool, std::vector<int>& queue, int slot) {
    Rec& r = pool[static_cast<std::size_t>(slot)];
    if (r.dirty) return;
    r.dirty = true;
    queue.push_back(slot);
}

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet, in construction order.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Holds the stand-ins of resting bodies: never stepped, so a body at rest costs the
    // step nothing; its broadphase is the dynamics world's, so everything meets them.
    btCollisionWorld rest_world{&dispatcher, &broadphase, &config};
    OverlapFilter filter{*this};

    SlotPool<ColliderRec> colliders;
    SlotPool<BodyRec> bodies;
    std::vector<int> dynamic_order;  // dynamic body slots, parents before children
    SlotPool<JointRec> joints;
    std::vector<int> dirty_joints;
    std::vector<IgnorePair> ignores;  // sorted by (a, b)
    std::uint32_t collide_masks[32];
    std::uint32_t next_serial = 1;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes still in a stale compound
    std::vector<int> dirty_colliders;
    std::vector<int> dirty_bodies;
    bool membership_dirty = false;
    bool ignores_need_purge = false;  // a collider with ignore rules left
    bool poses_stale = true;
    // Field changes (shapes, body settings, joints, parents) are looked for once a frame
    // and at each step: between a step and the frame's next query only contact hooks run,
    // so a query after a step without contact events needs the poses alone.
    bool fields_stale = true;
    std::uint64_t scale_epoch_seen = 0;  // Transform::scale_epoch() at the last poll
    // Counts changes of what a query can meet other than motion: Bullet objects added,
    // removed or rebuilt, pair rules. Motion is seen in the objects' poses.
    std::uint64_t revision = 0;

    // `touching`: pairs re-read from Bullet each step; `held`: pairs whose sides both
    // rest or stand still (a resting body, a static collider), kept as they are until
    // one side wakes. Both sorted by key.
    std::vector<ContactPair> touching, held, scratch_pairs, resting_pairs;
    bool held_stale = false;  // a collider left: drop its held pairs at the next step
    struct Event {
        Handle<Collider> a, b;
        Handle<Object> a_body, b_body;  // rigidbody objects other than the colliders' own
        Vec3 point, normal;             // normal from b toward a
    };
    std::vector<Event> events, dispatching;

    // --- physics_sync.cpp, physics_bodies.cpp
    void flush();
    void sync_all();    // poll_fields, then sync_poses
    void poll_fields();  // queues what changed for the next flush
    void sync_poses();   // flushes, then gives Bullet the poses of what moved
    void mark_collider(int slot);
    void mark_body(int slot);
    int owner_body(const Object& o) const;
    void rebuild_collider(int slot);
    void rebuild_body(int slot);
    void place_standalone(ColliderRec& c, bool wake);
    void sync_body_pose(BodyRec& b);
    void write_back();
    void remove_standalone(ColliderRec& c);
    void remove_body_object(BodyRec& b);
    void wake_around(const btCollisionObject& co);
    std::uint32_t mask_of_layers(std::uint32_t layers) const;
    void add_to_world(btCollisionObject& co, std::uint32_t layers, bool rigid);
    // ReactBits of a standalone collider, and of a body: a trigger, or a component on an
    // object its contacts are told to that overrides on_collision_begin.
    int reacts(const ColliderRec& c) const;
    int reacts(const BodyRec& b) const;
    void listener_added(const Object& o);

    // --- physics_rest.cpp: jointed groups of sleeping bodies leave the dynamics world
    // and come back when touched, pushed, moved or changed.
    std::vector<int> wake_queue;      // body slots whose groups wake at the next drain
    std::vector<int> sleepers;        // body slots found asleep by write_back
    std::vector<int> group_scratch;
    std::vector<ContactPair> pair_scratch;
    bool laying_down = false;  // a group's stand-ins entering the broadphase wake nothing
    int slot_of(const BodyRec& b) const { return static_cast<int>(&b - bodies.data()); }
    // The bodies joined to `slot` through joints, itself first.
    void gather_group(int slot, std::vector<int>& out) const;
    void rest_sleepers();  // after a step: groups found asleep lie down
    void rest_group(const std::vector<int>& members);
    void wake_group(int slot);  // and what that wakes in turn
    void request_wake(int slot);
    void drain_wakes();
    // A broadphase pair of a stand-in with `other` forms: a body that would push it wakes it.
    bool would_push(const btCollisionObject& other) const;
    bool stands_still(int collider_slot) const;  // a static collider, or one of a resting body
    // Moves the pairs `pred` picks from one sorted list into another.
    template <class Pred>
    void move_pairs(std::vector<ContactPair>& from, std::vector<ContactPair>& to, Pred pred);

    // --- physics_joints.cpp
    void mark_joint(int slot);
    void detach_joint(int slot);
    void detach_joints_of(BodyRec& b);
    void rebuild_joint(int slot);
    void check_joints();  // field changes
    void flush_joints(bool bodies_rebuilt);

    // --- physics_world.cpp
    void prepare_query();
    ColliderRec* rec(const Collider& c);
    BodyRec* rec(const Rigidbody& b);
    bool ignored(int slot_a, int slot_b) const;
    bool layers_collide(int layer_a, int layer_b) const;
    void refresh_ignores(ColliderRec& c) const;
    void refresh_proxies(int slot);

    // --- physics_contacts.cpp
    void collect_contacts();
    // The collider's Bullet object is in the world and asleep (or static): its pairs
    // were not looked at this step.
    bool resting(int slot) const;
    bool single_collider(const btCollisionObject* co) const;  // a standalone, or a body of one collider
    void dispatch_events();

    // --- shared lookups
    // The collider slot a Bullet hit names: a standalone object, or a compound child.
    int collider_of(const btCollisionObject* co, int child_index) const;
    int collider_of_shape(const btCollisionShape* s) const;
    const Object* root_of(const btCollisionObject* co) const;  // nullptr when unknown
    bool accepts(int slot, const QueryRules& r) const;
    bool contains_point(int slot, const btVector3& p) const;
    void fill_hit(int slot, const btVector3& point, const btVector3& normal, float distance, RaycastHit& out) const;
    btTransform collider_pose(int slot) const;  // where Bullet has the collider now

    // --- physics_queries.cpp
    struct SweepHit {
        int slot = -1;
        float fraction = 1;
        btVector3 point{0, 0, 0}, normal{0, 0, 0};
    };
    // Ray or shape sweep limited to what the scene can hold; false when nothing can be hit.
    bool cast_length(const btVector3& from, float max_distance, float& length);
    bool sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const QueryRules& rules,
               SweepHit& out);
    struct Penetration {
        int slot = -1;
        btVector3 normal{0, 0, 0};  // pushes the probe out
        float depth = 0;
    };
    // What overlaps `probe` (placed, not in the world).
    void overlaps(btCollisionObject& probe, const QueryRules& rules, std::vector<Penetration>& out);
    std::vector<Penetration> scratch_pen;
    std::vector<Penetration> scratch_inside;  // a sweep's start-inside check; never nested
    std::vector<SweepHit> scratch_hits;
};

// Set while Bullet runs collision detection, for the compound child filter callback,
// which Bullet offers only as a global.
extern PhysicsWorld::Impl* g_detecting;

// Capsule-box pairs get contacts from capsule_box.cpp instead of Bullet's convex test.
void use_capsule_box_contacts(btCollisionDispatcher& dispatcher);

std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& s, const Vec3& scale);
// Inline: the field poll compares every collider's shape each sync.
inline bool same_shape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius && a.height == b.height;
}
// Equal up to the round-off of a pose stored in a parent's frame and read back.
bool near_pose(const btTransform& a, const btTransform& b);
bool finite_pose(const btTransform& t);
btTransform object_pose(const Object& o);
// World pose of a collider's shape: its object's rotation at the scaled centre.
btTransform shape_pose(const Object& o, const Vec3& center);
// Drag per second as Bullet damping for the engine's fixed step.
float drag_to_damping(float drag);

}  // namespace vt
