/*
 * Fills a briefing panel from the player's stored choices. Refresh, run at each enabling, first
 * repairs the stored weapon indices, then works out the zero-based entry, lets the derived panel
 * show its extras and sets the description. The weapon pictures are set apart from this, in
 * on_start, so a later Refresh leaves them alone.
 */
#include "game/menus/briefing_panel.h"

#include "game/menus/level_selection_listener.h"
#include "game/menus/menu_support.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"

namespace menus {

namespace {

// Counted from 1 like the other stored indices, so it stands for picture entry 10.
constexpr int kRepairedWeaponIndex = 11;

void ShowWeapon(const vt::Component& owner, const vt::Handle<vt::Image>& image, const char* image_field,
                const std::vector<std::string>& pictures, int stored, const char* key) {
    if (stored == 0) return;  // nothing stored: no picture to show
    // With 12 pictures, a stored 12 shows entry 11, while 13 or a negative index is logged and
    // leaves the image alone.
    if (stored < 1 || static_cast<std::size_t>(stored) > pictures.size()) {
        vt::component_error(owner, "stored \"", key, "\" is ", stored,
                      "; LevelSelectionListener field realWeaponsImges has no entry ", stored - 1, " (it holds ",
                      pictures.size(), ")");
        return;
    }
    if (vt::Image* target = vt::required_field(owner, image, image_field))
        target->set_sprite(pictures.at(static_cast<std::size_t>(stored - 1)));
}

}  // namespace

WeaponIndices RepairWeaponIndices() {
    WeaponIndices read{keys::PrimaryWeaponIndex.get(0), keys::SecondaryWeaponIndex.get(0)};
    if (read.primary == -1) keys::PrimaryWeaponIndex.set(kRepairedWeaponIndex);
    if (read.secondary == -1) keys::SecondaryWeaponIndex.set(kRepairedWeaponIndex);
    // These are the values from before the repair: a stored -1 is returned as -1 although storage
    // now holds 11, and the next call returns 11.
    return read;
}

void ShowWeaponPictures(const vt::Component& owner, const vt::Handle<vt::Image>& primary,
                        const vt::Handle<vt::Image>& secondary) {
    LevelSelectionListener* listener = LevelSelectionListener::Instance();
    if (!listener) {
        vt::component_error(owner, "no live LevelSelectionListener holds the weapon pictures");
        return;
    }
    ShowWeapon(owner, primary, "primaryImage", listener->realWeaponsImges, keys::PrimaryWeaponIndex.get(0),
               "PrimaryWeaponIndex");
    ShowWeapon(owner, secondary, "secondaryImage", listener->realWeaponsImges, keys::SecondaryWeaponIndex.get(0),
               "SecondaryWeaponIndex");
}

void ShowText(const vt::Component& owner, const vt::Handle<vt::Text>& label, const char* label_field,
              const std::vector<std::string>& texts, const char* texts_field, int index) {
    const std::string* text = vt::scene_entry(owner, texts, index, texts_field);
    // The entry is checked before the label, so an index outside the list never touches the label.
    if (!text) return;
    if (vt::Text* target = vt::required_field(owner, label, label_field)) target->set_text(*text);
}

}  // namespace menus

VT_COMPONENT(BriefingPanel) {
    VT_FIELD(primaryImage);
    VT_FIELD(secondaryImage);
    VT_FIELD(bonusCashText);
    VT_FIELD(descriptionText);
    VT_OP(Refresh);
}

void BriefingPanel::on_enable() { Refresh(); }

void BriefingPanel::on_start() {
    // Reads the indices from storage itself, not from the panel's members, which may still hold a
    // -1 from before the repair.
    if (shows_weapons_) menus::ShowWeaponPictures(*this, primaryImage, secondaryImage);
}

void BriefingPanel::Refresh() {
    const menus::WeaponIndices weapons = menus::RepairWeaponIndices();
    primaryWeapon = weapons.primary;
    secondaryWeapon = weapons.secondary;
    // Set before refresh_extra, so that an override can use current_index(). Selection 1 gives
    // entry 0; selection 0 gives -1, which no list holds, and the description stays as it was.
    current_ = selection() - 1;
    refresh_extra();
    menus::ShowText(*this, descriptionText, "descriptionText", description_, "description", current_);
}
