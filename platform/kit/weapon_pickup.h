#pragma once
// A weapon lying in the level (also the gun an enemy drops). The player walking into
// it (a collision with the object tagged "Player") selects weapon_index on the
// player's weapon manager and takes the pickup away. A timed removal makes an
// untaken pickup disappear.
#include <string>

#include "platform/engine/component.h"

namespace vt {

class WeaponPickup : public Component {
public:
    int weapon_index = 0;       // index in the player's PlayerWeapons list
    std::string pickup_sound;
    bool taken = false;

    // Destroys the pickup after `seconds` of scaled time unless it is taken first;
    // a later call replaces the earlier time. 0 or less removes it at the end of
    // this frame.
    void start_removal(float seconds);
    // Scaled seconds left before removal, or -1 when none is pending.
    float removal_left() const;
    // The player takes it now (what a collision with the player does); false when it
    // was taken already.
    bool take();

    void on_frame() override;
    void on_collision_begin(const Collision& c) override;

private:
    double remove_at_ = -1;  // scaled seconds since start
};

}  // namespace vt
