/*
 * Finds the arrow's rigid body and box collider when it is created, and ends its fall at the first
 * collision.
 */
#include "platform/kit/arrow_object.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vt {

Rigidbody* ArrowObject::body() const { return rigidbody.get(); }
BoxCollider* ArrowObject::collider() const { return box_collider.get(); }

void ArrowObject::on_create() {
    // Only empty handles are filled, so a reference set beforehand wins over the component on this
    // object.
    if (rigidbody.empty()) rigidbody = Handle<Rigidbody>(object().get_component<Rigidbody>());
    if (box_collider.empty()) box_collider = Handle<BoxCollider>(object().get_component<BoxCollider>());
}

void ArrowObject::on_collision_begin(const Collision&) {
    // Landed: it stays where it fell.
    falling = false;
}

VT_COMPONENT(ArrowObject) {
    VT_FIELD(rigidbody);
    VT_FIELD(box_collider);
    VT_FIELD(falling);
}

}  // namespace vt
