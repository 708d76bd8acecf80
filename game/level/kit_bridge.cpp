/*
 * Fills the hook tables of the shooter and HUD kits with lambdas that capture nothing, so they
 * hold no controller pointer that could go stale when a level scene is replaced.
 */
#include "game/level/kit_bridge.h"

#include "game/level/game_controller.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/hudnav/hud_navigation.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"

void install_kit_hooks() {
    vt::KitHooks& kit = vt::kit_hooks();
    kit.on_player_death = [](vt::KitPlayer& player) {
        GameController* gc = GameController::Instance();
        if (!gc) {
            vt::component_info(player, "died with no level loaded; no failure follows");
            return;
        }
        // The steps belong to the controller but run on the player's component, so they depend on
        // the player's object staying alive.
        player.start_routine(gc->FailedLevel());
    };
    // The flag is static and keeps its value after a level is gone, hence the extra test for a
    // live controller.
    kit.autofire = [] { return GameController::Instance() != nullptr && GameController::autofireflag; };
    kit.on_head_shot = [] {
        if (GameController* gc = GameController::Instance())
            if (vt::Object* badge = gc->HeadShotPng.get()) badge->set_active(true);
    };
    kit.total_enemies = [] { return GameController::TotalEniemies; };
    // Read from the store at each call, so a changed sensitivity shows at the next query; 3 is the
    // default.
    kit.settings = [] { return vt::KitSettings{keys::Sensitivity.get(3.0f)}; };

    vt::HudNavHooks& hud = vt::hudnav_hooks();
    hud.fallback_system = []() -> vt::HudNavigationSystem* {
        GameController* gc = GameController::Instance();
        return gc ? gc->NavigationSystemObj.get() : nullptr;
    };
    hud.fallback_canvas = []() -> vt::HudNavigationCanvas* {
        GameController* gc = GameController::Instance();
        return gc ? gc->NavigationCanvasObj.get() : nullptr;
    };
}
