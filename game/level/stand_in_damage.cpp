/*
 * Gives an enemy hit points and carries its death through to the level's counters. apply_damage
 * subtracts until nothing is left, then die detaches and stops the AI, tips the body over and arms
 * its removal. Outside survival mode, ReportDeath updates the kill label and, after a short wait,
 * completes the level or asks for more enemies.
 */
#include "game/level/stand_in_damage.h"

#include <string>

#include "game/level/game_controller.h"
#include "game/menus/main_menu_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/enemy_spawner.h"
#include "platform/kit/remove_body.h"
#include "platform/ui/text.h"

VT_COMPONENT(StandInDamage) {
    VT_FIELD(hitPoints);
    VT_FIELD(bodyStayTime);
}

void StandInDamage::apply_damage(float damage, vt::Vec3, vt::Vec3, vt::Handle<vt::Object>, bool, bool, vt::Rigidbody*,
                                 float) {
    // A body already at zero ignores further hits, so die runs once. From 100, hits of 60 and 60
    // reach -20, which is stored as 0.
    if (hitPoints <= 0) return;
    hitPoints -= damage;
    if (hitPoints > 0) return;
    hitPoints = 0;
    die();
}

void StandInDamage::die() {
    if (vt::EnemyAI* ai = object().get_component<vt::EnemyAI>()) {
        vt::EnemyRegistry* registry = ai->registry.get();
        if (!registry) registry = vt::EnemyRegistry::instance();
        // The AI leaves the registry and its spawner before it is switched off, so neither keeps a
        // dead enemy listed.
        if (registry) registry->unregister(*ai);
        if (vt::EnemySpawner* spawner = ai->spawner.get()) spawner->unregister(*ai);
        ai->stop_all_routines();
        ai->set_enabled(false);
    }
    // Fall over backwards where it stood.
    transform().rotate({-90, 0, 0});
    if (vt::RemoveBody* removal = object().get_component<vt::RemoveBody>()) {
        // Set before enabling, so the component starts with this enemy's time.
        removal->stay_time = bodyStayTime;
        removal->set_enabled(true);
    }
    constexpr int kSurvivalMode = 6;
    if (MainMenuController::ModeNo == kSurvivalMode) {
        // Survival deaths go to the wave manager, which this stand-in does not know.
        vt::log_info("StandInDamage: a survival death is not reported by the stand-in");
        return;
    }
    start_routine(ReportDeath());
}

vt::Routine StandInDamage::ReportDeath() {
    GameController* gc = GameController::Instance();
    if (!gc) {
        vt::log_error("StandInDamage: no level controller to report the death to");
        co_return;
    }
    --GameController::enemiesActive;
    ++gc->EnemykillCount;
    if (vt::Text* label = gc->KillCountEnemyText.get()) label->set_text(std::to_string(gc->EnemykillCount));
    --GameController::enemiesLeft;
    co_await vt::wait_seconds(0.5);
    // The controller may have gone during the wait, so the earlier pointer must not be reused.
    gc = GameController::Instance();
    if (!gc) co_return;
    if (GameController::enemiesActive <= 0) {
        start_routine(gc->CompleteLevel());
        vt::log_info("Completa");
    } else {
        vt::log_error("LOG ", GameController::enemiesActive);
        if (GameController::enemiesLeft <= 0) {
            gc->InstantiateEnemy();
            // Refilled after each call, so the next group is requested once two more deaths have
            // brought it to 0, provided enemies remain active.
            GameController::enemiesLeft = 2;
        }
    }
}
