#include "game/progress/game_values.h"

#include "game/menus/main_menu_controller.h"
#include "platform/engine/reflect.h"

// Defined here rather than with the menu so that every game-wide value sits in one
// place (game/register_types.cpp names them for the console).
int MainMenuController::ModeNo = 0;

int Constants::selectedLevel = 0;
int Constants::selectedMode = 0;
int Constants::selectedChapter = 0;
int Constants::startingLevel = 0;

VT_COMPONENT(Constants) {}
