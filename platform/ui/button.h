#pragma once
// A push button. A press invokes onClick, whose listeners are bound in scene files
// ({"target", "component", "op", "arg"}) or added by code.
#include "platform/engine/scene_event.h"
#include "platform/ui/selectable.h"

namespace vt {

class Button : public Selectable {
public:
    SceneEvent onClick;
    // Whether the button is drawn dimmed while it refuses presses; a tab that stands for
    // the page shown refuses presses and is drawn as the chosen one instead.
    bool dim_when_off = true;

    void on_press(std::optional<Vec2> at, const GuiRect& rect) override;
};

}  // namespace vt
