#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Canvas) {
    VT_FIELD(sort_order);
    VT_FIELD(reference_width);
    VT_FIELD(reference_height);
    VT_FIELD(world_space);
    VT_FIELD(reference_dpi);
}

UiDisplay& ui_display() {
    static UiDisplay d;
    return d;
}

GuiRect UiDisplay::safe_rect(float w, float h) const {
    const float l = std::clamp(left, 0.0f, w), t = std::clamp(top, 0.0f, h);
    return {l, t, std::max(0.0f, w - l - std::max(0.0f, right)), std::max(0.0f, h - t - std::max(0.0f, bottom))};
}

float Canvas::scale_factor(float screen_width, float screen_height) const {
    if (reference_dpi > 0 && ui_display().dpi > 0) return ui_display().dpi / reference_dpi;
    if (!(reference_width > 0) || !(reference_height > 0)) return 1;
    // Fitted to the part of the screen nothing cuts off, so that what is laid out for the
    // reference never runs under a cut-out.
    GuiRect safe = ui_display().safe_rect(screen_width, screen_height);
    if (!(safe.w > 0) || !(safe.h > 0)) safe = {0, 0, screen_width, screen_height};
    return std::min(safe.w / reference_width, safe.h / reference_height);
}

}  // namespace vt
