/*
 * Carries out the console's commands on enemies and on the player. The enemy commands all start
 * from living(), which walks the world's components and keeps the damage receivers that are active
 * and have hit points left, so counts, positions and kills agree on who is alive and in what
 * order.
 */
#include "platform/kit/console_ops.h"

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/kit_player.h"

namespace vt {

namespace {

// The same object seen through two bases: the component gives position and handle, the receiver
// takes the damage. The pointers are for immediate use only, since a death may invalidate them.
struct Living {
    Component* component;
    DamageReceiver* receiver;
};

// Live components are kept in the order they came alive, so this is oldest first.
std::vector<Living> living(World& w) {
    std::vector<Living> out;
    for (Component* c : w.all_components()) {
        if (!c->is_active_and_enabled() || c->object().destroyed()) continue;
        // DamageReceiver is no Component, so this is a cross-cast; it gives null for components
        // that do not implement it.
        auto* r = dynamic_cast<DamageReceiver*>(c);
        if (r && r->hit_points() > 0) out.push_back({c, r});
    }
    return out;
}

}  // namespace

int living_enemy_count(World& w) { return static_cast<int>(living(w).size()); }

std::vector<Vec3> living_enemy_positions(World& w) {
    std::vector<Vec3> out;
    for (const Living& l : living(w)) {
        Object* root = &l.component->object();
        while (root->parent()) root = root->parent();
        out.push_back(root->transform().position());
    }
    return out;
}

int kill_enemies(World& w, int n) {
    if (n <= 0) return 0;
    KitPlayer* player = KitPlayer::instance();
    Handle<Object> attacker = player ? player->object().handle() : Handle<Object>();
    Vec3 from = player ? player->transform().position() : Vec3{};
    int done = 0;
    // Handles, because a death may create or destroy components while we go.
    std::vector<Handle<Component>> targets;
    for (const Living& l : living(w)) targets.push_back(l.component->handle());
    for (const auto& h : targets) {
        if (done >= n) break;
        Component* c = h.get();
        auto* r = c ? dynamic_cast<DamageReceiver*>(c) : nullptr;
        // Asked again because an earlier kill may have removed or killed this one; such a target
        // does not count toward n.
        if (!r || r->hit_points() <= 0) continue;
        // Without a player, from is the world origin and the direction points away from there.
        Vec3 dir = (c->transform().position() - from).normalized();
        r->apply_damage(
            {.damage = r->hit_points() + 1, .attack_dir = dir, .attacker_pos = from, .attacker = attacker, .by_player = true});
        ++done;
    }
    return done;
}

bool hurt_player(World&, float amount) {
    KitPlayer* p = KitPlayer::instance();
    if (!p) return false;
    p->apply_damage(amount);
    return true;
}

}  // namespace vt
