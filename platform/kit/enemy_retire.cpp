/*
 * Unlists the enemy first, whichever way it fell, then either halts it or switches its parts off,
 * passing over those whose handles are empty.
 */
#include "platform/kit/enemy_retire.h"

#include "platform/engine/render.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/enemy_spawner.h"
#include "platform/kit/nav_agent.h"

namespace vt {

void retire_enemy(EnemyAI& ai, EnemyRetirement how) {
    EnemyRegistry* registry = ai.registry.get();
    // An AI with no registry of its own is looked for in the current world's.
    if (!registry) registry = EnemyRegistry::instance();
    if (registry) registry->unregister(ai);
    // Leaving the spawner's list frees a place under its max_alive, so another enemy can be made.
    if (ai.was_spawned)
        if (EnemySpawner* spawner = ai.spawner.get()) spawner->unregister(ai);

    if (how == EnemyRetirement::Standing) {
        if (NavAgent* nav = ai.nav_agent.get()) nav->stop();
        ai.stop_all_routines();
        return;
    }
    if (Animator* a = ai.animator.get()) a->set_enabled(false);
    if (EnemyAttack* attack = ai.attack.get()) {
        if (MeshRenderer* flash = attack->muzzle_flash.get()) flash->visible = false;
        attack->set_enabled(false);
    }
    ai.stop_all_routines();
    if (NavAgent* nav = ai.nav_agent.get()) nav->set_enabled(false);
    ai.set_enabled(false);
}

}  // namespace vt
