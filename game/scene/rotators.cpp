#include "game/scene/rotators.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"

VT_COMPONENT(RotatePickUp) { VT_FIELD(speed); }
VT_COMPONENT(RotateScript) {}
VT_COMPONENT(LookAtCam) { VT_FIELD(cameraToLookAt); }

namespace {
constexpr float kRotateScriptStep = 0.5f;  // degrees per frame
}

void RotatePickUp::on_frame() { transform().rotate({0, 0, -speed}); }

void RotateScript::on_frame() { transform().rotate({0, 0, kRotateScriptStep}); }

void LookAtCam::on_start() { cameraToLookAt = vt::Handle<vt::Camera>(vt::Camera::main(world())); }

void LookAtCam::on_frame() {
    vt::Camera* cam = cameraToLookAt.get();
    if (!cam) {
        cam = vt::Camera::main(world());
        cameraToLookAt = vt::Handle<vt::Camera>(cam);
    }
    if (!cam) return;
    const vt::Vec3 c = cam->transform().position();
    const vt::Vec3 o = transform().position();
    const vt::Vec3 flat_target{c.x, o.y, c.z};
    // Straight under the camera there is no direction to face; turning by 180 degrees
    // anyway would flip the object every frame.
    if ((flat_target - o).length_sq() < 1e-12f) return;
    transform().look_at(flat_target, {0, 1, 0});
    transform().rotate({0, 180, 0});
}
