#pragma once
// Survival waves. Each wave is one enemy larger than the one before (3, 4, 5, ...);
// every enemy death in survival is reported here. When a wave is wiped out the player
// is paid 100 + 10 x the wave number in coins, a short loading screen with an ad
// follows, and the next wave starts 12 scaled seconds after the last kill. Survival
// ends only with the player's death.
//
// A death reported while no wave is waiting for kills (before the first wave, or after
// a wave has already ended) is not counted: it must not end a wave a second time, pay
// again or schedule another wave.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace vt {
class Text;
}

class MyWaveManager : public vt::Component {
public:
    // The wave manager created last; the survival deaths report to it.
    static vt::Handle<MyWaveManager> Instance;

    std::vector<vt::Handle<vt::Object>> SpawnerNodes;  // objects tagged "enemyspawner"
    std::vector<vt::TemplateRef> EnemyPrefab;          // only entries 0 and 1 are used
    vt::Handle<vt::Text> TotalEnemyText;               // "/ " and the wave size; its parent is the counter
    vt::Handle<vt::Text> KillCountEnemyText;           // kills of the current wave
    int enemies = 3;       // still to kill in this wave; before the first wave, its size
    int totalEnemies = 0;  // size of this wave (after a wave ends: of the next)
    int waveNumber = 0;    // 1 for the first wave

    // Scaled seconds from set-up to the first wave, and from a wave's last kill to the next.
    static constexpr float kFirstWaveDelay = 5;
    static constexpr float kNextWaveDelay = 12;

    void StartWave();
    // One enemy of the current wave died.
    void CheckEnemiesStatus();

    void on_start() override;

private:
    vt::Routine WaveLoading();
    void show_counts(int kills, int size);
};
