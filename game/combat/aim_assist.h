#pragma once
// Eases the view sideways toward an enemy under the crosshair. Every frame a ray goes
// straight ahead from the camera against the aim-assist layers; when it hits an enemy's
// aim-assist collider, the hit's lateral offset from the collider's centre line turns
// the kit's mouse look by one fixed step (degrees per frame, not per second), whether
// or not the player touches the screen. Offsets within +-0.05 leave the view alone.
//
// The offset compares the hit point in the collider object's own frame (its scale
// counts) with that object's position in its parent's frame: scene data should keep
// the collider at its parent's origin line, oriented so that its local x points to the
// player's right, for a correction to turn the view toward it.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

class AimAssist : public vt::Component {
public:
    vt::Handle<vt::Object> Cam;  // replaced by the main camera's object before the first frame
    int layerMask = 0;           // layers holding aim-assist colliders
    float aimSpeed = 0.35f;      // degrees per frame
    // Names a vertical assistance; the look's vertical angle is never changed.
    bool Use_Y = false;
    vt::Vec3 target;             // the last hit point, in the hit object's local frame
    vt::Vec3 origin;             // the last hit object's position in its parent's frame
    vt::Handle<vt::Object> col;  // the object of the last collider hit

    // Offsets at or beyond this (world units of the collider's frame) correct the view.
    static constexpr float kDeadBand = 0.05f;

    void on_start() override;
    void on_frame() override;
};
