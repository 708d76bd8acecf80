#pragma once
// An enemy's gun: shots at a fixed interval with a hit chance that falls with
// distance and with the target's speed (a strafing player is harder to hit); a hit on the player goes to KitPlayer::apply_damage, a hit on another
// enemy to its damage receiver. The muzzle flash renderer shows for a moment per shot.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class MeshRenderer;

class EnemyAttack : public Component {
public:
    float damage = 5;
    float fire_interval = 1;         // scaled seconds between shots
    float accuracy = 0.85f;          // hit chance at point blank
    float falloff_range = 60;        // hit chance falls linearly to 0 at this distance
    float min_hit_chance = 0.1f;     // never less than this within range
    float max_range = 30;            // no shot beyond
    // A target moving at moving_target_speed or faster (world units per second) is hit
    // this share less often; slower, in proportion.
    float moving_penalty = 0.5f;
    float moving_target_speed = 5;
    std::string shot_sound;
    Handle<MeshRenderer> muzzle_flash;
    float muzzle_flash_time = 0.08f; // scaled seconds

    int shots_fired = 0;
    int hits = 0;

    float hit_chance(float distance, float target_speed = 0) const;
    // How fast `target` moves on the ground plane: the player's walk, an enemy's agent.
    static float speed_of(const Object& target);
    // A shot at `target` aimed at `aim_point` from `from`, if the interval allows and
    // the component is enabled; true when it fired. `attacker` is handed to receivers.
    bool shoot(Object& target, const Vec3& from, const Vec3& aim_point, Handle<Object> attacker);

    void on_frame() override;
    void on_disable() override;

private:
    double last_shot_ = -1e9;
    double flash_until_ = 0;
};

}  // namespace vt
