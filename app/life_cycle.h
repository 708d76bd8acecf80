#pragma once
// The phone's life cycle as its system reports it: the app going to the background
// (another app in front, the screen off) and coming back, and low memory. The
// console's `background` / `foreground` and SDL's app events both end here.
#include <cstddef>
#include <functional>

#include "platform/engine/world.h"

namespace vt::app {

class LifeCycle : public WorldSystem {
public:
    static LifeCycle& of(World& w) { return w.service<LifeCycle>(); }

    // Pauses a level being played (its pause panel shows), silences the game, and saves
    // the store and the statistics queue to the disk, since the system may now end the
    // process without a word. False (logged) when something could not be saved.
    bool enter_background(World& w);
    // The game stays as it was: a paused level waits for the player to resume; a menu's
    // sound comes back.
    void enter_foreground(World& w);
    bool in_background() const { return background_; }

private:
    bool background_ = false;
    bool muted_ = false;  // the volume was ours to take (no pause panel took it)
    float volume_ = 1;
};

// What only a window has; each is empty in a headless run.
struct WindowServices {
    std::function<bool()> lose_context;          // false when the rebuild failed
    std::function<std::size_t()> trim_memory;    // bytes freed
};
WindowServices& window_services();

// Drops what can be made again and logs what it freed; the bytes freed.
std::size_t on_low_memory();

}  // namespace vt::app
