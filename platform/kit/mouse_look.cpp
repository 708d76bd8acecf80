/*
 * Turns mouse movement into a yaw and a pitch angle and writes them as a local rotation every
 * frame. The angles start from the scene or the placed transform, the sensitivity from the kit
 * settings; from then on on_frame works from the fields and does not read the transform back.
 */
#include "platform/kit/mouse_look.h"

#include <algorithm>

#include "platform/engine/live_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/hooks.h"

namespace vt {

namespace {
Handle<MouseLook> g_look;

// Turns an angle such as 350 into -10, so that it can be clamped against limits like -60 and 60.
float signed_degrees(float d) { return d > 180 ? d - 360 : d; }
}  // namespace

MouseLook* MouseLook::instance() { return live_instance(g_look); }

void MouseLook::on_create() {
    g_look = handle<MouseLook>();
    // Angles left at 0 in the scene mean "look where the camera was placed".
    if (rotation_x == 0 && rotation_y == 0) take_angles_from_transform();
}

void MouseLook::on_destroy() {
    // Another instance may have registered itself since; only the current holder clears the
    // handle.
    if (g_look.get() == this) g_look = Handle<MouseLook>();
}

void MouseLook::on_start() {
    float s = kit_settings().look_sensitivity;
    // A stored value outside what a slider can give would spin or freeze the view.
    if (!(s > 0) || s > 100) {
        const float fallback = KitSettings{}.look_sensitivity;
        log_error("MouseLook at ", object().path(), ": sensitivity ", s, " is out of range; using ", fallback);
        s = fallback;
    }
    sensitivity = s;
}

void MouseLook::take_angles_from_transform() {
    Vec3 e = transform().local_euler();
    rotation_x = signed_degrees(e.y);
    // Euler x grows downward while rotation_y grows upward: an x of 350 becomes -10, then a pitch
    // of 10.
    rotation_y = std::clamp(-signed_degrees(e.x), min_y, max_y);
}

void MouseLook::apply_rotation() {
    rotation_y = std::clamp(rotation_y, min_y, max_y);
    transform().set_local_rotation(Quat::euler(-rotation_y, rotation_x, 0));
}

void MouseLook::on_frame() {
    // With time stopped the mouse is ignored, but angles written by other code are still applied
    // below.
    if (world().time_scale() > 0) {
        const Input& in = world().input();
        rotation_x += in.axis("Mouse X") * sensitivity * invert_x;
        rotation_y += in.axis("Mouse Y") * sensitivity * invert_y;
    }
    apply_rotation();
}

VT_COMPONENT(MouseLook) {
    VT_FIELD(rotation_x);
    VT_FIELD(rotation_y);
    VT_FIELD(min_y);
    VT_FIELD(max_y);
    VT_FIELD(sensitivity);
    VT_FIELD(invert_x);
    VT_FIELD(invert_y);
    VT_OP(apply_rotation);
}

}  // namespace vt
