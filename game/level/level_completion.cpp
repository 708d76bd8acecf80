// How a level ends: the kill counters that lead to completion, completion with its unlock
// and reward, failure, and the Next button.
#include <optional>
#include <string>

#include "game/level/game_controller.h"
#include "game/level/level_support.h"
#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/stats/stats.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"

using level::set_active;

namespace {
// Scaled seconds between a death and its completion check.
constexpr double kDeathCheckDelay = 0.5;
// Enemies spawned by a reinforcement count as this many alive, whatever its size.
constexpr int kReinforcementBatch = 2;
}  // namespace

void GameController::enemy_died() {
    --enemiesActive;
    ++EnemykillCount;
    if (vt::Text* label = KillCountEnemyText.get()) label->set_text(std::to_string(EnemykillCount));
    --enemiesLeft;
    start_routine(after_enemy_death());
}

// On the controller, so that the check outlives the enemy's object (a plain death can
// swap the body for a corpse template in the frame of the death).
vt::Routine GameController::after_enemy_death() {
    co_await vt::wait_seconds(kDeathCheckDelay);
    if (enemiesActive <= 0) {
        start_routine(CompleteLevel());
        vt::log_info("Completa");
        co_return;
    }
    vt::log_error("LOG ", enemiesActive);
    if (enemiesLeft <= 0) {
        InstantiateEnemy();
        enemiesLeft = kReinforcementBatch;
    }
}

void GameController::LevelCompleteSummer() {
    vt::game_stats().record("CompleteLevel" + std::to_string(keys::CurrentLevel.get(0)));
    const int unlocked = keys::UnlockedLevels.get(0);
    const int current = keys::CurrentLevel.get(0);
    // Replaying a level below the newest one unlocks nothing.
    if (current < unlocked) return;
    {
        vt::StoreScope scope(vt::game_store());
        keys::UnlockedLevels.set(unlocked + 1);
        keys::CurrentLevel.set(current + 1);
    }
    vt::log_error("Completed Level If new level Unlockingg   ", keys::CurrentLevel.get(0));
}

// Started on a dying enemy, the steps would end with the enemy's object (a dead body
// can be swapped for a corpse template in the frame of the death), and every extra
// last death would unlock and pay again. So the routine only hands the steps to the
// controller, once per level.
vt::Routine GameController::CompleteLevel() {
    if (completion_started_) {
        vt::component_info(*this, "the level is already completed; this completion does nothing");
        co_return;
    }
    completion_started_ = true;
    start_routine(CompleteLevelSteps());
}

// 2.5 s of scaled time, then 3 s of real time with time stopped behind the loading
// screen. Time scale and listener volume stay at 0 under the complete panel; its
// buttons restore them.
vt::Routine GameController::CompleteLevelSteps() {
    LevelCompleteSummer();
    co_await vt::wait_seconds(0.5);
    set_active(MissionCompletenotifcation, true);
    co_await vt::wait_seconds(2);
    set_active(MissionCompletenotifcation, false);
    set_active(LoadingScreen, true);
    AdsController::SetTimeScale(world(), 0);
    co_await vt::wait_real(0.5);
    vt::AudioListener::set_volume(0);
    level::ads(*this, "CompleteAds", [](AdsController& a) {
        a.CompleteAds();
        a.ShowBannerNative();
    });
    co_await vt::wait_real(1.5);
    co_await vt::wait_real(1);
    pay_reward();
    set_active(LoadingScreen, false);
    set_active(CompletePannel, true);
}

void GameController::pay_reward() {
    const int mode = MainMenuController::ModeNo;
    // Survival and any other mode outside the maps pay nothing here.
    std::optional<keys::IntKey> key = keys::LevelNoOfMap(mode);
    if (!key) return;
    // The key reads a stored level below 1 as level 1; one beyond the list is paid as the
    // last level, so both ends of a stored value out of range pay the nearest level.
    const int chosen = key->get(1);
    const int levels = static_cast<int>(Reward.size());
    if (levels == 0) {
        vt::component_error(*this, "Reward has no entries; no reward is paid");
        return;
    }
    int paid = chosen;
    if (chosen > levels) {
        paid = levels;
        vt::component_error(*this, "stored ", key->name(), " ", chosen, " is beyond the ", levels,
                            " Reward entries; level ", paid, "'s reward is paid");
    }
    const int reward = Reward[static_cast<std::size_t>(paid - 1)];
    if (vt::Text* label = RewardsText.get()) label->set_text(std::to_string(reward));
    keys::TotalCoins.add(reward);
}

// Real-time waits throughout: time stops at the first step.
vt::Routine GameController::FailedLevel() {
    AdsController::SetTimeScale(world(), 0);
    vt::game_stats().record("LevelFailed" + std::to_string(Constants::selectedLevel));
    set_active(LoadingScreen, true);
    co_await vt::wait_real(0.5);
    level::ads(*this, "CompleteAds", [](AdsController& a) {
        a.CompleteAds();
        a.ShowBannerNative();
    });
    vt::AudioListener::set_volume(0);
    co_await vt::wait_real(1.5);
    co_await vt::wait_real(1);
    set_active(LoadingScreen, false);
    // When the routine runs on the player's own component this ends it; the step
    // still finishes, so the panel opens.
    set_active(Player_Obj, false);
    set_active(FailedPannel, true);
}

void GameController::OnNext() {
    AdsController::SetTimeScale(world(), 1);
    const int unlocked = keys::UnlockedLevels.get(0);
    const int current = keys::CurrentLevel.get(0);
    // A completed newest level already moved "CurrentLevel" on; an older one did not.
    if (current < unlocked) {
        keys::CurrentLevel.set(current + 1);
        vt::log_error("Completed Level Next    ", keys::CurrentLevel.get(0));
    }
    start_routine(ShowAds2(kLevelScene));
    set_active(LoadingScreen, true);
    keys::Action.set("Next");
    AdsController::SetTimeScale(world(), 1);
}
