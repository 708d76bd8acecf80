#pragma once
// The level controller: the one controller of the level scene ("GamePlay").
//
// When the scene loads it picks an environment variant, puts the player on a spawn
// point, sets the enemy target from the stored "CurrentLevel", spawns the first batch,
// selects the gun chosen in the menus (kit weapon "GunID" + 3) and applies the music
// and auto-fire settings. While the level runs it turns the sky and serves the pause,
// resume, restart, main-menu, next-level and auto-fire buttons. Completion, failure
// and the reward live in level_completion.cpp.
//
// Other components reach the controller through the static _Instance; the statics
// below carry the kill counters from level to level (enemiesLeft is deliberately not
// reset at level start).
//
// Scene data is outside input: empty arrays, targets or rewards that are missing for
// the stored level, or a stored gun outside the weapon list log an error naming the
// field and fall back to something playable instead of crashing.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace vt {
class Text;
class Image;
class PlayerWeapons;
class HudNavigationSystem;
class HudNavigationCanvas;
}  // namespace vt

class GameControllerTestAccess;

class GameController : public vt::Component {
public:
    // --- game-wide values, kept across scene loads
    // The controller of the level scene loaded last; empty once that scene is gone.
    static vt::Handle<GameController> _Instance;
    // Objects tagged "Enemy" when _LevelInit ran, else 0; the kit's body removal reads it.
    static int TotalEniemies;
    // Auto-fire on; the kit's weapon asks for it through the auto-fire hook.
    static bool autofireflag;
    // Enemies of the current spawn batch not yet dead (carried into the next level).
    static int enemiesLeft;
    // Enemies that must still die before the level is complete.
    static int enemiesActive;

    // --- scene data (and what the controller fills in)
    std::vector<vt::Handle<vt::Object>> Env;
    vt::Handle<vt::Object> PausePannel;
    vt::Handle<vt::Object> CompletePannel;
    vt::Handle<vt::Object> FailedPannel;
    vt::Handle<vt::Object> MissionCompletenotifcation;
    vt::Handle<vt::Object> LoadingScreen;
    vt::Handle<vt::Object> dialogPanel;
    vt::Handle<vt::Object> HeadShotPng;
    vt::Handle<vt::Object> AutofireSprite;
    std::vector<vt::Handle<vt::Object>> Levels;  // only for _LevelInit
    int EnemykillCount = 0;
    vt::Handle<vt::Text> TotalEnemyText;  // its parent object is the kill counter display
    vt::Handle<vt::Text> KillCountEnemyText;
    int LevelNo = 0;  // only for _LevelInit
    vt::Handle<vt::Object> Player_Obj;
    vt::Handle<vt::Object> SurvivL;
    vt::Handle<vt::PlayerWeapons> _PlayerWeapons;
    vt::Handle<vt::Image> LoadingFill;
    std::vector<int> Reward;  // coins for level n of the current map at entry n - 1
    vt::Handle<vt::Text> RewardsText;
    vt::Handle<vt::Text> NotifcationText;
    vt::Handle<vt::HudNavigationSystem> NavigationSystemObj;
    vt::Handle<vt::HudNavigationCanvas> NavigationCanvasObj;
    vt::Handle<vt::Object> FullFBXPlayer;
    std::vector<vt::TemplateRef> EnemyPrefab;
    std::vector<vt::Handle<vt::Object>> EnemySpawner;   // found by tag at level start
    std::vector<vt::Handle<vt::Object>> PlayerSpawner;  // found by tag at preparation
    std::vector<int> NumberofEnemys;  // target of level i + 1 at entry i; 10 entries or more
    int EnvNumber = 0;

    // The live controller, or nullptr.
    static GameController* Instance() { return _Instance.get(); }

    // --- set-up and play
    void PlayerSpwan();
    // One spawn batch: one enemy when enemiesActive is 1, else two.
    void InstantiateEnemy();
    void OnPause();
    void OnResume();
    void OnMainMenu();
    void OnRestart();
    void AutoFireSetting();
    // Shows msg on the dialogue panel for 2 scaled seconds, then calls func (may be
    // empty). The caller starts the routine on its own component.
    vt::Routine ShowDialogue(std::string msg, std::function<void()> func);

    // --- the kill counters (level_completion.cpp)
    // The one entry point for an enemy's death outside survival. Counts it at once
    // (enemiesActive and enemiesLeft down, EnemykillCount and its label up); half a
    // scaled second later, on this controller, the last death completes the level and
    // the death that empties a batch spawns the next one.
    void enemy_died();

    // --- completion and failure (level_completion.cpp)
    void LevelCompleteSummer();
    // The completion routine. Wherever it is started, its steps run on this
    // controller, so a dying enemy whose body goes away cannot cut it short; only the
    // first one started in a level does anything.
    vt::Routine CompleteLevel();
    // The failure routine, started by the kit player's death on the player's component.
    vt::Routine FailedLevel();
    void OnNext();

    // What the loading bar shows for an asynchronous load's progress (0 to 0.9).
    static float LoadingBarFill(float progress);
    // Whether this level's completion routine has been started.
    bool level_completed() const { return completion_started_; }

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    friend class GameControllerTestAccess;

    vt::Routine ShowAds();
    vt::Routine ShowAds2(std::string scenename);
    vt::Routine LoadingFun(std::string SceneName);
    vt::Routine CompleteLevelSteps();
    vt::Routine after_enemy_death();
    // A level set-up by hand-placed level objects; nothing calls it.
    void _LevelInit();

    void choose_environment();
    void set_enemy_target();
    void select_chosen_gun();
    void pay_reward();

    bool completion_started_ = false;
};
