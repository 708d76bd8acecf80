/*
 * Runs an endless series of enemy waves in which two methods keep each other going. StartWave
 * raises the wave number, refills the count still to kill and places enemies at random spawn
 * points. CheckEnemiesStatus takes that count down and, at zero, pays the player, starts the
 * WaveLoading break and schedules the next StartWave. The three counters enemies, totalEnemies and
 * waveNumber carry the state between them.
 */
#include "game/level/my_wave_manager.h"

#include <string>

#include "game/level/game_controller.h"
#include "game/ads/ads_controller.h"
#include "game/level/level_support.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/stats/stats.h"
#include "platform/ui/text.h"

vt::Handle<MyWaveManager> MyWaveManager::Instance;

VT_COMPONENT(MyWaveManager) {
    VT_FIELD(SpawnerNodes);
    VT_FIELD(EnemyPrefab);
    VT_FIELD(TotalEnemyText);
    VT_FIELD(KillCountEnemyText);
    VT_FIELD(enemies);
    VT_FIELD(totalEnemies);
    VT_FIELD(waveNumber);
    VT_OP(StartWave);
    VT_OP(CheckEnemiesStatus);
}

namespace {

// Only the first two templates ever appear, however many the scene lists.
constexpr int kTemplatesDrawn = 2;
constexpr int kWaveBonus = 100;
constexpr int kCoinsPerWave = 10;

void set_text(const vt::Handle<vt::Text>& label, const std::string& text) {
    if (vt::Text* t = label.get()) t->set_text(text);
}

}  // namespace

// Spawn points listed in the scene are replaced by the tagged objects found now, so one added
// later is not used. totalEnemies must take its value here, because StartWave refills enemies from
// it.
void MyWaveManager::on_start() {
    Instance = handle<MyWaveManager>();
    SpawnerNodes.clear();
    for (vt::Object* o : world().find_all_with_tag("enemyspawner")) SpawnerNodes.push_back(o->handle());
    invoke("StartWave", kFirstWaveDelay);
    totalEnemies = enemies;
    show_counts(0, 0);
}

void MyWaveManager::show_counts(int kills, int size) {
    set_text(KillCountEnemyText, std::to_string(kills));
    set_text(TotalEnemyText, "/ " + std::to_string(size));
}

void MyWaveManager::StartWave() {
    ++waveNumber;
    if (GameController* gc = GameController::Instance())
        start_routine(gc->ShowDialogue("Wave Number " + std::to_string(waveNumber), nullptr));
    else vt::component_error(*this, "no level controller to show the wave message");
    vt::game_stats().record("Wave" + std::to_string(waveNumber));
    enemies = totalEnemies;
    // The kill label is not touched here: on_start zeroed it for the first wave, and WaveLoading
    // does so after each later one.
    set_text(TotalEnemyText, "/ " + std::to_string(totalEnemies));
    if (vt::Text* t = TotalEnemyText.get())
        if (vt::Object* counter = t->object().parent()) counter->set_active(true);

    if (SpawnerNodes.empty()) {
        vt::component_error(*this, "SpawnerNodes is empty (no object tagged \"enemyspawner\"); wave ", waveNumber,
                      " has no enemies");
        return;
    }
    for (int i = 0; i < enemies; ++i) {
        // The upper bound is excluded, so the draw stays inside the list; likewise range(0, 2)
        // below gives 0 or 1.
        const int n = vt::Random::get().range(0, static_cast<int>(SpawnerNodes.size()));
        const int t = vt::Random::get().range(0, kTemplatesDrawn);
        // A missing entry or spawn point costs this wave that one enemy.
        const vt::TemplateRef* prefab = vt::scene_entry(*this, EnemyPrefab, t, "EnemyPrefab");
        vt::Object* node = vt::scene_entry(*this, SpawnerNodes, n, "SpawnerNodes");
        if (!prefab || !node) continue;
        if (prefab->empty()) {
            vt::component_error(*this, "field EnemyPrefab entry ", t, " names no template; that enemy of wave ",
                                waveNumber, " is not made");
            continue;
        }
        world().instantiate(prefab->name, node->transform().position(), transform().rotation());
    }
}

void MyWaveManager::CheckEnemiesStatus() {
    // Both tests are needed: before the first wave enemies already holds 3, so only waveNumber
    // shows that nothing is running, while between waves enemies is 0.
    if (waveNumber == 0 || enemies <= 0) {
        vt::component_info(*this, "a death outside a running wave is not counted");
        return;
    }
    --enemies;
    // With a wave of 3, the first death leaves 2 and shows 1. This has to come before totalEnemies
    // grows for the next wave.
    set_text(KillCountEnemyText, std::to_string(totalEnemies - enemies));
    if (enemies > 0) return;

    ++totalEnemies;
    if (GameController* gc = GameController::Instance())
        start_routine(gc->ShowDialogue("Wave " + std::to_string(waveNumber) + " Ended", nullptr));
    // Wave 1 pays 110 and wave 5 pays 150. The cast comes first so that the product is computed as
    // long long.
    keys::TotalCoins.add(static_cast<long long>(kCoinsPerWave) * waveNumber + kWaveBonus);
    // The break takes 3 + 0.5 + 2 = 5.5 seconds, well inside the 12 before the next wave; a longer
    // one could zero the labels or cover the screen during play.
    start_routine(WaveLoading());
    invoke("StartWave", kNextWaveDelay);
}

vt::Routine MyWaveManager::WaveLoading() {
    co_await vt::wait_seconds(3);
    // Looked up again after the waits, since the level controller may be gone by then.
    GameController* gc = GameController::Instance();
    if (gc) level::set_active(gc->LoadingScreen, true);
    show_counts(0, 0);
    co_await vt::wait_seconds(0.5);
    // A break without an ad still ends; the loading screen must not stay up.
    if (AdsController* ads = AdsController::Instance()) ads->CompleteAds();
    else vt::component_error(*this, "no AdsController for the break between waves");
    co_await vt::wait_seconds(2);
    gc = GameController::Instance();
    if (gc) level::set_active(gc->LoadingScreen, false);
}
