/*
 * Keeps a list of weapon objects, shows one at a time and switches between them in two halves. The
 * first, switch_to, runs when its routine is started: it hides every weapon and sets pending_ and
 * a due time. The second is on_frame, which shows the new weapon once that time has come. pending_
 * links the two: while it is 0 or more current() gives null, and a change of it ends the waiting
 * routine.
 */
#include "platform/kit/player_weapons.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/ui/event_system.h"

namespace vt {

void PlayerWeapons::gather() {
    // An empty list is looked up again: code may add the weapons after the manager.
    if (!weapon_list.empty()) return;
    for (std::size_t i = 0; Object* c = object().child(i); ++i)
        if (c->get_component<WeaponBehavior>()) weapon_list.push_back(c->handle());
}

int PlayerWeapons::weapon_count() {
    gather();
    return static_cast<int>(weapon_list.size());
}

Object* PlayerWeapons::weapon_object(int index) {
    gather();
    if (index < 0 || index >= static_cast<int>(weapon_list.size())) return nullptr;
    return weapon_list.at(static_cast<std::size_t>(index)).get();
}

// Does not call gather(), being const: a list that is still empty gives null here until another
// method has filled it.
WeaponBehavior* PlayerWeapons::current() const {
    if (switching() || current_weapon < 0 || current_weapon >= static_cast<int>(weapon_list.size())) return nullptr;
    Object* o = weapon_list.at(static_cast<std::size_t>(current_weapon)).get();
    return o ? o->get_component<WeaponBehavior>() : nullptr;
}

void PlayerWeapons::show_only(int index) {
    // An index of -1 matches no entry, so it hides every weapon.
    for (std::size_t i = 0; i < weapon_list.size(); ++i)
        if (Object* o = weapon_list[i].get()) o->set_active(static_cast<int>(i) == index);
}

void PlayerWeapons::on_create() { gather(); }

void PlayerWeapons::on_start() {
    if (switching()) return;  // a selection made before the first frame decides
    gather();
    if (weapon_list.empty()) return;
    if (!weapon_object(current_weapon)) {
        log_error("PlayerWeapons at ", object().path(), ": current_weapon ", current_weapon,
                  " is not in weapon_list (", weapon_list.size(), " entries); showing none");
        show_only(-1);
        return;
    }
    show_only(current_weapon);
}

Routine PlayerWeapons::select_weapon(int index, bool /*throw_offhand_a*/, bool /*throw_offhand_b*/) {
    // Checked at the call, before the routine starts, and again in on_frame, as the object may go
    // away during the switch.
    if (!weapon_object(index)) {
        log_error("PlayerWeapons at ", object().path(), ": weapon_list index ", index, " is out of range (",
                  weapon_list.size(), " entries) or its object is gone; no switch");
        return Routine();
    }
    return switch_to(index);
}

Routine PlayerWeapons::select(int index) { return select_weapon(index, false, false); }

Routine PlayerWeapons::switch_to(int index) {
    // Lazy like every routine: the switch starts when the routine is started.
    show_only(-1);
    pending_ = index;
    // With the time at 10 and a switch_time of 0.3, the weapon appears on the first frame at about
    // 10.3 or later. Selecting again during a switch sets this time anew.
    switch_due_ = world().time().time + switch_time;
    Handle<PlayerWeapons> self = handle<PlayerWeapons>();
    // The wait ends when the switch is over, when another index replaces this one, or when the
    // manager is gone. The last case is why it captures a handle and not this.
    co_await wait_until([self, index] {
        PlayerWeapons* p = self.get();
        return !p || p->pending_ != index;
    });
}

void PlayerWeapons::on_frame() {
    if (!switching()) return;
    if (world().time().time + 1e-9 < switch_due_) {
        // The trigger pulled with no gun up yet: a dry click, once per pull.
        if (world().input().pointer_down() && !EventSystem::of(world()).pointer_over_ui())
            if (Object* o = weapon_object(pending_))
                if (auto* w = o->get_component<WeaponBehavior>())
                    play_sound_at(world(), w->empty_sound, o->transform().position(), 0.8f, 0, 1, 1, 500, SoundRole::PlayerGun);
        return;
    }
    int index = pending_;
    // Cleared before current() is called below, which gives null while a switch is pending.
    pending_ = -1;
    if (!weapon_object(index)) {
        log_error("PlayerWeapons at ", object().path(), ": weapon_list index ", index,
                  " went away during the switch; showing none");
        return;
    }
    current_weapon = index;
    show_only(index);
    if (WeaponBehavior* w = current()) w->ready();
}

VT_COMPONENT(PlayerWeapons) {
    VT_FIELD(weapon_list);
    VT_FIELD(current_weapon);
    VT_FIELD(switch_time);
    VT_OP(select);
}

}  // namespace vt
