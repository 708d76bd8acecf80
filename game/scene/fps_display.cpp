/*
 * Keeps a running average of the frame time and draws it as milliseconds and frames per second.
 * Each frame updates the average; each GUI pass rounds both numbers and formats the text again
 * only if one of them differs from what is shown.
 */
#include "game/scene/fps_display.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/engine/gui.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

VT_COMPONENT(FPSDisplay) { VT_FIELD(deltaTime); }

namespace {

constexpr float kAverageWeight = 0.1f;      // share of the newest frame in the average
constexpr int kFontPercentOfHeight = 2;     // label height: 2 % of the screen height
constexpr vt::Color kLabelColor{0, 0, 0.5f, 1};

// Half away from zero, as the label's number format rounds.
double rounded(double v, int decimals) {
    const double k = std::pow(10.0, decimals);
    return std::round(v * k) / k;
}

std::string fixed(double v, int decimals) {
    // An average of 0 gives an infinite rate, which is shown as "Infinity".
    if (!std::isfinite(v)) return v > 0 ? "Infinity" : (v < 0 ? "-Infinity" : "NaN");
    const double r = rounded(v, decimals);
    char buf[64];
    // Negative zero becomes plain zero: -0.04 at one decimal would otherwise print as "-0.0".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r == 0 ? 0.0 : r);
    return buf;
}

double milliseconds(float delta_time) { return static_cast<double>(delta_time) * 1000.0; }
double per_second(float delta_time) {
    return delta_time > 0 ? 1.0 / static_cast<double>(delta_time) : std::numeric_limits<double>::infinity();
}
}  // namespace

std::string FPSDisplay::Label(float delta_time) {
    return fixed(milliseconds(delta_time), 1) + " ms (" + fixed(per_second(delta_time), 0) + " fps)";
}

void FPSDisplay::on_frame() {
    // Moves a tenth of the way to the newest frame. From 0, steady 20 ms frames give 2 ms, then
    // 3.8 ms, so the average takes some frames to build up.
    deltaTime += (static_cast<float>(world().time().real_dt) - deltaTime) * kAverageWeight;
}

void FPSDisplay::on_gui(vt::ImmediateGui& gui) {
    if (&gui == &world().null_gui()) return;  // no screen to show it on
    const double ms = rounded(milliseconds(deltaTime), 1), fps = rounded(per_second(deltaTime), 0);
    if (label_.empty() || ms != shown_ms_ || fps != shown_fps_) {
        label_ = Label(deltaTime);
        shown_ms_ = ms;
        shown_fps_ = fps;
    }
    const int w = static_cast<int>(gui.screen_width());
    const int h = static_cast<int>(gui.screen_height());
    // Integer division drops the fraction: a height of 1080 gives 21.
    const int s = h * kFontPercentOfHeight / 100;
    gui.label({0, 0, static_cast<float>(w), static_cast<float>(s)}, label_, kLabelColor, s);
}
