#pragma once
// The calls the shooter kit makes into the game layer. The kit includes nothing of
// game/: the game fills these at start-up. Every hook may be left empty; the kit then
// does the harmless thing noted on each one.
#include <functional>

namespace vt {

class KitPlayer;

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
};

// One set for the process; tests reset it with `kit_hooks() = {}`.
KitHooks& kit_hooks();

}  // namespace vt
