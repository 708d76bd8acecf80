#include "game/menus/chapters_description_script.h"

#include "game/menus/briefing_panel.h"
#include "game/menus/briefing_texts.h"
#include "game/progress/game_values.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(ChaptersDescriptionScript) {
    VT_FIELD(primaryImage);
    VT_FIELD(secondaryImage);
    VT_FIELD(bonusCashText);
    VT_FIELD(descriptionText);
    VT_OP(Refresh);
}

namespace {
vt::Handle<ChaptersDescriptionScript> g_instance;
}

ChaptersDescriptionScript* ChaptersDescriptionScript::Instance() { return g_instance.get(); }

ChaptersDescriptionScript::ChaptersDescriptionScript() : description(menus::ChapterDescriptions()) {}

void ChaptersDescriptionScript::on_create() {
    g_instance = handle<ChaptersDescriptionScript>();
    Constants::selectedChapter = 1;
}

void ChaptersDescriptionScript::on_enable() { Refresh(); }

void ChaptersDescriptionScript::on_start() { menus::ShowWeaponPictures(*this, primaryImage, secondaryImage); }

void ChaptersDescriptionScript::Refresh() {
    const menus::WeaponIndices weapons = menus::RepairWeaponIndices();
    primaryWeapon = weapons.primary;
    secondaryWeapon = weapons.secondary;
    currentChapter = Constants::selectedChapter - 1;
    menus::ShowText(*this, descriptionText, "descriptionText", description, "description", currentChapter);
}
