#pragma once
// The chapter description: the text of the chapter in Constants::selectedChapter
// (chapters 1 to 4), with pictures of the stored primary and secondary weapons.
//
// Creating the panel resets selectedChapter to 1. A panel created by its first
// activation right after a chapter was picked therefore shows chapter 1 first; later
// picks show the chapter picked.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class ChaptersDescriptionScript : public vt::Component {
public:
    // The live panel (set when it is created), or null.
    static ChaptersDescriptionScript* Instance();

    vt::Handle<vt::Image> primaryImage;
    vt::Handle<vt::Image> secondaryImage;
    vt::Handle<vt::Text> bonusCashText;  // editor data; this panel does not set it
    vt::Handle<vt::Text> descriptionText;

    ChaptersDescriptionScript();

    void Refresh();

    int current_chapter() const { return currentChapter; }

    void on_create() override;
    void on_enable() override;
    void on_start() override;

private:
    std::vector<std::string> description;
    int currentChapter = 0;  // selectedChapter - 1 at the last refresh
    int primaryWeapon = 0;
    int secondaryWeapon = 0;
};
