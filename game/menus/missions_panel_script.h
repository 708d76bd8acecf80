#pragma once
// The mission briefing: picture, bonus cash and briefing text of the mission in
// Constants::selectedLevel (missions 1 to 20). Its weapon pictures are editor data it
// does not set. The bonus is shown only; nothing pays it.
#include <string>
#include <vector>

#include "game/menus/briefing_panel.h"

class MissionsPanelScript : public BriefingPanelOf<MissionsPanelScript> {
public:
    std::vector<int> missionBonusCash;          // per mission, mission 1 first
    std::vector<std::string> levelImagesArray;  // mission pictures, mission 1 first
    vt::Handle<vt::Image> imagePanel;

    MissionsPanelScript();

private:
    int selection() const override;
    // Picture and bonus of the mission; an entry a list lacks keeps its old value.
    void refresh_extra() override;
};
