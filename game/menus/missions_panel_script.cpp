#include "game/menus/missions_panel_script.h"

#include "game/menus/briefing_panel.h"
#include "game/menus/briefing_texts.h"
#include "game/menus/menu_support.h"
#include "game/progress/game_values.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(MissionsPanelScript) {
    VT_FIELD(missionBonusCash);
    VT_FIELD(levelImagesArray);
    VT_FIELD(imagePanel);
    VT_FIELD(primaryImage);
    VT_FIELD(secondaryImage);
    VT_FIELD(bonusCashText);
    VT_FIELD(descriptionText);
    VT_OP(Refresh);
}

namespace {
vt::Handle<MissionsPanelScript> g_instance;
}

MissionsPanelScript* MissionsPanelScript::Instance() { return g_instance.get(); }

MissionsPanelScript::MissionsPanelScript()
    : missionBonusCash(menus::MissionBonusCash()), description(menus::MissionBriefings()) {}

void MissionsPanelScript::on_create() { g_instance = handle<MissionsPanelScript>(); }

void MissionsPanelScript::on_enable() { Refresh(); }

void MissionsPanelScript::Refresh() {
    const menus::WeaponIndices weapons = menus::RepairWeaponIndices();
    primaryWeapon = weapons.primary;
    secondaryWeapon = weapons.secondary;
    currentLevel = Constants::selectedLevel - 1;

    if (const std::string* sprite = vt::scene_entry(*this, levelImagesArray, currentLevel, "levelImagesArray"))
        if (vt::Image* picture = menus::Required(*this, imagePanel, "imagePanel")) picture->set_sprite(*sprite);

    if (const int* cash = vt::scene_entry(*this, missionBonusCash, currentLevel, "missionBonusCash"))
        if (vt::Text* bonus = menus::Required(*this, bonusCashText, "bonusCashText"))
            bonus->set_text(std::to_string(*cash));

    menus::ShowText(*this, descriptionText, "descriptionText", description, "description", currentLevel);
}
