#pragma once
// What the game hands the platform: the calls the shooter kit, the HUD navigation kit and
// the front end make into the game, in one table that the host installs once when a run
// starts (menus included).
//
// The player's death starts the failure routine on the player's component, the weapon
// asks whether it may fire by itself, a head shot shows the badge, body removal reads the
// level's enemy total, the HUD kit takes the level's system and canvas when it has none,
// and the front end asks whether a level is being played and pauses it. Each hook reads
// the current GameController::_Instance, so with no level loaded they do what the kits do
// without a game: nothing, no auto-fire, a total of 0, no fallback instance, menus only.
#include "platform/front_api/front_hooks.h"
#include "platform/hudnav/hud_navigation.h"
#include "platform/kit/hooks.h"

struct PlatformHooks {
    vt::KitHooks kit;
    vt::HudNavHooks hud;
    vt::FrontHooks front;
};

PlatformHooks game_platform_hooks();

// Puts the table in place of the platform's hook sets (the kit's, the HUD kit's and the
// front end's).
void install_platform_hooks(const PlatformHooks& hooks = game_platform_hooks());
