/*
 * Keeps a slider's value inside its range and reports changes. The setters pass new values through
 * constrain; set_value then reports only a real difference, to the scene event first and the code
 * listeners after it. Pointer presses and drags become a 0..1 position and take the same path.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Slider) {
    VT_BASE(Selectable);
    VT_FIELD(min_value);
    VT_FIELD(max_value);
    VT_FIELD(value);
    VT_FIELD(whole_numbers);
    VT_FIELD(onValueChanged);
    VT_OP(set_value);
    VT_OP(set_value_without_notify);
    VT_OP(set_min_value);
    VT_OP(set_max_value);
    VT_OP(set_normalized_value);
}

void Slider::on_create() { value = constrain(value); }

float Slider::constrain(float v) const {
    // A range given upside down in scene data still has a meaning: the values between.
    float lo = std::min(min_value, max_value);
    float hi = std::max(min_value, max_value);
    if (std::isnan(v)) v = lo;
    // std::clamp needs lo <= hi and would let a NaN through, hence the ordering and the test
    // before it.
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    return v;
}

void Slider::set_value(float v) {
    float nv = constrain(v);
    if (nv == value) return;
    value = nv;
    notify();
}

void Slider::set_value_without_notify(float v) { value = constrain(v); }

void Slider::set_min_value(float v) {
    min_value = v;
    set_value(value);
}

void Slider::set_max_value(float v) {
    max_value = v;
    set_value(value);
}

float Slider::normalized_value() const {
    float range = max_value - min_value;
    if (range == 0) return 0;
    return std::clamp((value - min_value) / range, 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) {
    if (std::isnan(t)) return;
    // A range given upside down works too: min 10, max 0 and t 0.25 give 7.5.
    set_value(min_value + std::clamp(t, 0.0f, 1.0f) * (max_value - min_value));
}

void Slider::notify() {
    onValueChanged.invoke();
    listeners_.notify(*this, value);
}

void Slider::on_press(std::optional<Vec2> at, const GuiRect& rect) {
    if (at) on_drag(*at, rect);
}

void Slider::on_drag(Vec2 at, const GuiRect& rect) {
    // Written as a negation so that a NaN width is turned away as well as zero, before the
    // division.
    if (!(rect.w > 0)) return;
    set_normalized_value((at.x - rect.x) / rect.w);
}

}  // namespace vt
