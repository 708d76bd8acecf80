/*
 * Validates and stores display, resolution and quality settings. A refused value is logged and
 * leaves the earlier state as it was; applying accepted values is left to whoever reads them.
 */
#include "platform/device/screen.h"

#include "platform/engine/log.h"

namespace vt {

const std::vector<std::string>& Screen::quality_names() {
    static const std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return names;
}

void Screen::set_display(int width, int height) {
    if (width < 1 || height < 1) {
        log_error("Screen: display size ", width, " x ", height, " refused");
        return;
    }
    display_ = {width, height};
    // This replaces any resolution set earlier, so a custom one has to be set after the display;
    // fullscreen_ is not touched.
    resolution_ = display_;
}

void Screen::set_resolution(int width, int height, bool fullscreen) {
    if (width < 1 || height < 1) {
        log_error("Screen: resolution ", width, " x ", height, " refused");
        return;
    }
    resolution_ = {width, height};
    fullscreen_ = fullscreen;
}

bool Screen::set_quality_level(int index, bool apply_expensive_changes) {
    const int count = static_cast<int>(quality_names().size());
    // Six names allow 0 to 5, so 6 is refused, and the expensive flag then keeps its old value as
    // well.
    if (index < 0 || index >= count) {
        log_error("Screen: quality level index ", index, " out of range 0..", count - 1, "; keeping ", quality_);
        return false;
    }
    quality_ = index;
    quality_expensive_ = apply_expensive_changes;
    return true;
}

}  // namespace vt
