#pragma once
// The display, the render resolution, the frame-rate target and the quality levels.
// Plain state: the front end reads it every frame and applies what changed, the
// headless runner only reports it.
#include <string>
#include <vector>

namespace vt {

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

class Screen {
public:
    static constexpr int kNoFrameRateTarget = -1;

    // The project's quality levels, lowest first.
    static const std::vector<std::string>& quality_names();

    // The panel's size in pixels. Setting it (the front end does so at start-up)
    // also makes it the render resolution.
    Resolution display() const { return display_; }
    void set_display(int width, int height);

    // The size the game renders at. Sizes below 1 pixel are refused with an error log.
    Resolution resolution() const { return resolution_; }
    bool fullscreen() const { return fullscreen_; }
    void set_resolution(int width, int height, bool fullscreen);

    // Frames per second the loop aims at; kNoFrameRateTarget when uncapped.
    int target_frame_rate() const { return target_fps_; }
    void set_target_frame_rate(int fps) { target_fps_ = fps > 0 ? fps : kNoFrameRateTarget; }

    int quality_level() const { return quality_; }
    // Whether the last change asked for the expensive parts (anti-aliasing, shadow
    // maps) to be rebuilt at once rather than at the next convenient moment.
    bool quality_applied_expensive() const { return quality_expensive_; }
    // An index outside the list is logged and changes nothing; returns whether it took.
    bool set_quality_level(int index, bool apply_expensive_changes);

private:
    Resolution display_{1920, 1080};
    Resolution resolution_{1920, 1080};
    bool fullscreen_ = false;
    int target_fps_ = kNoFrameRateTarget;
    int quality_ = 3;
    bool quality_expensive_ = true;
};

}  // namespace vt
