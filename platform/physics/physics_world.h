#pragma once
// The physics world of one vt::World: a Bullet world that mirrors the enabled colliders
// and rigid bodies of active objects, steps with the engine's fixed physics steps (so
// nothing moves while the time scale is 0), and reports contacts that begin.
//
// Creation: PhysicsWorld::of(world) makes it on first use as a service of that world
// (World::service), which owns it, runs it in its frames and destroys it after the
// objects. Colliders and rigid bodies call it when they are enabled, so a scene with
// physics components needs nothing else; queries before any collider exist find nothing.
//
// Each physics step: colliders and bodies are brought up to date with their objects and
// fields, Bullet steps once by the fixed dt (no sub-steps: the same inputs give the
// same results), dynamic bodies write their poses back, then every collider pair whose
// contact began in this step (it was not touching at the previous step) gets
// on_collision_begin on every active and enabled component of both colliders' objects,
// and of each side's rigidbody object when that is another object. Collision::other is
// the other collider's object; Collision::normal points from the other collider toward
// the receiver. A pair is reported once until it separates. Triggers report like solid
// colliders. Pairs without a dynamic side never collide nor report when both sides
// are static or share a root object (an animated rig touching itself or its own
// triggers). Kinematic pairs of different roots, and kinematic bodies meeting static
// colliders, triggers among them, report when one side has a listener (a component
// whose class overrides on_collision_begin, on an object the pair's contacts are told
// to); without one they are not even tested, since nobody would hear of them. A listener
// attached while such a pair already touches hears its begin at the next step.
//
// Disabling a collider or body, deactivating or destroying its object removes it from
// the Bullet world at once (destruction: at the end of the frame); enabling adds it
// back. Bullet objects refer to table slots, never to components.
#include <memory>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"

namespace vt {

class CharacterJoint;

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of `w`, made on first use.
    static PhysicsWorld& of(World& w);

    Vec3 gravity() const;
    void set_gravity(const Vec3& g);  // default (0, -9.81, 0)

    // --- queries (layer masks, filters and what they see: physics.h)
    // A ray from `origin` along `direction` (need not be unit; zero finds nothing), at
    // most `max_distance` units (kInfinity: no limit). A collider that contains the
    // origin is not hit. False and `out` untouched when nothing is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask, RaycastHit& out,
                 const QueryFilter& filter = {});
    // Every collider along the ray, nearest first, at most one hit per collider. `out`
    // is cleared first (its storage is reused). Returns the count.
    int raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask,
                    std::vector<RaycastHit>& out, const QueryFilter& filter = {});
    // A sphere of `radius` swept from `origin` along `direction`. Colliders the sphere
    // already overlaps at the origin are not hit. hit.point is the contact point.
    bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, int layer_mask,
                     RaycastHit& out, const QueryFilter& filter = {});
    // A capsule given by the centres of its two cap spheres and its radius, swept along
    // `direction`. Colliders it already overlaps at the start are not hit. For a
    // CapsuleCollider, CapsuleCollider::world_segment gives the three values.
    bool capsule_cast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, float max_distance,
                      int layer_mask, RaycastHit& out, const QueryFilter& filter = {});
    // Colliders overlapping the sphere, in no particular order but the same for the same
    // scene. `out` is cleared first. Returns the count.
    int overlap_sphere(const Vec3& center, float radius, int layer_mask, std::vector<Handle<Collider>>& out,
                       const QueryFilter& filter = {});

    // --- pair rules (the collider pair's: physics.h)
    void ignore_collision(const Collider& a, const Collider& b, bool ignore = true);
    bool collision_ignored(const Collider& a, const Collider& b) const;
    // Layers whose colliders never collide nor report contacts with each other (a layer
    // with itself too). Kept across scene loads; all pairs collide at first.
    void ignore_layer_collision(int layer_a, int layer_b, bool ignore = true);
    bool layer_collision_ignored(int layer_a, int layer_b) const;

    // Brings every collider and body up to date with its object now.
    void sync_transforms();
    // Bullet collision objects in the world (bodies, static colliders, triggers): for
    // tests and tools.
    int collision_object_count();
    // Contact pairs touching after the last step.
    int touching_pair_count() const;

    // --- WorldSystem
    void frame_begin(double real_dt) override;
    void physics_step(double dt) override;
    void scene_unloading() override;
    void contact_listener_added(Object& o) override;

    // --- used by the components; not for game code
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    Rigidbody* attached_body(const Collider& c);
    void add_joint(CharacterJoint& j);
    void remove_joint(CharacterJoint& j);
    void body_add_impulse(Rigidbody& b, const Vec3& impulse, const Vec3* world_point);
    void body_add_force(Rigidbody& b, const Vec3& force);
    Vec3 body_velocity(const Rigidbody& b, bool angular);
    void body_set_velocity(Rigidbody& b, const Vec3& v, bool angular);
    bool body_sleeping(const Rigidbody& b);
    void body_set_sleeping(Rigidbody& b, bool sleeping);
    void body_changed(Rigidbody& b);
    // Moves a collider's Bullet object to where its object stands now.
    void collider_moved(Collider& c);

    struct Impl;
    Impl& impl() { return *impl_; }  // the physics module's own files

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
