/*
 * Turns the view sideways while a ray from the camera hits a collider on the chosen layers.
 * on_start picks the camera; each frame then casts the ray, records the hit in col, target and
 * origin, and steps the mouse look by the sign of their x difference. A miss leaves the last
 * recorded hit in place.
 */
#include "game/combat/aim_assist.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"
#include "platform/kit/mouse_look.h"
#include "platform/physics/physics_world.h"

VT_COMPONENT(AimAssist) {
    VT_FIELD(Cam);
    VT_FIELD(layerMask);
    VT_FIELD(aimSpeed);
    VT_FIELD(Use_Y);
    VT_FIELD(target);
    VT_FIELD(origin);
    VT_FIELD(col);
}

void AimAssist::on_start() {
    if (vt::Camera* main = vt::Camera::main(world())) Cam = main->object().handle();
}

void AimAssist::on_frame() {
    vt::Object* cam = Cam.get();
    if (!cam) return;
    vt::RaycastHit hit;
    if (!vt::PhysicsWorld::of(world()).raycast(cam->transform().position(), cam->transform().forward(), vt::kInfinity, layerMask, hit)) return;
    vt::Object* hit_object = hit.object.get();
    if (!hit_object) return;
    col = hit.object;
    target = hit_object->transform().inverse_transform_point(hit.point);
    origin = hit_object->transform().local_position();
    // Use_Y would compare hit.point.y with origin.y here; either way nothing changes,
    // so the vertical angle is left to the player.
    vt::MouseLook* look = vt::MouseLook::instance();
    if (!look) return;
    const float d = target.x - origin.x;
    // With aimSpeed 0.35, a d of 0.2 and a d of 2 both lower rotation_x by 0.35: the step does not
    // grow with the offset.
    if (d >= kDeadBand) look->rotation_x -= aimSpeed;
    else if (d <= -kDeadBand) look->rotation_x += aimSpeed;
}
