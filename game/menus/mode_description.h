#pragma once
// The mode description: the text of the mode in Constants::selectedMode (modes 1 to 3),
// with pictures of the stored primary and secondary weapons. The text is refreshed
// each time the panel is enabled (or through Instance while it is open); the pictures
// are set once, before the panel's first frame.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class ModeDescription : public vt::Component {
public:
    // The live panel (set when it is created), or null.
    static ModeDescription* Instance();

    vt::Handle<vt::Text> bonusCashText;  // editor data; this panel does not set it
    vt::Handle<vt::Text> descriptionText;
    vt::Handle<vt::Image> primaryImage;
    vt::Handle<vt::Image> secondaryImage;

    ModeDescription();

    void Refresh();

    int current_chapter() const { return currentChapter; }

    void on_create() override;
    void on_enable() override;
    void on_start() override;

private:
    std::vector<std::string> description;
    int currentChapter = 0;  // selectedMode - 1 at the last refresh
    int primaryWeapon = 0;
    int secondaryWeapon = 0;
};
