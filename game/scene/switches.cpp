#include "game/scene/switches.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"

VT_COMPONENT(GameObjectOff) { VT_FIELD(Time); }
VT_COMPONENT(disableobject) { VT_OP(_le); }
VT_COMPONENT(ParentNull) {}
VT_COMPONENT(DrawGizmo) { VT_FIELD(col); }

void GameObjectOff::on_enable() { start_routine(SwitchOff(Time)); }

vt::Routine GameObjectOff::SwitchOff(float seconds) {
    co_await vt::wait_seconds(seconds);
    object().set_active(false);
}

void disableobject::_le() { object().set_active(false); }

void ParentNull::on_start() {
    // Re-parenting keeps the world position and rotation but not the scale inherited
    // from the old parents, so that is carried over by hand.
    const vt::Vec3 world_scale = transform().lossy_scale();
    object().set_parent(nullptr, true);
    transform().set_local_scale(world_scale);
}
