#pragma once
// An enemy's health billboard: a frame, a health bar whose width follows the enemy's
// hit points, and a trailing bar that shrinks toward it after a hit. Hidden until a
// hit; then shown at full colour for half of decayDuration, faded out over the other
// half and hidden. It turns with the camera (parallel to the screen), not toward it.
//
// Widths are the bars' RectTransform widths in canvas units; heights never change.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {
class Camera;
class Image;
class RectTransform;
}  // namespace vt

class HealthBillboardManager : public vt::Component {
public:
    float decayDuration = 2;            // scaled seconds shown after the last hit
    vt::Handle<vt::Camera> m_Camera;    // the main camera, taken before the first frame
    vt::Handle<vt::Image> hud;          // the frame
    vt::Handle<vt::Image> bar;          // the health bar
    vt::Handle<vt::Image> followbar;    // the trailing bar
    float decayTimer = 0;               // scaled seconds since the last SetVisible
    vt::Color originalColor;            // full colour of the frame and the health bar
    vt::Color orginalColorFollow;       // full colour of the trailing bar
    vt::Color noAlphaColor;             // originalColor with alpha 0: the fade's end
    float totalHealth = 100;            // hit points of a full bar; set by the enemy
    vt::Handle<vt::RectTransform> healthBar;
    vt::Handle<vt::RectTransform> FollowhealthBar;
    float originalBarScale = 0;         // width of a full health bar
    float x_valueof_Follow = 0;         // the trailing bar's last width
    float SmoothSpeed = 0.5f;           // canvas units per scaled second

    // Shows the billboard at full colour and restarts its display time.
    void SetVisible();
    // Health bar width := originalBarScale x health / totalHealth.
    void UpdateHealthBar(float health);

    void on_start() override;
    void on_after_frame() override;
    void on_physics_step() override;

private:
    void set_colours(const vt::Color& frame_and_bar, const vt::Color& follow);
};
