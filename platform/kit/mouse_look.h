#pragma once
// First-person look: a horizontal and a vertical angle in degrees, driven by the
// "Mouse X" / "Mouse Y" axes times the player's sensitivity setting (handed over by the
// game through kit_hooks().settings), applied as the rotation
// of this component's object (the player's camera) relative to its parent, so that
// turning the player's root (a spawn point's facing) turns the view with it. Other
// code (aim assist) writes the angles directly; the next frame shows them.
#include "platform/engine/component.h"

namespace vt {

class MouseLook : public Component {
public:
    // Horizontal angle (yaw) in degrees about the parent's up axis; positive turns
    // right (toward +x when looking along +z). Not wrapped: it may grow past 360.
    float rotation_x = 0;
    // Vertical angle (pitch) in degrees; positive looks up. Kept in [min_y, max_y].
    float rotation_y = 0;
    float min_y = -60;
    float max_y = 60;
    // Degrees per unit of mouse axis; taken from the kit's settings (default 3) before
    // the first frame.
    float sensitivity = 3;
    // Axis directions: -1 inverts.
    float invert_x = 1;
    float invert_y = 1;

    static MouseLook* instance();

    // Sets both angles from the object's local rotation (a placed camera keeps its view).
    void take_angles_from_transform();
    // Writes the angles to the object's rotation now.
    void apply_rotation();

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;
};

}  // namespace vt
