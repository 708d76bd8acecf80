#pragma once
// The root of a UI tree. A screen canvas covers the whole screen and scales its canvas
// units to pixels so that its reference resolution fits the screen. Canvases with a
// higher sort order are drawn over, and hit-tested before, lower ones.
#include "platform/engine/component.h"

namespace vt {

class Canvas : public Component {
public:
    int sort_order = 0;
    // The screen size the canvas was laid out for, in pixels.
    float reference_width = 1920;
    float reference_height = 1080;
    // A canvas placed in the 3D scene (enemy health billboards): never hit-tested and
    // left out of the screen draw list; the front end draws it at its transform.
    bool world_space = false;

    // Pixels per canvas unit: the largest scale at which the reference resolution fits
    // inside the screen (so nothing laid out for the reference is cut off), 1 when the
    // reference size is not positive.
    float scale_factor(float screen_width, float screen_height) const;
};

}  // namespace vt
