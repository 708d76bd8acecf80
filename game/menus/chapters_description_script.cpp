/*
 * Chapter picks reach this panel through Constants::selectedChapter instead of an argument, so a
 * caller has to store the number before it opens or refreshes the panel.
 */
#include "game/menus/chapters_description_script.h"

#include "game/menus/briefing_texts.h"
#include "game/progress/game_values.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(ChaptersDescriptionScript) { VT_BASE(BriefingPanel); }

ChaptersDescriptionScript::ChaptersDescriptionScript() : BriefingPanelOf(menus::ChapterDescriptions(), true) {}

void ChaptersDescriptionScript::on_create() {
    BriefingPanelOf::on_create();
    Constants::selectedChapter = 1;
}

int ChaptersDescriptionScript::selection() const { return Constants::selectedChapter; }
