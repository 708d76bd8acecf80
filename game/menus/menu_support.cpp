/*
 * Every helper tests its target before using it, so a missing sound manager, field or child costs
 * the caller one skipped step and not a null dereference.
 */
#include "game/menus/menu_support.h"

#include "game/settings/sound_manager.h"
#include "platform/engine/diagnostics.h"

namespace menus {

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ButtonSound();
}

void SetActive(const vt::Component& owner, const vt::Handle<vt::Object>& field, const char* field_name, bool on) {
    if (vt::Object* o = vt::required_field(owner, field, field_name)) o->set_active(on);
}

vt::Object* Child(const vt::Component& owner, const vt::Object& parent, int index, const char* role) {
    // The sign is tested before the cast, because -1 as std::size_t would turn into a huge index.
    vt::Object* child = index >= 0 ? parent.child(static_cast<std::size_t>(index)) : nullptr;
    if (!child)
        vt::component_error(owner, parent.path(), " has no child ", index, " (", role, "); it has ", parent.child_count());
    return child;
}

}  // namespace menus
