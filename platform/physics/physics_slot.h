#pragma once
// What a component the physics world tracks (a collider, a body, a joint) holds for it:
// its row in the world's table of that kind, -1 while it is not registered.
namespace vt {

class PhysicsSlot {
public:
    // Whether it currently takes part in physics (enabled, object active).
    bool in_physics_world() const { return slot_ >= 0; }

private:
    friend class PhysicsWorld;
    int slot_ = -1;
};

}  // namespace vt
