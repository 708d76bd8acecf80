/*
 * Switches components on and off, and passes their routines and delayed calls to the world's
 * scheduler. A switch updates the cached active_ flag before on_enable or on_disable runs, so the
 * hook sees the new state. Requests that cannot be carried out are logged here and do not reach
 * the scheduler.
 */
#include "platform/engine/component.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

Component::~Component() { detail::SlotTable::get().release(id_.index); }

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

std::string Component::type_name() const {
    if (type_) return type_->name;
    return typeid(*this).name();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refresh_active();
    // On an inactive object only the flag changes; no hook runs from here.
    if (!object_ || !object_->active_in_hierarchy() || destroy_pending_) return;
    World& w = world();
    if (on && !enable_called_) {
        // Set before the hook runs, so an on_enable that calls set_enabled(false) gets its
        // on_disable at once.
        enable_called_ = true;
        w.component_enabled(*this);
        w.safe_call(*this, "on_enable", [this] { on_enable(); });
    } else if (!on && enable_called_) {
        enable_called_ = false;
        w.safe_call(*this, "on_disable", [this] { on_disable(); });
    }
}

void Component::refresh_active() {
    const bool now = is_active_and_enabled();
    // A component never attached stops here, since both values are false; world() below needs an
    // object.
    if (now == active_) return;
    active_ = now;
    world().activity_changed();
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroy_pending_ && object_ && object_->active_in_hierarchy();
}

void Component::start_routine(Routine r) {
    if (!r.valid()) return;
    if (!object_ || !object_->active_in_hierarchy() || destroy_pending_) {
        log_error("cannot start a routine on ", type_name(), " at ", object_ ? object_->path() : "?",
                  ": the object is inactive");
        return;
    }
    world().scheduler().start(*this, std::move(r));
}

void Component::stop_all_routines() { world().scheduler().cancel_routines(*this); }

void Component::invoke(const std::string& op, float delay) {
    // Checked now, so that a wrong name is logged at the call and not when the delay ends.
    if (!type_ || !type_->op(op, ArgKind::None)) {
        log_error("invoke: ", type_name(), " at ", object_->path(), " has no operation ", op, " without arguments");
        return;
    }
    // The due time is absolute: a delay of 2 at scaled time 10 is due at 12.
    world().scheduler().add_delayed(*this, op, world().time().time + delay);
}

bool Component::is_invoking(const std::string& op) const { return world().scheduler().has_delayed(*this, op); }

}  // namespace vt
