#include "platform/physics/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_physics_types() {
    VT_REGISTER(BoxCollider);
    VT_REGISTER(CapsuleCollider);
    VT_REGISTER(CharacterJoint);
    VT_REGISTER(Collider);
    VT_REGISTER(Rigidbody);
    VT_REGISTER(SphereCollider);
}

}  // namespace vt
