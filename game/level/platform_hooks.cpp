/*
 * Builds the table of callbacks through which the platform reaches the current level, and copies
 * it into the platform's three hook sets. The lambdas capture nothing and look up GameController
 * when called, so one table serves a whole run while levels come and go.
 */
#include "game/level/platform_hooks.h"

#include "game/level/game_controller.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/kit/kit_player.h"

PlatformHooks game_platform_hooks() {
    PlatformHooks t;
    vt::KitHooks& kit = t.kit;
    kit.on_player_death = [](vt::KitPlayer& player) {
        GameController* gc = GameController::Instance();
        if (!gc) {
            vt::component_info(player, "died with no level loaded; no failure follows");
            return;
        }
        // Started on the player's component, so the routine belongs to the player and not to the
        // level controller.
        player.start_routine(gc->FailedLevel());
    };
    // The flag is static and keeps its value after a level is gone, hence the instance test before
    // it.
    kit.autofire = [] { return GameController::Instance() != nullptr && GameController::autofireflag; };
    kit.on_head_shot = [] {
        if (GameController* gc = GameController::Instance())
            if (vt::Object* badge = gc->HeadShotPng.get()) badge->set_active(true);
    };
    kit.total_enemies = [] { return GameController::TotalEniemies; };
    // Read from storage at each call, so a changed setting needs no new installation; 3 applies
    // when none is stored.
    kit.settings = [] { return vt::KitSettings{keys::Sensitivity.get(3.0f)}; };

    t.hud.fallback_system = []() -> vt::HudNavigationSystem* {
        GameController* gc = GameController::Instance();
        return gc ? gc->NavigationSystemObj.get() : nullptr;
    };
    t.hud.fallback_canvas = []() -> vt::HudNavigationCanvas* {
        GameController* gc = GameController::Instance();
        return gc ? gc->NavigationCanvasObj.get() : nullptr;
    };

    t.front.level_playing = [] {
        GameController* gc = GameController::Instance();
        return gc != nullptr && gc->is_active_and_enabled();
    };
    t.front.pause_level = [] {
        GameController* gc = GameController::Instance();
        // A controller that exists but is disabled is not paused, matching the answer of
        // level_playing.
        if (gc && gc->is_active_and_enabled()) gc->OnPause();
    };
    return t;
}

void install_platform_hooks(const PlatformHooks& hooks) {
    vt::kit_hooks() = hooks.kit;
    vt::hudnav_hooks() = hooks.hud;
    vt::front_hooks() = hooks.front;
}
