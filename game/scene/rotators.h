#pragma once
// Rotators. Their steps are per frame, not per second: their speed follows the frame rate.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vt {
class Camera;
}

// Turns about its own z axis by -speed degrees every frame (pickups on display).
class RotatePickUp : public vt::Component {
public:
    float speed = 0.5f;  // degrees per frame

    void on_frame() override;
};

// Turns about its own z axis by 0.5 degrees every frame.
class RotateScript : public vt::Component {
public:
    void on_frame() override;
};

// Turns about the vertical only, so that its forward axis points away from the camera
// (a flat sprite whose front faces +z then shows its front to the camera).
class LookAtCam : public vt::Component {
public:
    vt::Handle<vt::Camera> cameraToLookAt;  // replaced by the main camera before the first frame

    void on_start() override;
    void on_frame() override;
};
