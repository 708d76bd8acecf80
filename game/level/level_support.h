#pragma once
// Small helpers shared by the level controller's files: checked access to scene
// arrays, optional objects, and calls into the ad controller.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "game/ads/ads_controller.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace level {

// Entry i of a scene array, or nullptr with an error line naming the field and index.
template <class T>
const T* entry(const std::vector<T>& v, long i, const char* field) {
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
        vt::log_error("GameController: ", field, " has no entry ", i, " (", v.size(), " entries)");
        return nullptr;
    }
    return &v[static_cast<std::size_t>(i)];
}

inline int count(const auto& v) { return static_cast<int>(v.size()); }

// Panels and badges are optional scene references: a missing one is skipped.
inline void set_active(const vt::Handle<vt::Object>& h, bool on) {
    if (vt::Object* o = h.get()) o->set_active(on);
}

// Calls `op` on the ad controller. An ad that cannot be shown must not stop a pause,
// a completion or a scene change half way, so a missing controller or an SDK error
// is logged and the caller goes on.
template <class F>
void ads(const char* what, F&& op) {
    AdsController* c = AdsController::Instance();
    if (!c) {
        vt::log_error("GameController: no AdsController for ", what);
        return;
    }
    try {
        op(*c);
    } catch (const std::exception& e) {
        vt::log_error("GameController: ", what, " failed: ", e.what());
    }
}

}  // namespace level
