#pragma once
// Connects the shooter kit and the HUD navigation kit to the level controller.
//
// The kits call back through the hooks installed here: the player's death starts the
// failure routine on the player's component, the weapon asks whether it may fire by
// itself, a head shot shows the badge, body removal reads the level's enemy total, and
// the HUD kit takes the level's system and canvas when it has none. Each hook reads the
// current GameController::_Instance, so with no level loaded they do what the kits do
// without a game: nothing, no auto-fire, a total of 0, no fallback instance.

// Installs (again) every hook; idempotent. The level controller calls it when created.
void install_kit_hooks();
