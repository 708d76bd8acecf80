#pragma once
// The root of a UI tree. A screen canvas covers the whole screen and scales its canvas
// units to pixels so that its reference resolution fits the screen. Canvases with a
// higher sort order are drawn over, and hit-tested before, lower ones.
#include "platform/engine/component.h"
#include "platform/engine/gui.h"

namespace vt {

// The screen the UI is shown on, beyond its size: its density, and the insets that
// cut-outs and rounded corners take from each side. One per process (a phone has one
// screen); the window sets it at start-up, headless runs keep the defaults.
struct UiDisplay {
    float dpi = 160;
    float left = 0, top = 0, right = 0, bottom = 0;  // safe-area insets, pixels
    float pixels(float mm) const { return mm * dpi / 25.4f; }
    float mm(float pixels) const { return pixels * 25.4f / dpi; }
    // The part of a w x h screen that nothing cuts off.
    GuiRect safe_rect(float w, float h) const;
};
UiDisplay& ui_display();

class Canvas : public Component {
public:
    int sort_order = 0;
    // The screen size the canvas was laid out for, in pixels.
    float reference_width = 1920;
    float reference_height = 1080;
    // A canvas placed in the 3D scene (enemy health billboards): never hit-tested and
    // left out of the screen draw list; the front end draws it at its transform.
    bool world_space = false;
    // When above 0, canvas units are pixels of a screen of this density, so that the
    // canvas keeps its size in millimetres on every screen (touch controls); otherwise
    // the reference resolution is fitted to the screen.
    float reference_dpi = 0;

    // Pixels per canvas unit: the screen's density over reference_dpi when that is set;
    // else the largest scale at which the reference resolution fits inside the screen's
    // safe area (so nothing laid out for the reference is cut off), 1 when the reference
    // size is not positive.
    float scale_factor(float screen_width, float screen_height) const;
};

}  // namespace vt
