/*
 * Feeds the selected mission's number and the mission texts to the shared briefing panel, and adds
 * what is particular to missions, the picture and the bonus, through the refresh_extra override.
 */
#include "game/menus/missions_panel_script.h"

#include "game/menus/briefing_texts.h"
#include "game/menus/menu_support.h"
#include "game/progress/game_values.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(MissionsPanelScript) {
    VT_BASE(BriefingPanel);
    VT_FIELD(missionBonusCash);
    VT_FIELD(levelImagesArray);
    VT_FIELD(imagePanel);
}

// The bonus list starts out filled from the built-in table, while levelImagesArray starts empty.
MissionsPanelScript::MissionsPanelScript()
    : BriefingPanelOf(menus::MissionBriefings(), false), missionBonusCash(menus::MissionBonusCash()) {}

int MissionsPanelScript::selection() const { return Constants::selectedLevel; }

void MissionsPanelScript::refresh_extra() {
    const int mission = current_index();
    if (const std::string* sprite = vt::scene_entry(*this, levelImagesArray, mission, "levelImagesArray"))
        if (vt::Image* picture = vt::required_field(*this, imagePanel, "imagePanel")) picture->set_sprite(*sprite);

    // Looked up apart from the picture, so a missing picture entry or image field does not hold
    // back the bonus.
    if (const int* cash = vt::scene_entry(*this, missionBonusCash, mission, "missionBonusCash"))
        if (vt::Text* bonus = vt::required_field(*this, bonusCashText, "bonusCashText"))
            bonus->set_text(std::to_string(*cash));
}
