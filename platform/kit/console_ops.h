#pragma once
// What the headless console's `enemies`, `positions`, `kill N` and `hurt-player AMOUNT` do.
#include <vector>

#include "platform/engine/math.h"

namespace vt {

class World;

// Live, enabled damage receivers with hit points above 0.
int living_enemy_count(World& w);
// World positions of those enemies' root objects (the top of each one's hierarchy),
// oldest first.
std::vector<Vec3> living_enemy_positions(World& w);
// A lethal hit dealt by the player (damage = hit points + 1, is_player true, attacker
// the player's object) on each of the first n living enemies, oldest first. Returns
// how many were hit; n <= 0 hits none.
int kill_enemies(World& w, int n);
// Damage to the kit player; false when there is no player.
bool hurt_player(World& w, float amount);

}  // namespace vt
