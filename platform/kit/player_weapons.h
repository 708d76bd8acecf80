#pragma once
// The player's weapon manager: an ordered weapon list (index = position in it), one
// weapon shown at a time, and a short switch between them.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace vt {

class WeaponBehavior;

class PlayerWeapons : public Component {
public:
    // The weapon objects in order. Left empty in the scene, it is filled from this
    // object's direct children that carry a WeaponBehavior, in child order.
    std::vector<Handle<Object>> weapon_list;
    // Index of the weapon shown; the scene's value is shown before the first frame.
    int current_weapon = 0;
    // Scaled seconds between hiding the old weapon and showing the new one.
    float switch_time = 0.3f;

    // Starts a switch to weapon `index`: the current weapon is hidden at once and the
    // new one shown switch_time scaled seconds later. The returned routine runs the
    // switch and ends when it is done; the switch itself is finished by the manager,
    // so it completes even when the routine's owner goes away first. An index outside
    // the list logs an error and returns an empty routine; nothing changes. This kit
    // has no off-hand throws: both flags are accepted and ignored.
    Routine select_weapon(int index, bool throw_offhand_a, bool throw_offhand_b);
    // select_weapon(index, false, false), for scene bindings and the console.
    Routine select(int index);

    // The shown weapon (nullptr during a switch or when the list is empty).
    WeaponBehavior* current() const;
    int weapon_count();
    // nullptr when out of range or gone.
    Object* weapon_object(int index);
    bool switching() const { return pending_ >= 0; }
    // Index the running switch goes to, else -1.
    int pending_weapon() const { return pending_; }

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    void gather();
    void show_only(int index);
    Routine switch_to(int index);
    int pending_ = -1;
    double switch_due_ = 0;  // scaled seconds since start
};

}  // namespace vt
