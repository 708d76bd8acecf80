#pragma once
// The mode description: the text of the mode in Constants::selectedMode (modes 1 to 3),
// with pictures of the stored primary and secondary weapons. The text is refreshed
// each time the panel is enabled (or through Instance while it is open); the pictures
// are set once, before the panel's first frame.
#include "game/menus/briefing_panel.h"

class ModeDescription : public BriefingPanelOf<ModeDescription> {
public:
    ModeDescription();

private:
    int selection() const override;
};
