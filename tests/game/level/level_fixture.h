/*
 * Builds a playable level out of plain objects and wires it to a real GameController, so tests can
 * drive the controller and look at the panels, texts and counters it changes. build() makes the
 * level's objects first and activates the controller last; start() then steps the frame in which
 * the level begins. Stored keys and the game mode that the level should start with are set before
 * build(). A test that builds more than once calls fresh() first, because the pointers kept here
 * belong to the world they were made in. ads_ready() comes after the level has started and before
 * the step that should show an interstitial.
 */
#pragma once
// A level built by code on the level fixtures (tests/fixtures/level: enemy templates,
// the ad controller, stand-in "MainMenu" and "GamePlay" scenes), on a desktop device
// with 4000 MB and a network.
//
//   LevelLayout layout;            // three variants, 17 kit weapons, 12 targets and rewards
//   layout.targets = {5};
//   GameController* gc = build(layout);  // created: preparation has run
//   start();                   // one frame: level start has run
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ads_controller.h"
#include "game/level/game_controller.h"
#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/device/device_services.h"
#include "platform/hudnav/hud_navigation.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"

// Reaches the controller's private steps for the tests that need them.
class GameControllerTestAccess {
public:
    // Reaching a private member takes a friend declaration in GameController that names this
    // class, so renaming it or moving it into a namespace breaks the access.
    static void LevelInit(GameController& gc) { gc._LevelInit(); }
};

namespace vt::test {

// Defaults give a complete level; a test changes just the fields it is about and passes the layout
// to build().
struct LevelLayout {
    int variants = 3;
    int player_spawns = 2;  // per variant
    int enemy_spawns = 3;   // per variant
    int weapons = 17;
    std::vector<int> targets{3, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10};
    // Level n is paid from entry n - 1, so level 2 pays 150. The completion tests spell out these
    // amounts and the list's length of twelve, so a change here has to be made there too.
    std::vector<int> rewards{100, 150, 200, 250, 300, 350, 400, 450, 500, 600, 700, 800};
    // Names of enemy templates; build() turns each into one EnemyPrefab entry.
    std::vector<std::string> prefabs{"Enemy"};
};

class LevelTest : public GameTest {
protected:
    LevelTest() : GameTest(fixtures("level")) {}

    void SetUp() override {
        GameTest::SetUp();
        // With no desktop device behind the services the memory and network settings are skipped
        // and the test runs on that device's own values.
        if (DesktopDeviceInfo* d = device_services().desktop_device()) {
            d->set_system_memory_mb(4000);
            d->set_internet_reachability(Reachability::ViaLocalAreaNetwork);
        }
    }

    // Objects of the level. Each variant holds its own spawn points, so only those of
    // the variant shown are found by tag.
    GameController* build(const LevelLayout& layout = {}) {
        for (int v = 0; v < layout.variants; ++v) {
            Object* env = world().create_object("Env" + std::to_string(v));
            // Variants start hidden, so an active one after build() was switched on by the
            // controller; active_variants() relies on this.
            env->set_active(false);
            for (int i = 0; i < layout.player_spawns; ++i) {
                Object* p = world().create_object("PlayerSpawn" + std::to_string(i), env);
                p->set_tag("PlayerSpawner");
                // The x value tells variant and point apart: point 1 of variant 1 stands at 11.
                // Players start at z -20 and enemies at z 20. Up to ten points per variant keep
                // the positions distinct.
                p->transform().set_position({10.0f * v + i, 1, -20});
                // Each point has its own yaw, so a test can also check that the player took over
                // the rotation.
                p->transform().set_euler({0, 30.0f * i, 0});
            }
            for (int i = 0; i < layout.enemy_spawns; ++i) {
                Object* e = world().create_object("EnemySpawn" + std::to_string(i), env);
                e->set_tag("enemyspawner");
                e->transform().set_position({10.0f * v + i, 0, 20});
            }
            envs.push_back(env->handle());
        }

        player = world().create_object("Player");
        kit_player = player->add_component<KitPlayer>();
        Object* cam = world().create_object("Camera", player);
        cam->transform().set_local_position({0, 0.7f, 0});
        look = cam->add_component<MouseLook>();
        Object* rack = world().create_object("Weapons", player);
        weapons = rack->add_component<PlayerWeapons>();
        // Guns are added in index order under the rack, so child i is "Gun" plus i.
        for (int i = 0; i < layout.weapons; ++i) {
            auto* w = world().create_object("Gun" + std::to_string(i), rack)->add_component<WeaponBehavior>();
            w->manual_fire = false;
        }

        Object* hud = world().create_object("HUD");
        // The counter starts hidden, and with it the total and kill texts below it, which are
        // active themselves.
        kill_counter = world().create_object("KillCounter", hud);
        kill_counter->set_active(false);
        total_text = world().create_object("Total", kill_counter)->add_component<Text>();
        kill_text = world().create_object("Kills", kill_counter)->add_component<Text>();
        rewards_text = world().create_object("Rewards", hud)->add_component<Text>();
        // Modes that pay no reward are expected to show "0", so the text must not start empty.
        rewards_text->text = "0";
        autofire_sprite = inactive("AutofireSprite", hud);
        headshot = inactive("HeadShot", hud);
        banner = inactive("MissionComplete", hud);
        dialog = inactive("Dialogue", hud);
        dialog_text = world().create_object("Message", dialog)->add_component<Text>();
        pause_panel = inactive("PausePanel", hud);
        complete_panel = inactive("CompletePanel", hud);
        failed_panel = inactive("FailedPanel", hud);
        loading = inactive("LoadingScreen", hud);
        loading_fill = world().create_object("Fill", loading)->add_component<Image>();
        survival = inactive("Survival", hud);
        Object* nav = world().create_object("HudNavigation");
        nav_system = nav->add_component<HudNavigationSystem>();
        nav_canvas = nav->add_component<HudNavigationCanvas>();

        // The controller's log messages name this object, as in "GameController at GamePlay: ...",
        // and tests match them word for word.
        Object* root = world().create_object("GamePlay");
        // Kept inactive while the fields are filled. Activating it runs the preparation, which
        // would otherwise meet empty fields.
        root->set_active(false);
        auto* gc = root->add_component<GameController>();
        gc->Env = envs;
        gc->PausePannel = pause_panel->handle();
        gc->CompletePannel = complete_panel->handle();
        gc->FailedPannel = failed_panel->handle();
        gc->MissionCompletenotifcation = banner->handle();
        gc->LoadingScreen = loading->handle();
        gc->dialogPanel = dialog->handle();
        gc->HeadShotPng = headshot->handle();
        gc->AutofireSprite = autofire_sprite->handle();
        gc->TotalEnemyText = total_text->handle<Text>();
        gc->KillCountEnemyText = kill_text->handle<Text>();
        gc->Player_Obj = player->handle();
        gc->SurvivL = survival->handle();
        gc->_PlayerWeapons = weapons->handle<PlayerWeapons>();
        gc->LoadingFill = loading_fill->handle<Image>();
        gc->Reward = layout.rewards;
        gc->RewardsText = rewards_text->handle<Text>();
        gc->NavigationSystemObj = nav_system->handle<HudNavigationSystem>();
        gc->NavigationCanvasObj = nav_canvas->handle<HudNavigationCanvas>();
        // The same object as Player_Obj, so hiding the player through either field shows on the
        // one player a test looks at.
        gc->FullFBXPlayer = player->handle();
        for (const auto& p : layout.prefabs) gc->EnemyPrefab.push_back({p});
        gc->NumberofEnemys = layout.targets;
        root->set_active(true);  // preparation
        // Held as a handle and not a pointer, because a scene change destroys the controller while
        // the test goes on.
        controller = gc->handle<GameController>();
        return gc;
    }
    // A new world and fresh values, for tables of cases within one test.
    void fresh() {
        // build() appends to envs, so without this the next controller would also be given the
        // variants of the old world.
        envs.clear();
        GameTest::fresh();
    }
    // The frame in which the level starts.
    void start() { world().frame(); }
    GameController* gc() { return controller.get(); }

    // Lookup by tag passes over inactive objects, so enemies in a hidden level are not counted.
    int enemies_spawned() { return static_cast<int>(world().find_all_with_tag("Enemy").size()); }
    int active_variants() {
        int n = 0;
        // A handle whose object is gone tests false, so a destroyed variant counts as not active.
        for (auto& e : envs)
            if (e && e->active_self()) ++n;
        return n;
    }
    // Compares whole names: "CompleteLevel1" is not found in a recorded "CompleteLevel12".
    bool has_event(const std::string& name) {
        for (const auto& e : stats->recorded())
            if (e == name) return true;
        return false;
    }
    // run_seconds already advances real time and keeps going while the time scale is 0; the name
    // marks waits where that matters.
    void run_real(double seconds) { run_seconds(seconds); }

    // The first SDK ready with an interstitial loaded, so a break interstitial shows.
    void ads_ready() {
        // The order matters: initialization is completed first, the frame after it lets the
        // controller ask for an interstitial, and last_id then names that request so its load can
        // be reported as successful.
        AdsController::Instance();
        world().frame();
        first->complete_initialization();
        world().frame();
        first->complete_load(first->last_id(AdKind::Interstitial), true);
        world().frame();
    }
    int interstitials_shown() const { return first->count("show", AdKind::Interstitial); }

    Handle<GameController> controller;
    std::vector<Handle<Object>> envs;
    // Plain pointers, null until build() fills them and valid only while that world's objects
    // live. After a scene change, use handles or look the objects up again.
    Object* player = nullptr;
    KitPlayer* kit_player = nullptr;
    MouseLook* look = nullptr;
    PlayerWeapons* weapons = nullptr;
    Object* kill_counter = nullptr;
    Text* total_text = nullptr;
    Text* kill_text = nullptr;
    Text* rewards_text = nullptr;
    Text* dialog_text = nullptr;
    Object* autofire_sprite = nullptr;
    Object* headshot = nullptr;
    Object* banner = nullptr;
    Object* dialog = nullptr;
    Object* pause_panel = nullptr;
    Object* complete_panel = nullptr;
    Object* failed_panel = nullptr;
    Object* loading = nullptr;
    Image* loading_fill = nullptr;
    Object* survival = nullptr;
    HudNavigationSystem* nav_system = nullptr;
    HudNavigationCanvas* nav_canvas = nullptr;

private:
    // Panels start switched off, so a panel found active was opened by the code under test.
    Object* inactive(const std::string& name, Object* parent) {
        Object* o = world().create_object(name, parent);
        o->set_active(false);
        return o;
    }
};

}  // namespace vt::test
