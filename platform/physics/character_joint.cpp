/*
 * Registers the joint with its world's PhysicsWorld on enable and withdraws it on disable; no
 * constraint is built here, and the reflected fields are plain data.
 */
#include "platform/physics/character_joint.h"

#include "platform/engine/reflect.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vt {

void CharacterJoint::on_enable() { PhysicsWorld::of(world()).add_joint(*this); }
void CharacterJoint::on_disable() { PhysicsWorld::of(world()).remove_joint(*this); }

VT_COMPONENT(CharacterJoint) {
    VT_FIELD(connected_body);
    VT_FIELD(anchor);
    VT_FIELD(axis);
    VT_FIELD(swing_limit);
    VT_FIELD(twist_limit);
}

}  // namespace vt
