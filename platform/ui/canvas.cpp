#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Canvas) {
    VT_FIELD(sort_order);
    VT_FIELD(reference_width);
    VT_FIELD(reference_height);
    VT_FIELD(world_space);
}

float Canvas::scale_factor(float screen_width, float screen_height) const {
    if (!(reference_width > 0) || !(reference_height > 0)) return 1;
    return std::min(screen_width / reference_width, screen_height / reference_height);
}

}  // namespace vt
