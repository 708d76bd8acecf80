#pragma once
// Small helpers shared by the level controller's files: optional objects and calls into
// the ad controller. Array entries are read with vt::scene_entry.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "game/ads/ads_controller.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace level {

inline int count(const auto& v) { return static_cast<int>(v.size()); }

// Panels and badges are optional scene references: a missing one is skipped.
inline void set_active(const vt::Handle<vt::Object>& h, bool on) {
    if (vt::Object* o = h.get()) o->set_active(on);
}

// Calls `op` on the ad controller. An ad that cannot be shown must not stop a pause,
// a completion or a scene change half way, so a missing controller or an SDK error
// is logged and the caller goes on.
template <class F>
void ads(const vt::Component& caller, const char* what, F&& op) {
    AdsController* c = AdsController::Instance();
    if (!c) {
        vt::component_error(caller, "no AdsController for ", what);
        return;
    }
    try {
        op(*c);
    } catch (const std::exception& e) {
        vt::component_error(caller, what, " failed: ", e.what());
    }
}

}  // namespace level
