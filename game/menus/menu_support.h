#pragma once
// Small helpers the menu components share: the button click, null-safe panel switches
// that name the missing field, checked array access and number parsing of scene names.
//
// Panels and labels are scene data: a field left empty or an entry out of range is
// logged with the component, its object and the field, and the step is skipped, so a
// half-wired menu still works for what is wired.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace menus {

// The button click of the sound manager. A menu scene opened without the first scene
// (tools, tests) has no sound manager; the click is then simply not heard.
void PlayButtonSound();

// "MainMenuController at Menu: " — the prefix of every error line of `c`.
std::string Who(const vt::Component& c);

// Sets the object of `field` active or inactive; logs and does nothing when it is empty.
void SetActive(const vt::Component& owner, const vt::Handle<vt::Object>& field, const char* field_name, bool on);

// The target of a reference field, or null after an error line naming the field.
template <class T>
T* Required(const vt::Component& owner, const vt::Handle<T>& field, const char* field_name) {
    T* target = field.get();
    if (!target) vt::log_error(Who(owner), "field ", field_name, " is not set or its object is gone");
    return target;
}

// Entry `index` of an array field, or null after an error line naming field and index
// (out of range, or an empty entry).
template <class T>
T* Entry(const vt::Component& owner, const std::vector<vt::Handle<T>>& field, int index, const char* field_name) {
    if (index < 0 || static_cast<std::size_t>(index) >= field.size()) {
        vt::log_error(Who(owner), "field ", field_name, " has no entry ", index, " (it holds ", field.size(), ")");
        return nullptr;
    }
    T* target = field.at(static_cast<std::size_t>(index)).get();
    if (!target) vt::log_error(Who(owner), "field ", field_name, " entry ", index, " is not set or its object is gone");
    return target;
}

// Child `index` of `parent`, or null after an error line naming what was looked for.
vt::Object* Child(const vt::Component& owner, const vt::Object& parent, int index, const char* role);

}  // namespace menus
