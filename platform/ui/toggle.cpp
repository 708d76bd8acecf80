/*
 * Keeps the optional check mark's active state in step with is_on at creation, on a flip and on a
 * silent set; only set_is_on reports.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Toggle) {
    VT_BASE(Selectable);
    VT_FIELD(is_on);
    VT_FIELD(graphic);
    VT_FIELD(onValueChanged);
    VT_OP(set_is_on);
    VT_OP(set_is_on_without_notify);
}

void Toggle::on_create() { show_graphic(); }

void Toggle::show_graphic() {
    if (Object* g = graphic.get()) g->set_active(is_on);
}

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    // State and check mark are both up to date before the reports go out, so a listener finds them
    // agreeing.
    is_on = on;
    show_graphic();
    onValueChanged.invoke();
    listeners_.notify(*this, is_on);
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on = on;
    show_graphic();
}

void Toggle::on_press(std::optional<Vec2>, const GuiRect&) { set_is_on(!is_on); }

}  // namespace vt
