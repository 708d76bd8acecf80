#pragma once
// The calls the shooter kit makes into the game layer. The kit includes nothing of
// game/: the game fills these at start-up. Every hook may be left empty; the kit then
// does the harmless thing noted on each one.
#include <functional>

namespace vt {

class KitPlayer;

// What the player chose in the game's settings, as the kit uses it. The kit reads it
// when a component starts (the look before its first frame); it stores nothing.
struct KitSettings {
    float look_sensitivity = 3;  // degrees of turn per unit of mouse axis
};

struct KitHooks {
    // The player's hit points reached 0; called once per life, from inside the hit
    // that killed it. Empty: the death is only logged.
    std::function<void(KitPlayer&)> on_player_death;
    // Read every frame by the weapon while its aim rests on an enemy limb: whether it
    // may fire by itself. Empty: never.
    std::function<bool()> autofire;
    // A limb registered a head shot (after its sound and bullet-time draw). Empty:
    // nothing beyond the kit's own "HeadShot" log line.
    std::function<void()> on_head_shot;
    // The level's total enemy count, read by body removal when a body's stay time is
    // up: non-zero removes it at once, 0 one second later. Empty reads as 0.
    std::function<int()> total_enemies;
    // The player's settings. Empty: the defaults of KitSettings.
    std::function<KitSettings()> settings;
};

// One set for the process; tests reset it with `kit_hooks() = {}`.
KitHooks& kit_hooks();
// The settings hook's answer, or the defaults when it is empty.
KitSettings kit_settings();

}  // namespace vt
