/*
 * Passes each press on to the onClick listeners, wherever on the button it landed.
 */
#include "platform/ui/button.h"

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Button) {
    VT_FIELD(dim_when_off);
    VT_BASE(Selectable);
    VT_FIELD(onClick);
}

void Button::on_press(std::optional<Vec2>, const GuiRect&) { onClick.invoke(); }

}  // namespace vt
