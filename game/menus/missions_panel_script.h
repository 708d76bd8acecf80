#pragma once
// The mission briefing: picture, bonus cash and briefing text of the mission in
// Constants::selectedLevel (missions 1 to 20). It fills itself each time it is enabled;
// the level-selection flow calls Refresh through Instance while it is already open.
// The bonus is shown only; nothing pays it.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class MissionsPanelScript : public vt::Component {
public:
    // The live panel (set when it is created), or null.
    static MissionsPanelScript* Instance();

    std::vector<int> missionBonusCash;        // per mission, mission 1 first
    std::vector<std::string> levelImagesArray;  // mission pictures, mission 1 first
    vt::Handle<vt::Image> imagePanel;
    vt::Handle<vt::Image> primaryImage;    // editor data; this panel does not set it
    vt::Handle<vt::Image> secondaryImage;  // editor data; this panel does not set it
    vt::Handle<vt::Text> bonusCashText;
    vt::Handle<vt::Text> descriptionText;

    MissionsPanelScript();

    // Picture, bonus and text for selectedLevel; an entry a list lacks keeps its old value.
    void Refresh();

    int current_level() const { return currentLevel; }
    int primary_weapon() const { return primaryWeapon; }
    int secondary_weapon() const { return secondaryWeapon; }

    void on_create() override;
    void on_enable() override;

private:
    std::vector<std::string> description;
    int currentLevel = 0;  // selectedLevel - 1 at the last refresh
    int primaryWeapon = 0;
    int secondaryWeapon = 0;
};
