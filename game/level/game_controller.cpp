/*
 * Sets up a level when its scene loads, then answers the buttons that pause it, leave it or reload
 * it. on_create prepares the surroundings and the player; on_start follows with the enemy target,
 * the first batch, the gun and the stored settings. The target has to be known before enemies
 * spawn, because InstantiateEnemy sizes its batch from enemiesActive. Leaving goes through
 * ShowAds2, which waits in scaled time and then hands over to LoadingFun, so its callers set the
 * time scale back to 1. Missing scene data is logged, and the step is skipped or given a fallback.
 */
#include "game/level/game_controller.h"

#include <algorithm>

#include "game/level/level_support.h"
#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/hudnav/hud_navigation.h"
#include "platform/kit/player_weapons.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using level::count;
using level::set_active;

namespace {
// Above this level the target is drawn from the first kFirstTargets entries.
constexpr int kFirstTargets = 10;
// The shop's guns start at this index of the kit's weapon list.
constexpr int kFirstShopWeapon = 3;
// Degrees of sky turn per second of scaled time.
constexpr float kSkyDegreesPerSecond = 1.5f;
// An async load reports at most this much before the main thread builds the scene.
constexpr float kLoadParsed = 0.9f;
}  // namespace

vt::Handle<GameController> GameController::_Instance;
int GameController::TotalEniemies = 0;
bool GameController::autofireflag = true;
// Starts at 2 to match a first batch of two. InstantiateEnemy does not touch it; the death
// handling counts it down and refills it.
int GameController::enemiesLeft = 2;
int GameController::enemiesActive = 2;

VT_COMPONENT(GameController) {
    VT_FIELD(Env);
    VT_FIELD(PausePannel);
    VT_FIELD(CompletePannel);
    VT_FIELD(FailedPannel);
    VT_FIELD(MissionCompletenotifcation);
    VT_FIELD(LoadingScreen);
    VT_FIELD(dialogPanel);
    VT_FIELD(HeadShotPng);
    VT_FIELD(AutofireSprite);
    VT_FIELD(Levels);
    VT_FIELD(EnemykillCount);
    VT_FIELD(TotalEnemyText);
    VT_FIELD(KillCountEnemyText);
    VT_FIELD(LevelNo);
    VT_FIELD(Player_Obj);
    VT_FIELD(SurvivL);
    VT_FIELD(_PlayerWeapons);
    VT_FIELD(LoadingFill);
    VT_FIELD(Reward);
    VT_FIELD(RewardsText);
    VT_FIELD(NotifcationText);
    VT_FIELD(NavigationSystemObj);
    VT_FIELD(NavigationCanvasObj);
    VT_FIELD(FullFBXPlayer);
    VT_FIELD(EnemyPrefab);
    VT_FIELD(EnemySpawner);
    VT_FIELD(PlayerSpawner);
    VT_FIELD(NumberofEnemys);
    VT_FIELD(EnvNumber);

    VT_OP(PlayerSpwan);
    VT_OP(InstantiateEnemy);
    VT_OP(OnPause);
    VT_OP(OnResume);
    VT_OP(OnMainMenu);
    VT_OP(OnRestart);
    VT_OP(AutoFireSetting);
    VT_OP(LevelCompleteSummer);
    VT_OP(CompleteLevel);
    VT_OP(FailedLevel);
    VT_OP(OnNext);
}

// ---------------------------------------------------------------- preparation

void GameController::on_create() {
    choose_environment();
    // Pause, failure and completion set the scale to 0, so a level starts by making sure that time
    // runs.
    AdsController::SetTimeScale(world(), 1);
    // From here on Instance() finds this controller, so hooks can reach it before on_start has
    // run.
    _Instance = handle<GameController>();
    // The platform never locks or hides the pointer, so there is nothing to release.
    const vt::Resolution display = vt::screen().display();
    vt::screen().set_resolution(display.width, display.height, true);
    PlayerSpwan();
}

void GameController::choose_environment() {
    if (Env.empty()) {
        vt::component_error(*this, "Env is empty; no environment variant is shown");
        return;
    }
    // Survival takes entry 0; the other modes draw a variant at random. Either way a value set in
    // the scene is overwritten.
    if (MainMenuController::ModeNo == kSurvivalMode) {
        EnvNumber = 0;
    } else {
        EnvNumber = vt::Random::get().range(0, count(Env));
    }
    // Only the chosen variant is switched on and none is switched off, so the scene has to keep
    // them inactive.
    if (vt::Object* env = vt::scene_entry(*this, Env, EnvNumber, "Env")) env->set_active(true);
}

// Rebuilds the spawn list from tags, so entries set in the scene are dropped and a repeated call
// does not add duplicates. It moves FullFBXPlayer, whereas _LevelInit moves Player_Obj.
void GameController::PlayerSpwan() {
    PlayerSpawner.clear();
    for (vt::Object* o : world().find_all_with_tag("PlayerSpawner")) PlayerSpawner.push_back(o->handle());
    if (PlayerSpawner.empty()) {
        vt::component_error(*this, "no object tagged \"PlayerSpawner\"; the player stays where the scene put it");
        return;
    }
    const int s = vt::Random::get().range(0, count(PlayerSpawner));
    vt::Object* player = FullFBXPlayer.get();
    if (!player) {
        vt::component_error(*this, "FullFBXPlayer is not set; the player is not placed");
        return;
    }
    vt::Object* point = vt::scene_entry(*this, PlayerSpawner, s, "PlayerSpawner");
    if (!point) return;
    player->transform().set_position(point->transform().position());
    player->transform().set_rotation(point->transform().rotation());
}

// ---------------------------------------------------------------- level start

void GameController::on_start() {
    // Takes down a banner that the pause or an end-of-level routine may have put up before this
    // scene was loaded.
    level::ads(*this, "HideBannerNative", [](AdsController& a) { a.HideBannerNative(); });
    if (MainMenuController::ModeNo == kSurvivalMode) {
        // Survival has no target: the wave manager in SurvivL runs the enemies.
        set_active(SurvivL, true);
    } else {
        EnemykillCount = 0;
        // Must precede InstantiateEnemy, which reads enemiesActive; the spawner list below must be
        // filled before it too.
        set_enemy_target();
        EnemySpawner.clear();
        for (vt::Object* o : world().find_all_with_tag("enemyspawner")) EnemySpawner.push_back(o->handle());
        if (vt::Text* label = TotalEnemyText.get()) {
            if (vt::Object* display = label->object().parent()) display->set_active(true);
        }
        InstantiateEnemy();
        // enemiesLeft keeps what the previous level left on purpose: a level that
        // starts with it at 1 gets its second batch after the first death.
    }
    select_chosen_gun();
    // The music setting drives the listener's volume, so switching it off silences the other
    // sounds as well.
    vt::AudioListener::set_volume(keys::Music.get_bool(true) ? 1.0f : 0.0f);
    // Copies the stored setting into the static flag, which is what the weapon's auto-fire hook
    // reads.
    if (keys::AutoFire.get_bool(true)) {
        autofireflag = true;
        set_active(AutofireSprite, true);
    } else {
        set_active(AutofireSprite, false);
        autofireflag = false;
    }
}

// Levels 1 to 10 have their own entry, so level 4 uses entry 3. From level 11 on, the target is
// drawn at random each time the level starts.
void GameController::set_enemy_target() {
    const int level = keys::CurrentLevel.get(1);
    const int n = count(NumberofEnemys);
    int target = 1;
    if (n == 0) {
        vt::component_error(*this, "NumberofEnemys is empty; the level's target is 1 enemy");
    } else if (level - 1 <= kFirstTargets - 1) {
        int i = level - 1;  // the stored level is at least 1
        if (i >= n) {
            vt::component_error(*this, "NumberofEnemys has no entry ", i, " (", n, " entries) for level ", level,
                          "; the last entry is used");
            // With 6 entries, level 8 asks for index 7 and gets entry 5.
            i = n - 1;
        }
        target = NumberofEnemys[static_cast<std::size_t>(i)];
    } else {
        // The pool stays at ten even when the list is longer, so later entries are not drawn.
        int pool = kFirstTargets;
        if (n < kFirstTargets) {
            vt::component_error(*this, "NumberofEnemys has ", n, " entries, fewer than ", kFirstTargets,
                          "; level ", level, " draws from those");
            pool = n;
        }
        const int k = vt::Random::get().range(0, pool);
        target = NumberofEnemys[static_cast<std::size_t>(std::clamp(k, 0, n - 1))];
    }
    // Serves both as the count of deaths still needed and as the input for the batch size.
    enemiesActive = target;
    if (vt::Text* label = TotalEnemyText.get()) label->set_text("/" + std::to_string(target));
}

// The kit's list has other weapons ahead of the shop's guns: a stored gun of 2 selects kit weapon
// 5. An index past the end keeps the scene's weapon.
void GameController::select_chosen_gun() {
    const int gun = keys::GunID.get(0);
    vt::PlayerWeapons* weapons = _PlayerWeapons.get();
    if (!weapons) {
        vt::component_error(*this, "_PlayerWeapons is not set; the chosen gun is not selected");
        return;
    }
    const long index = static_cast<long>(gun) + kFirstShopWeapon;
    const int available = weapons->weapon_count();
    if (index >= available) {  // the stored gun is at least 0
        vt::component_error(*this, "stored GunID ", gun, " selects kit weapon ", index, ", outside _PlayerWeapons (",
                      available, " weapons); the scene's weapon stays");
        return;
    }
    // select_weapon returns a routine, which is started on this controller.
    start_routine(weapons->select_weapon(static_cast<int>(index), false, false));
}

// Batches are sized so that the spawns add up to the target. With a target of 5 and enemiesLeft at
// 2, batches of 2, 2 and 1 are spawned as enemiesActive goes from 5 to 3 to 1, provided each batch
// dies before the next is due.
void GameController::InstantiateEnemy() {
    const int batch = enemiesActive == 1 ? 1 : 2;
    if (EnemySpawner.empty()) {
        vt::component_error(*this, "EnemySpawner is empty (no object tagged \"enemyspawner\"); no enemies spawned");
        return;
    }
    if (EnemyPrefab.empty()) {
        vt::component_error(*this, "EnemyPrefab is empty; no enemies spawned");
        return;
    }
    for (int i = 0; i < batch; ++i) {
        // Point and template are drawn anew for each enemy, so both enemies of a batch can get the
        // same point.
        const int s = vt::Random::get().range(0, count(EnemySpawner));
        const int t = vt::Random::get().range(0, count(EnemyPrefab));
        vt::Object* at = vt::scene_entry(*this, EnemySpawner, s, "EnemySpawner");
        const vt::TemplateRef* prefab = vt::scene_entry(*this, EnemyPrefab, t, "EnemyPrefab");
        if (!at || !prefab) continue;
        if (prefab->empty()) {
            vt::component_error(*this, "field EnemyPrefab entry ", t, " names no template");
            continue;
        }
        world().instantiate(prefab->name, at->transform().position(), at->transform().rotation());
    }
}

// ---------------------------------------------------------------- while playing

void GameController::on_frame() {
    // Derived from the total time rather than added up per frame, so the frame rate does not
    // affect it: 60 seconds give 90 degrees.
    const float degrees = kSkyDegreesPerSecond * static_cast<float>(world().time().time);
    vt::RenderSettings::of(world()).set_sky_float("_Rotation", degrees);
}

void GameController::OnPause() {
    vt::AudioListener::set_volume(0);
    // ShowAds is what stops time; this method itself only mutes the sound and opens the panel.
    start_routine(ShowAds());
    set_active(PausePannel, true);
}

// Real-time waits: the game stands still behind the pause panel.
vt::Routine GameController::ShowAds() {
    // With the scale at 0, a wait in scaled seconds would not end, hence the real-time waits
    // below.
    AdsController::SetTimeScale(world(), 0);
    set_active(LoadingScreen, true);
    co_await vt::wait_real(0.5);
    level::ads(*this, "CompleteAds", [](AdsController& a) {
        a.CompleteAds();
        a.ShowBannerNative();
    });
    co_await vt::wait_real(1.5);
    // The loading screen is up for 3 real seconds in all: 0.5 + 1.5 + 1.
    co_await vt::wait_real(1);
    // Time stays stopped after this; OnResume or one of the leaving buttons starts it again.
    set_active(LoadingScreen, false);
}

// Undoes what OnPause and ShowAds set up: the banner, the muted sound, the stopped time and the
// panel.
void GameController::OnResume() {
    level::ads(*this, "HideBannerNative", [](AdsController& a) { a.HideBannerNative(); });
    // Resuming always turns the sound on, whatever the stored setting says.
    vt::AudioListener::set_volume(1);
    AdsController::SetTimeScale(world(), 1);
    set_active(PausePannel, false);
}

void GameController::OnMainMenu() {
    start_routine(ShowAds2(kMenuScene));
    set_active(LoadingScreen, true);
    // The button can be pressed while time is stopped, and ShowAds2 would then never get past its
    // first scaled wait.
    AdsController::SetTimeScale(world(), 1);
    // ModeNo is static and outlives the scene, so the mode just played would otherwise carry over
    // into the menu.
    MainMenuController::ModeNo = 0;
}

// Reloads the same scene without changing the stored level; on_start of the new controller reads
// that level again.
void GameController::OnRestart() {
    set_active(LoadingScreen, true);
    AdsController::SetTimeScale(world(), 1);
    start_routine(ShowAds2(kLevelScene));
}

// The name is taken by value because the routine still needs it after its waits, when a caller's
// string may be gone. The load begins after 2.5 scaled seconds.
vt::Routine GameController::ShowAds2(std::string scenename) {
    set_active(LoadingScreen, true);
    co_await vt::wait_seconds(0.5);
    level::ads(*this, "NimbusAds", [](AdsController& a) { a.NimbusAds(); });
    co_await vt::wait_seconds(2);
    start_routine(LoadingFun(scenename));
}

// Stretches the reported range over the whole bar: 0.45 shows as 0.5, and 0.9 or more as full.
float GameController::LoadingBarFill(float progress) { return std::clamp(progress / kLoadParsed, 0.0f, 1.0f); }

vt::Routine GameController::LoadingFun(std::string SceneName) {
    // The routine keeps the load object across frames and polls it once per frame. It waits for
    // frames rather than seconds, so the time scale does not hold it up.
    auto load = world().load_scene_async(SceneName);
    // A load that fails never reports done: the bar stays up, as the engine leaves it.
    while (!load->done()) {
        if (vt::Image* fill = LoadingFill.get()) fill->set_fill_amount(LoadingBarFill(load->progress()));
        co_await vt::next_frame();
    }
}

// Flips the stored setting, the static flag and the sprite together; all three have to agree. The
// setting defaults to on, so the first press turns auto-fire off.
void GameController::AutoFireSetting() {
    if (keys::AutoFire.get_bool(true)) {
        keys::AutoFire.set_bool(false);
        autofireflag = false;
        set_active(AutofireSprite, false);
    } else {
        set_active(AutofireSprite, true);
        keys::AutoFire.set_bool(true);
        autofireflag = true;
    }
}

// Both arguments are held by value, since they are used across the wait. A missing panel or label
// does not cut the routine short: func still runs after the delay.
vt::Routine GameController::ShowDialogue(std::string msg, std::function<void()> func) {
    if (vt::Object* panel = dialogPanel.get()) {
        panel->set_active(true);
        vt::Text* label = nullptr;
        // Stops at the first child that holds a label, so the order of the children decides which
        // text is replaced.
        for (std::size_t i = 0; i < panel->child_count() && !label; ++i)
            label = panel->child(i)->get_component_in_children<vt::Text>(true);
        if (label) label->set_text(msg);
        else vt::component_error(*this, "dialogPanel has no text label among its children");
    }
    co_await vt::wait_seconds(2);
    set_active(dialogPanel, false);
    // Called after the panel is hidden, so func can open the next dialogue on it.
    if (func) func();
}

// A set-up for scenes whose levels are placed by hand under Levels: child LevelNo of
// entry ModeNo is the level, its first child the player's start.
void GameController::_LevelInit() {
    vt::Object* set = vt::scene_entry(*this, Levels, MainMenuController::ModeNo, "Levels");
    if (!set) return;
    // LevelNo counts from 0, unlike the stored CurrentLevel, which counts from 1. The sign is
    // tested before the cast to an unsigned type.
    if (LevelNo < 0 || static_cast<std::size_t>(LevelNo) >= set->child_count()) {
        vt::component_error(*this, "Levels entry ", MainMenuController::ModeNo, " has no level ", LevelNo, " (",
                            set->child_count(), " levels)");
        return;
    }
    vt::Object* lvl = set->child(static_cast<std::size_t>(LevelNo));
    lvl->set_active(true);
    if (vt::Object* player = Player_Obj.get()) {
        if (vt::Object* start = lvl->child(0)) player->transform().set_position(start->transform().position());
        else vt::component_error(*this, "level ", LevelNo, " has no start point; the player is not moved");
    }
    EnemykillCount = 0;
    // Counted after the level object is switched on. The kit reads this total through its hook,
    // while enemiesActive is not changed here.
    TotalEniemies = count(world().find_all_with_tag("Enemy"));
    if (vt::Text* label = TotalEnemyText.get()) {
        label->set_text("/" + std::to_string(TotalEniemies));
        if (vt::Object* display = label->object().parent()) display->set_active(true);
    }
}
