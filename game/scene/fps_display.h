#pragma once
// An on-screen frame time and rate, averaged over recent frames of real time. Drawn only
// on a screen (never on the headless null drawer), and its text is rebuilt only when a
// number it shows changes.
#include <string>

#include "platform/engine/component.h"

class FPSDisplay : public vt::Component {
public:
    float deltaTime = 0;  // running average of the real frame time, seconds

    // The label for an average frame time: "16.7 ms (60 fps)".
    static std::string Label(float delta_time);

    void on_frame() override;
    void on_gui(vt::ImmediateGui& gui) override;

private:
    std::string label_;       // the text last drawn
    double shown_ms_ = -1;    // the rounded numbers it shows
    double shown_fps_ = -1;
};
