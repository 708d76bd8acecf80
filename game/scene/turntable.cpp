/*
 * Turns an object by pointer drag and lets it coast afterwards. The press frame zeroes the speed,
 * held frames set speed and direction from the axis, and the remaining frames ease the speed
 * toward the coasting value in the last direction.
 */
#include "game/scene/turntable.h"

#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

VT_COMPONENT(Turntable) {
    VT_FIELD(f_lastX);
    VT_FIELD(f_difX);
    VT_FIELD(i_direction);
}
VT_COMPONENT(Spinner) { VT_BASE(Turntable); }
VT_COMPONENT(PataBhuttaGolGol) { VT_BASE(Turntable); }

namespace {
constexpr float kCoastSpeed = 0.5f;  // degrees per frame the coasting settles near
constexpr float kCoastStep = 0.05f;  // change of the coasting speed per frame
}  // namespace

void Turntable::on_frame() {
    const vt::Input& in = world().input();
    if (in.pointer_down()) {
        f_difX = 0;
        return;
    }
    if (in.pointer_held()) {
        const float a = in.axis("Mouse X");
        // f_lastX holds the negated previous value, so this is the size of the sum of two frames:
        // 0.3 then 0.4 turns 0.7 degrees.
        f_difX = std::fabs(f_lastX - a);
        if (f_lastX < a) {
            i_direction = -1;
            transform().rotate({0, -f_difX, 0});
        }
        if (f_lastX > a) {
            i_direction = 1;
            transform().rotate({0, f_difX, 0});
        }
        f_lastX = -a;
        return;
    }
    if (f_difX > kCoastSpeed) f_difX -= kCoastStep;
    // A step down past 0.5 is undone in the same frame: 0.52 falls to 0.47 and returns to 0.52.
    if (f_difX < kCoastSpeed) f_difX += kCoastStep;
    transform().rotate({0, f_difX * static_cast<float>(i_direction), 0});
}
