#pragma once
// Choices that travel from the menus into a level and are not kept between runs. They
// are plain statics: they start at 0 when the program starts, keep their values across
// scene loads and are never reset by one. Main thread only.
//
// The selected map or survival mode is MainMenuController::ModeNo
// (game/menus/main_menu_controller.h): 0 to 4 the maps of the map flow, 6 survival.
#include "platform/engine/component.h"

// The scene every route into play loads, the menu scene, and ModeNo's survival value.
inline constexpr const char* kLevelScene = "GamePlay";
inline constexpr const char* kMenuScene = "MainMenu";
inline constexpr int kSurvivalMode = 6;

// The level-selection flow's selections, all 1-based once chosen (0: never chosen in
// this run). Also attachable to an object, with no state of its own.
class Constants : public vt::Component {
public:
    static int selectedLevel;    // mission number
    static int selectedMode;     // mode number
    static int selectedChapter;  // chapter number
    static int startingLevel;    // mission number on the last button of the page shown
};
