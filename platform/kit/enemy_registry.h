#pragma once
// The level's list of enemy AIs. AIs register when they are created (with the registry
// of their scene) and leave when destroyed; the game unregisters them at death.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/handle_list.h"
#include "platform/engine/math.h"

namespace vt {

class EnemyAI;

class EnemyRegistry : public Component {
public:
    // The registry of the current world: the last one created that is still live,
    // else nullptr.
    static EnemyRegistry* instance();

    void register_ai(EnemyAI& ai);
    void unregister(EnemyAI& ai);
    bool contains(const EnemyAI& ai) const;
    // Registered AIs in registration order; gone ones are dropped as a side effect.
    const std::vector<Handle<EnemyAI>>& list();
    int count() { return static_cast<int>(list().size()); }
    // The player fired at `at`: every registered enemy that hears it turns on the
    // player (EnemyAI::hear_shot). Returns how many heard it.
    int hear_shot(const Vec3& at);
    // A shot of the player's: heard from the gun at `gun` (hear_shot), and the enemies
    // its line passes near (from `from` along unit `dir`, `length` long) are shot at
    // (EnemyAI::shot_at).
    void shot_fired(const Vec3& gun, const Vec3& from, const Vec3& dir, float length);

    void on_create() override;
    void on_destroy() override;

private:
    HandleList<EnemyAI> ais_;
};

}  // namespace vt
