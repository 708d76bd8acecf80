#pragma once
// Takes a dead enemy out of the kit in one call: it leaves the enemy registry and, when
// a spawner made it, that spawner's count, and it stops thinking. What is left of it
// depends on how it fell:
//   Standing - a plain death: its agent stops where it is, the AI and the agent stay
//              enabled (the body may stay or be swapped for a corpse by the game);
//   Ragdoll  - its animator, attack (muzzle flash hidden), agent and AI are switched off,
//              so the limbs' physics takes over.
// The game decides the death and the body; the kit's parts are the kit's to switch.
namespace vt {

class EnemyAI;

enum class EnemyRetirement { Standing, Ragdoll };

void retire_enemy(EnemyAI& ai, EnemyRetirement how);

}  // namespace vt
