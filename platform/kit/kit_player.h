#pragma once
// The player of the shooter kit: hit points, healing, the two on-screen health numbers,
// bullet time and death. One instance is reachable through KitPlayer::instance(); its
// object is tagged "Player" (the tag is set when the component is created).
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vt {

class Text;
class Walker;
class PlayerWeapons;
class MouseLook;

class KitPlayer : public Component {
public:
    // --- editor fields
    float hit_points = 100;
    float max_hit_points = 100;
    // The two health numbers the HUD shows: hit points, and hit points as a percentage
    // of the maximum. Refreshed by every heal and hit; the game may overwrite them, and
    // the labels below show whatever they hold.
    float health_text_value = 100;
    float health_pct_value = 100;
    Handle<Text> health_text;      // optional label for health_text_value
    Handle<Text> health_pct_text;  // optional label for health_pct_value, shown with "%"
    // Time scale while bullet time runs.
    float bullet_time_scale = 0.35f;
    // Optional references; filled from this object and its children when left empty.
    Handle<Walker> walker;
    Handle<PlayerWeapons> weapons;
    Handle<MouseLook> mouse_look;

    // The live player, or nullptr. Takes the first live KitPlayer of the current world
    // when the registered one is gone.
    static KitPlayer* instance();

    // Raises hit points by `amount`. A plain heal (hunger_thirst false) stops at
    // max_hit_points; a heal from food and drink (hunger_thirst true) is not capped,
    // callers that want a bound apply it. No effect on a dead player or amount <= 0.
    void heal(float amount, bool hunger_thirst);
    // A hit on the player (enemy shots, the console). The hit that brings hit points to
    // 0 or below sets them to 0 and runs the death once.
    void apply_damage(float amount);
    bool dead() const { return dead_; }
    // Recomputes both health numbers from hit_points and shows them.
    void refresh_health_numbers();

    // Slow motion for `seconds` of real time: the time scale becomes bullet_time_scale
    // and returns to 1 at the end, unless something else changed it meanwhile. A time
    // scale of 0 (a pause or a panel) is never overridden: starting then does nothing.
    // A second start while running extends to the later end.
    void start_bullet_time(float seconds);
    // The health numbers' colour for a share of the maximum (0..1).
    static Color health_color(float share);
    bool bullet_time_active() const { return bullet_active_; }

    // The player's walker, weapons and look; nullptr when there are none.
    Walker* player_walker() const;
    PlayerWeapons* player_weapons() const;
    MouseLook* player_mouse_look() const;

    void on_create() override;
    void on_enable() override;
    void on_frame() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void end_bullet_time();
    void show_health();
    bool dead_ = false;
    bool bullet_active_ = false;
    double bullet_end_real_ = 0;  // real seconds since start
};

}  // namespace vt
