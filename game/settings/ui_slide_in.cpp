/*
 * Moves a UI panel in from one side of the screen. Creation stores the rect's position as the rest
 * point; each enabling shifts startingPosition by a screen-sized offset, clears flag and starts
 * Delay(), which sets flag after the wait. From then on on_frame() eases startingPosition towards
 * anchoredPosition and writes it to the rect through Place(). on_create() has to run before
 * on_enable(), since the offset is added to the position it stores.
 */
#include "game/settings/ui_slide_in.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

VT_COMPONENT(UI_SlideIn) {
    VT_FIELD(slideType);
    VT_FIELD(rectObject);
    VT_FIELD(smooth);
    VT_FIELD(delayTime);
    VT_FIELD(flag);
    VT_OP(OpenWindow);
    VT_OP(CloseWindow);
}

namespace {

// The order must match the SlideType values: to_string() indexes by value, and validate() turns a
// name's index back into that value.
constexpr std::array<const char*, 4> kSlideNames{"FromBottom", "FromTop", "FromLeft", "FromRight"};

// The screen's size in pixels: the size the game renders at now.
vt::Resolution screen_size() { return vt::screen().resolution(); }

}  // namespace

const char* to_string(SlideType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kSlideNames.size()) ? kSlideNames.at(static_cast<std::size_t>(i))
                                                                : "unknown";
}

namespace vt {

bool FieldTraits<SlideType>::validate(nlohmann::json& v, ValidateContext& c) {
    if (v.is_number_integer()) return validate_int(v, c);  // any int: an unknown side moves nothing
    if (v.is_string()) {
        const auto name = v.get<std::string>();
        for (std::size_t i = 0; i < kSlideNames.size(); ++i)
            if (name == kSlideNames.at(i)) {
                // The name is replaced by its number in the JSON itself, so apply() can always
                // read an int; "FromLeft" becomes 2.
                v = static_cast<int>(i);
                return true;
            }
        return c.fail("unknown slide type \"" + name + "\" (FromBottom, FromTop, FromLeft or FromRight)");
    }
    return c.fail("expected a slide type number or name");
}

void FieldTraits<SlideType>::apply(SlideType& m, const nlohmann::json& v, ApplyContext&) {
    m = static_cast<SlideType>(v.get<int>());
}

}  // namespace vt

vt::Vec2 UI_SlideIn::StartOffset(SlideType type, int screen_width, int screen_height) {
    const auto w = static_cast<float>(screen_width);
    const auto h = static_cast<float>(screen_height);
    // On a 1920 x 1080 screen FromBottom gives (0, -1080) and FromLeft gives (-3840, 0).
    switch (type) {
        case SlideType::FromBottom: return {0, -h};
        case SlideType::FromTop: return {0, h};
        // Two widths, not one: from the left the panel starts further out.
        case SlideType::FromLeft: return {-2 * w, 0};
        case SlideType::FromRight: return {w, 0};
    }
    return {0, 0};
}

float UI_SlideIn::SmoothStep(float current, float target, float factor) {
    const float u = std::clamp(factor, 0.0f, 1.0f);
    // A factor of 0.2 gives k = 0.04 * 2.6 = 0.104, so about a tenth of the remaining distance is
    // covered per call; 0 never moves and 1 arrives at once.
    const float k = u * u * (3 - 2 * u);
    return target * k + current * (1 - k);
}

void UI_SlideIn::on_create() {
    rectObject = vt::Handle<vt::RectTransform>(object().get_component<vt::RectTransform>());
    if (vt::RectTransform* rect = rectObject.get()) {
        startingPosition = rect->anchored_position();
        anchoredPosition = startingPosition;
    } else {
        vt::component_error(*this, "rectObject: the object has no RectTransform; it will not move");
    }
}

void UI_SlideIn::on_enable() {
    OpenWindow();
    // Holds the panel at its offset: on_frame() does nothing until Delay() sets the flag again.
    flag = false;
    start_routine(Delay());
}

void UI_SlideIn::OpenWindow() {
    const vt::Resolution s = screen_size();
    // Added to where the panel is now, not to where it rests: enabling it again before
    // it settled starts it further out.
    const vt::Vec2 offset = StartOffset(slideType, s.width, s.height);
    startingPosition.x += offset.x;
    startingPosition.y += offset.y;
    Place();
}

// Only the target changes here; on_frame() does the moving, so flag must be set, and the
// horizontal types ignore the new y. A height of 1080 gives 1350.
void UI_SlideIn::CloseWindow() { anchoredPosition.y = 1.25f * static_cast<float>(screen_size().height); }

vt::Routine UI_SlideIn::Delay() {
    // Scaled time stands still in a paused game; the panel must slide in there too.
    if (world().time_scale() != 0)
        co_await vt::wait_seconds(delayTime);
    else
        co_await vt::wait_real(delayTime);
    flag = true;
}

void UI_SlideIn::on_frame() {
    if (!flag) return;
    // Only the slide's own axis is eased. The flag stays set after arrival, so a later change of
    // the target on that axis is followed too.
    switch (slideType) {
        case SlideType::FromLeft:
        case SlideType::FromRight:
            startingPosition.x = SmoothStep(startingPosition.x, anchoredPosition.x, smooth);
            break;
        case SlideType::FromBottom:
        case SlideType::FromTop:
            startingPosition.y = SmoothStep(startingPosition.y, anchoredPosition.y, smooth);
            break;
    }
    Place();
}

void UI_SlideIn::Place() {
    if (vt::RectTransform* rect = rectObject.get()) rect->set_anchored_position(startingPosition);
}
