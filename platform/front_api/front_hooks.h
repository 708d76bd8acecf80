#pragma once
// The calls the desktop front end makes into the game. The front end knows no scene
// names and no game types: the game fills these at start-up, as it fills the kit's
// hooks. GL-free, so the game links it without the renderer. Every hook may be left
// empty; the front end then does the harmless thing noted on each one.
#include <functional>

namespace vt {

struct FrontHooks {
    // Whether a level is being played, so that the mouse is captured, touch controls
    // show, and Escape or a lost focus pause it. Empty: never (menus only).
    std::function<bool()> level_playing;
    // Pauses the running level (Escape, focus lost, the app sent to the background).
    // Empty: nothing pauses.
    std::function<void()> pause_level;
};

// One set for the process; tests reset it with `front_hooks() = {}`.
FrontHooks& front_hooks();

}  // namespace vt
