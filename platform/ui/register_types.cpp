#include "platform/ui/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_ui_types() {
    VT_REGISTER(Button);
    VT_REGISTER(Canvas);
    VT_REGISTER(Image);
    VT_REGISTER(RectTransform);
    VT_REGISTER(Selectable);
    VT_REGISTER(Slider);
    VT_REGISTER(Text);
    VT_REGISTER(Toggle);
}

}  // namespace vt
