#pragma once
// A world with physics on the manual clock (60 frames per second, physics steps of
// 0.02 s), helpers that build collider objects, and a component that records the
// contacts its object is told about.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "tests/support/world_fixture.h"

namespace vt::test {

class ContactLog : public Component {
public:
    std::vector<Collision> begins;
    void on_collision_begin(const Collision& c) override { begins.push_back(c); }
    int count_with(const Object* other) const {
        int n = 0;
        for (const auto& c : begins)
            if (c.other.get() == other) ++n;
        return n;
    }
};

class PhysicsTest : public WorldTest {
protected:
    PhysicsTest() : WorldTest(fixtures("physics")) {}

    PhysicsWorld& physics() { return PhysicsWorld::of(world()); }

    Object* object_at(const std::string& name, const Vec3& pos, int layer = 0, Object* parent = nullptr) {
        Object* o = world().create_object(name, parent);
        o->set_layer(layer);
        o->transform().set_position(pos);
        return o;
    }
    Object* box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
        Object* o = object_at(name, pos, layer);
        o->add_component<BoxCollider>()->size = size;
        return o;
    }
    Object* sphere(const std::string& name, const Vec3& pos, float radius, int layer = 0) {
        Object* o = object_at(name, pos, layer);
        o->add_component<SphereCollider>()->radius = radius;
        return o;
    }
    Rigidbody* body(Object* o, float mass = 1, bool kinematic = false) {
        auto* rb = o->add_component<Rigidbody>();
        rb->mass = mass;
        rb->is_kinematic = kinematic;
        return rb;
    }
    // A floor whose top face is at y = 0.
    Object* floor_box(int layer = 0) { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}, layer); }
    ContactLog* log_on(Object* o) { return o->add_component<ContactLog>(); }

    bool ray_down(const Vec3& from, RaycastHit& hit, int mask = kAllLayers) {
        return physics().raycast(from, {0, -1, 0}, kInfinity, mask, hit);
    }
};

}  // namespace vt::test
