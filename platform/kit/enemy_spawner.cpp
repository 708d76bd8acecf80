/*
 * Makes enemies on request or at start and lists each one, and the length of that list is what
 * max_alive limits. A copy joins the list only once its EnemyAI is found and marked with this
 * spawner, which retire_enemy() later uses to take it off.
 */
#include "platform/kit/enemy_spawner.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/enemy_ai.h"

namespace vt {

EnemyAI* EnemySpawner::spawn() {
    if (enemy_template.empty()) {
        log_error("EnemySpawner at ", object().path(), ": enemy_template is empty; nothing spawned");
        return nullptr;
    }
    // spawned() drops gone enemies before the count, so one destroyed without unregister() does
    // not hold its place.
    if (max_alive > 0 && static_cast<int>(spawned().size()) >= max_alive) return nullptr;
    Object* o = world().instantiate(enemy_template.name, transform().position(), transform().rotation());
    if (!o) return nullptr;  // the engine logged why
    EnemyAI* ai = o->get_component_in_children<EnemyAI>(true);
    if (!ai) {
        log_error("EnemySpawner at ", object().path(), ": enemy_template \"", enemy_template.name,
                  "\" has no EnemyAI; the copy is removed");
        world().destroy(o);
        return nullptr;
    }
    ai->spawner = handle<EnemySpawner>();
    ai->was_spawned = true;
    spawned_.add(*ai);
    return ai;
}

void EnemySpawner::unregister(EnemyAI& ai) { spawned_.remove(ai); }

bool EnemySpawner::contains(const EnemyAI& ai) const { return spawned_.contains(ai); }

const std::vector<Handle<EnemyAI>>& EnemySpawner::spawned() { return spawned_.live(); }

void EnemySpawner::on_start() {
    // Stops at the first failure, which would likely repeat: with spawn_on_start 5 and max_alive
    // 3, the fourth call ends the loop.
    for (int i = 0; i < spawn_on_start; ++i)
        if (!spawn()) break;
}

VT_COMPONENT(EnemySpawner) {
    VT_FIELD(enemy_template);
    VT_FIELD(spawn_on_start);
    VT_FIELD(max_alive);
    VT_OP(spawn_one);
}

}  // namespace vt
