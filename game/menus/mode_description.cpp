/*
 * Supplies the shared briefing panel with the mode texts and the number of the selected mode.
 */
#include "game/menus/mode_description.h"

#include "game/menus/briefing_texts.h"
#include "game/progress/game_values.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(ModeDescription) { VT_BASE(BriefingPanel); }

ModeDescription::ModeDescription() : BriefingPanelOf(menus::ModeDescriptions(), true) {}

int ModeDescription::selection() const { return Constants::selectedMode; }
