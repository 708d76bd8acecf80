#pragma once
// The desktop front end: an SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context, the scene drawn by
// the renderer, the UI model and the immediate-mode pass drawn with Dear ImGui, input
// fed to the engine, audio through SDL, and the ad stand-ins' full-screen card.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vt {
class Assets;
class World;
namespace front {

class GpuResources;

struct FrontConfig {
    bool touch = false;      // on-screen stick and fire button instead of mouse look
    bool gles = false;       // an OpenGL ES 3.0 context (a phone's API) instead of desktop GL 3.3 core
    int width = 1280;
    int height = 720;
    // The screen's density (0: what SDL reports, else 160) and the safe-area insets in
    // pixels (empty: none; SDL 2 reports none on a desktop).
    float dpi = 0;
    std::array<int, 4> safe_area{};
    std::string title = "Vantorr";
    // Closes the window after this many frames (0: run until closed); for scripted shots.
    long max_frames = 0;
    // Writes a screenshot (PPM) of the window to this path after each `shot_every` frames.
    std::string shot_path;
    long shot_every = 0;
    // The system sends the app to the background (true) or brings it back (false).
    std::function<void(bool)> on_background;
    std::function<void()> on_low_memory;  // the system reports low memory
    // The content the UI font is read from.
    std::shared_ptr<const Assets> content;
};

// Whether a window can be opened here (a display and SDL's video driver).
bool display_available();

// A level is being played, not paused and not covered by an ad (the game says which).
bool level_running(World& world);

class DesktopFront {
public:
    DesktopFront();
    ~DesktopFront();
    DesktopFront(const DesktopFront&) = delete;
    DesktopFront& operator=(const DesktopFront&) = delete;

    // Opens the window and its GL context; false (logged) when it cannot.
    bool open(const FrontConfig& config);
    // Runs frames of `world` until the window closes or `should_quit` says so.
    // `on_frame` runs after each frame (the host's per-frame duties).
    void run(World& world, const std::function<bool()>& should_quit, const std::function<void()>& on_frame = {});
    // Draws every frame of `world` from now on, whoever runs its frames (the loop above
    // or a console script).
    void attach(World& world);
    bool closed() const;
    // Destroys the window's GL context and makes it again, as a phone does after a spell
    // in the background: every entry of gpu_resources() releases and restores its objects.
    // False when the context or an owner's objects could not be made again.
    bool lose_context();
    // Where GL objects are listed so that a context loss rebuilds them (gpu_resources.h).
    GpuResources& gpu_resources();
    // Drops what can be made again (kept texture pixels); the bytes freed.
    std::size_t trim_memory();
    // Saves the next presented frame as a PNG.
    void screenshot(const std::string& path);
    bool screenshot_pending() const;
    // Whether the latest screenshot was written (true before the first).
    bool last_screenshot_saved() const;
    // Mean frame time in milliseconds over the run, for the frame-time report.
    double mean_frame_ms() const;
    // The same over the frames drawn while a level was being played.
    double mean_play_frame_ms() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace front
}  // namespace vt
