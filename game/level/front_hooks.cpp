// What the desktop front end asks of the game: whether a level is being played, and
// how to pause it. Registered once at start-up; each hook reads the current level
// controller, so with no level loaded the front end sees menus only.
#include "platform/front_api/front_hooks.h"

#include "game/level/game_controller.h"

namespace {

bool level_playing() {
    GameController* gc = GameController::Instance();
    return gc != nullptr && gc->is_active_and_enabled();
}

void pause_level() {
    GameController* gc = GameController::Instance();
    if (gc && gc->is_active_and_enabled()) gc->OnPause();
}

const bool registered = [] {
    vt::FrontHooks& hooks = vt::front_hooks();
    hooks.level_playing = level_playing;
    hooks.pause_level = pause_level;
    return true;
}();

}  // namespace
