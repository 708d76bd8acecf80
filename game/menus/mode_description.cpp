#include "game/menus/mode_description.h"

#include "game/menus/briefing_panel.h"
#include "game/menus/briefing_texts.h"
#include "game/progress/game_values.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(ModeDescription) {
    VT_FIELD(bonusCashText);
    VT_FIELD(descriptionText);
    VT_FIELD(primaryImage);
    VT_FIELD(secondaryImage);
    VT_OP(Refresh);
}

namespace {
vt::Handle<ModeDescription> g_instance;
}

ModeDescription* ModeDescription::Instance() { return g_instance.get(); }

ModeDescription::ModeDescription() : description(menus::ModeDescriptions()) {}

void ModeDescription::on_create() { g_instance = handle<ModeDescription>(); }

void ModeDescription::on_enable() { Refresh(); }

void ModeDescription::on_start() { menus::ShowWeaponPictures(*this, primaryImage, secondaryImage); }

void ModeDescription::Refresh() {
    const menus::WeaponIndices weapons = menus::RepairWeaponIndices();
    primaryWeapon = weapons.primary;
    secondaryWeapon = weapons.secondary;
    currentChapter = Constants::selectedMode - 1;
    menus::ShowText(*this, descriptionText, "descriptionText", description, "description", currentChapter);
}
