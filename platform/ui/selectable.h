#pragma once
// What buttons, toggles and sliders share: they take pointer presses, can refuse
// them, and become the event system's selected control when pressed.
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/gui.h"
#include "platform/engine/math.h"

namespace vt {

class Selectable : public Component {
public:
    // False: presses are refused (the control does nothing, the selection stays).
    bool interactable = true;

    // Active in the hierarchy, enabled and interactable.
    bool accepts_presses() const { return interactable && is_active_and_enabled(); }
    void set_interactable(bool on) { interactable = on; }

    // An accepted press. `at` is the pointer in pixels and `rect` this control's rect
    // on screen; both are empty for a press made by code (the console's `press`).
    virtual void on_press(std::optional<Vec2> /*at*/, const GuiRect& /*rect*/) {}
    // The pointer moved while held after a press on this control.
    virtual void on_drag(Vec2 /*at*/, const GuiRect& /*rect*/) {}
};

}  // namespace vt
