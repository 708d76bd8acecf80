#pragma once
// The chapter description: the text of the chapter in Constants::selectedChapter
// (chapters 1 to 4), with pictures of the stored primary and secondary weapons.
//
// Creating the panel resets selectedChapter to 1. A panel created by its first
// activation right after a chapter was picked therefore shows chapter 1 first; later
// picks show the chapter picked.
#include "game/menus/briefing_panel.h"

class ChaptersDescriptionScript : public BriefingPanelOf<ChaptersDescriptionScript> {
public:
    ChaptersDescriptionScript();
    void on_create() override;

private:
    int selection() const override;
};
