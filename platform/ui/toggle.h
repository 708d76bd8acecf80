#pragma once
// An on/off switch. A press flips it; every change reports to onValueChanged
// (scene-bound listeners read `is_on` themselves) and then to the code listeners.
// Setting the state it already has reports nothing.
#include <functional>
#include <vector>

#include "platform/engine/scene_event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/value_listeners.h"

namespace vt {

class Toggle : public Selectable {
public:
    bool is_on = true;
    // Optional check mark: active exactly while the toggle is on.
    Handle<Object> graphic;
    SceneEvent onValueChanged;

    void on_create() override;

    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);

    void add_listener(std::function<void(bool)> fn) { listeners_.add(std::move(fn)); }
    void remove_all_listeners() { listeners_.clear(); }

    void on_press(std::optional<Vec2> at, const GuiRect& rect) override;

private:
    void show_graphic();
    ValueListeners<bool> listeners_;
};

}  // namespace vt
