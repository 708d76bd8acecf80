#pragma once
// A screen-space panel that, each time it is enabled, jumps off screen on one side and
// after delayTime eases back to where it rests. The easing is a fixed fraction per
// frame, not per second, and a paused game (time scale 0) waits the delay in real
// time, so panels slide in over a paused game as well.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/ui/rect_transform.h"

// The side a panel comes from. Scene files give it as its number or its name.
enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

const char* to_string(SlideType type);

class UI_SlideIn : public vt::Component {
public:
    SlideType slideType = SlideType::FromBottom;
    vt::Handle<vt::RectTransform> rectObject;  // the panel's own rect, taken at creation
    vt::Vec2 anchoredPosition;                 // where the panel rests
    vt::Vec2 startingPosition;                 // where it is during the motion
    float smooth = 0;                          // easing factor per frame, 0..1
    float delayTime = 0;                       // seconds from enabling to the motion
    vt::Vec2 tempPosition;                     // unused
    bool flag = false;                         // the motion is running

    // Moves startingPosition by the start offset of slideType and places the panel there.
    void OpenWindow();
    // Sends a vertical panel up and out: the resting y becomes 1.25 screen heights, for good.
    void CloseWindow();
    vt::Routine Delay();

    void on_create() override;
    void on_enable() override;
    void on_frame() override;

    // The start offset of a slide type for a screen of width x height pixels; (0, 0) for
    // a value outside the four sides.
    static vt::Vec2 StartOffset(SlideType type, int screen_width, int screen_height);
    // One easing step from current towards target: k = 3u^2 - 2u^3 with u = factor
    // clamped to 0..1, giving target k + current (1 - k).
    static float SmoothStep(float current, float target, float factor);

private:
    void Place();
};

namespace vt {

template <>
struct FieldTraits<SlideType> {
    static const char* kind() { return "slide type"; }
    static bool validate(nlohmann::json& v, ValidateContext& c);
    static void apply(SlideType& m, const nlohmann::json& v, ApplyContext&);
    static std::string format(const SlideType& m) { return to_string(m); }
    static Object* target(const SlideType&) { return nullptr; }
};

}  // namespace vt
