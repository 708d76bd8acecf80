#pragma once
// A horizontal slider over [min_value, max_value]. Every change of the value reports
// to onValueChanged (scene-bound listeners read `value` themselves) and then to the
// code listeners, which get the new value. Setting the value it already has reports
// nothing.
#include <functional>
#include <vector>

#include "platform/engine/scene_event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/value_listeners.h"

namespace vt {

class Slider : public Selectable {
public:
    float min_value = 0;
    float max_value = 1;
    float value = 0;
    // Values are rounded to whole numbers.
    bool whole_numbers = false;
    SceneEvent onValueChanged;

    // A scene value outside the range is brought into it without a report.
    void on_create() override;

    // Clamped to the range (and rounded with whole_numbers); reports when it changed.
    void set_value(float v);
    void set_value_without_notify(float v);
    // Changing the range brings the value into it, reporting when that changes it.
    void set_min_value(float v);
    void set_max_value(float v);
    // 0..1 position of the value in the range (0 when the range is empty).
    float normalized_value() const;
    void set_normalized_value(float t);

    void add_listener(std::function<void(float)> fn) { listeners_.add(std::move(fn)); }
    // Code listeners only; scene-bound ones stay.
    void remove_all_listeners() { listeners_.clear(); }

    // A press or drag sets the value from the pointer's x within the rect.
    void on_press(std::optional<Vec2> at, const GuiRect& rect) override;
    void on_drag(Vec2 at, const GuiRect& rect) override;

private:
    float constrain(float v) const;
    void notify();
    ValueListeners<float> listeners_;
};

}  // namespace vt
