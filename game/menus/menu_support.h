#pragma once
// Small helpers the menu components share: the button click, null-safe panel switches
// that name the missing field, and number parsing of scene names. Array entries are
// read with vt::scene_entry.
//
// Panels and labels are scene data: a field left empty or an entry out of range is
// logged with the component, its object and the field, and the step is skipped, so a
// half-wired menu still works for what is wired.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace menus {

// The button click of the sound manager. A menu scene opened without the first scene
// (tools, tests) has no sound manager; the click is then simply not heard.
void PlayButtonSound();

// Sets the object of `field` active or inactive; logs and does nothing when it is empty.
void SetActive(const vt::Component& owner, const vt::Handle<vt::Object>& field, const char* field_name, bool on);

// Child `index` of `parent`, or null after an error line naming what was looked for.
vt::Object* Child(const vt::Component& owner, const vt::Object& parent, int index, const char* role);

}  // namespace menus
