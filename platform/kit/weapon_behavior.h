#pragma once
// One player weapon: fires a ray from the camera along its forward direction, hands
// the hit to a limb or a damage receiver, pushes rigid bodies, plays its shot sound at
// the weapon. Aiming at an enemy limb colours the crosshair red and, while the game's
// auto-fire hook says yes, fires by itself once the aim has rested there over 0.1 s.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class Image;
class MeshRenderer;
class Collider;

class WeaponBehavior : public Component {
public:
    // --- editor fields
    float damage = 20;
    float range = 200;           // world units
    int layer_mask = -1;         // layers the shot and the aim ray can hit
    float fire_rate = 0.15f;     // scaled seconds between shots
    float force = 2;             // impulse given to a hit rigid body, and the limbs' push
    std::string gunshot_sound;   // clip played at the weapon on every shot (a folder of variants)
    float gunshot_volume = 1;
    // Where a shot lands, the clip FAMILY/SURFACE (e.g. "impacts/metal") of what it hit.
    std::string impact_sound;
    std::string reload_sound;    // played when the weapon is brought out
    std::string empty_sound;     // played when the trigger is pulled during a switch
    // The ray's origin and direction; the main camera (else this object) when empty.
    Handle<Object> aim_origin;
    Handle<Image> crosshair;     // coloured red while aiming at an enemy, else white
    Handle<MeshRenderer> muzzle_flash_renderer;  // optional: shown while the flash lasts
    float muzzle_flash_time = 0.05f;  // scaled seconds
    // Fire while the pointer is held (not over the UI) or the "Fire1" axis is above 0.
    bool manual_fire = true;
    // Melee state read by the game's backstab rule: a swing pending (seconds until it
    // lands) and a swing in progress.
    float melee_swing_delay = 0;
    bool melee_active = false;

    // --- state, readable by the game and tests
    bool muzzle_flash = false;   // true while the flash lasts
    int shots_fired = 0;
    float aim_timer = 0;         // scaled seconds the aim has rested on an enemy

    // One shot, unless the fire rate holds it back or time stands still; true when it
    // fired.
    bool fire();

    // The weapon comes into the player's hands (the manager calls it when a switch ends).
    void ready();

    // The world ray the weapon aims along.
    Vec3 aim_position() const;
    Vec3 aim_direction() const;

    void on_frame() override;
    void on_after_frame() override;

private:
    void auto_fire_step();
    void set_crosshair(const Color& c);
    double last_shot_ = -1e9;        // scaled seconds since start
    double flash_until_ = 0;
};

}  // namespace vt
