#pragma once
// What the three briefing panels share: the repair of the stored weapon indices that
// starts every refresh, the weapon pictures, and showing one entry of a text list.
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
