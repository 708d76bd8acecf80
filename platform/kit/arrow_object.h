#pragma once
// An arrow stuck in a body. When its body dies the game detaches it, makes its rigid
// body dynamic, its box collider solid and marks it falling; it then drops until it
// touches something, and rests.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vt {

class Rigidbody;
class BoxCollider;

class ArrowObject : public Component {
public:
    Handle<Rigidbody> rigidbody;      // the one on this object when empty
    Handle<BoxCollider> box_collider; // the one on this object when empty
    bool falling = false;

    Rigidbody* body() const;
    BoxCollider* collider() const;

    void on_create() override;
    void on_collision_begin(const Collision& c) override;
};

}  // namespace vt
