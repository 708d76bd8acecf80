#pragma once
// Drag-to-spin turntables for models in the menus: a horizontal drag ("Mouse X") spins
// the object about its own up axis, a press stops it, and after release it coasts
// toward 0.5 degrees per frame in the last direction. Steps are per frame.
//
// Spinner and PataBhuttaGolGol are the same behaviour under the two names scenes use.
#include "platform/engine/component.h"

class Turntable : public vt::Component {
public:
    float f_lastX = 0;    // the axis value remembered from the previous held frame, negated
    float f_difX = 0.5f;  // degrees per frame
    int i_direction = 1;  // 1 or -1

    void on_frame() override;
};

class Spinner : public Turntable {};
class PataBhuttaGolGol : public Turntable {};
