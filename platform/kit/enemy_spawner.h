#pragma once
// A spawn point that creates enemies from a template and keeps the list of those it
// made; the game unregisters an enemy from it at death.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/handle_list.h"

namespace vt {

class EnemyAI;

class EnemySpawner : public Component {
public:
    TemplateRef enemy_template;
    int spawn_on_start = 0;  // enemies made before the first frame
    int max_alive = 0;       // 0: no limit on enemies of this spawner alive at once

    // A copy of enemy_template at this object's position and rotation, marked as
    // spawned here. nullptr when the template is missing, has no EnemyAI (the copy is
    // then destroyed) or max_alive is reached.
    EnemyAI* spawn();
    // The operation form of spawn(), for scene bindings: true when one was made.
    bool spawn_one() { return spawn() != nullptr; }
    void unregister(EnemyAI& ai);
    bool contains(const EnemyAI& ai) const;
    // Spawned AIs still registered here, oldest first; gone ones are dropped.
    const std::vector<Handle<EnemyAI>>& spawned();

    void on_start() override;

private:
    HandleList<EnemyAI> spawned_;
};

}  // namespace vt
