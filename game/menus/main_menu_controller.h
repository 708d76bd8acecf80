#pragma once
// The main menu: its map flow and play flow.
//
// For now this holds only the game-wide map choice, which the level scene reads; the
// menu's fields and operations are added with the menu itself. ModeNo is defined in
// game/progress/game_values.cpp, with the other game-wide values.
#include "platform/engine/component.h"

class MainMenuController : public vt::Component {
public:
    // The map of the map flow (0 to 4) or survival (6); 0 again after leaving a level
    // for the menu. Kept across scene loads, lost when the program ends.
    static int ModeNo;
};
