#include "platform/kit/enemy_registry.h"

#include <algorithm>

#include "platform/engine/live_instance.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/enemy_ai.h"
#include "platform/nav/nav_world.h"

namespace vt {

namespace {
Handle<EnemyRegistry> g_registry;
}

EnemyRegistry* EnemyRegistry::instance() { return live_instance(g_registry); }

void EnemyRegistry::on_create() {
    g_registry = handle<EnemyRegistry>();
    // A level with enemies gets its navigation mesh at its first frame, before any
    // enemy is spawned into it.
    nav::NavWorld::of(world()).request();
}

void EnemyRegistry::on_destroy() {
    if (g_registry.get() == this) g_registry = Handle<EnemyRegistry>();
}

void EnemyRegistry::register_ai(EnemyAI& ai) {
    ais_.add(ai);
}

void EnemyRegistry::unregister(EnemyAI& ai) { ais_.remove(ai); }

bool EnemyRegistry::contains(const EnemyAI& ai) const { return ais_.contains(ai); }

const std::vector<Handle<EnemyAI>>& EnemyRegistry::list() { return ais_.live(); }

int EnemyRegistry::hear_shot(const Vec3& at) {
    int heard = 0;
    // By index: a hearer's thought may shoot, and a shot may change the list.
    for (std::size_t i = 0; i < ais_.all().size(); ++i)
        if (EnemyAI* ai = ais_.all()[i].get()) heard += ai->hear_shot(at) ? 1 : 0;
    return heard;
}

void EnemyRegistry::shot_fired(const Vec3& gun, const Vec3& from, const Vec3& dir, float length) {
    hear_shot(gun);
    for (std::size_t i = 0; i < ais_.all().size(); ++i)
        if (EnemyAI* ai = ais_.all()[i].get()) ai->shot_at(from, dir, length);
}

VT_COMPONENT(EnemyRegistry) {}

}  // namespace vt
