#pragma once
// What the three briefing panels share: the repair of the stored weapon indices that
// starts every refresh, the weapon pictures, showing one entry of a text list, and the
// panel component itself (BriefingPanel, BriefingPanelOf).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace menus {

struct WeaponIndices {
    int primary = 0;
    int secondary = 0;
};

// Reads "PrimaryWeaponIndex" and "SecondaryWeaponIndex" (0 when absent) and stores 11 in
// place of a -1; returns the values read, -1 included.
WeaponIndices RepairWeaponIndices();

// The pictures of the stored weapons, from the live level-selection listener's
// realWeaponsImges (stored index v shows entry v - 1). A picture whose index is not
// within the list is left as it was; an absent key (0) means no weapon, and is quiet.
void ShowWeaponPictures(const vt::Component& owner, const vt::Handle<vt::Image>& primary,
                        const vt::Handle<vt::Image>& secondary);

// Sets `label` to entry `index` of `texts`; outside the list the label keeps its text.
void ShowText(const vt::Component& owner, const vt::Handle<vt::Text>& label, const char* label_field,
              const std::vector<std::string>& texts, const char* texts_field, int index);

}  // namespace menus

// One briefing panel: the text of the selection (1-based) it shows, with the stored
// weapons. It fills itself each time it is enabled; the level-selection flow calls Refresh
// through the panel type's Instance while it is already open. Fields a panel does not set
// are editor data kept for the scene.
class BriefingPanel : public vt::Component {
public:
    vt::Handle<vt::Image> primaryImage;
    vt::Handle<vt::Image> secondaryImage;
    vt::Handle<vt::Text> bonusCashText;
    vt::Handle<vt::Text> descriptionText;

    // Repairs the stored weapon indices, then shows entry selection - 1 of the texts; an
    // entry a list lacks keeps the label's old text.
    void Refresh();

    int current_index() const { return current_; }  // selection - 1 at the last refresh
    int primary_weapon() const { return primaryWeapon; }
    int secondary_weapon() const { return secondaryWeapon; }

    void on_enable() override;
    void on_start() override;

protected:
    BriefingPanel(std::vector<std::string> texts, bool shows_weapons)
        : description_(std::move(texts)), shows_weapons_(shows_weapons) {}
    // The 1-based selection this panel shows.
    virtual int selection() const = 0;
    // What the panel shows beside the text, before it.
    virtual void refresh_extra() {}

private:
    std::vector<std::string> description_;
    bool shows_weapons_;
    int current_ = 0;
    int primaryWeapon = 0;
    int secondaryWeapon = 0;
};

// The live panel of one type, set when it is created.
template <class Self>
class BriefingPanelOf : public BriefingPanel {
public:
    static Self* Instance() { return instance_.get(); }
    void on_create() override { instance_ = handle<Self>(); }

protected:
    using BriefingPanel::BriefingPanel;

private:
    static inline vt::Handle<Self> instance_;
};
