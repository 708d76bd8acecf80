// While a level runs: sky, pause and resume with the ad step, scene changes behind the
// loading bar, the auto-fire button, dialogue, and the hooks the kits call.
#include <gtest/gtest.h>

#include <functional>

#include "game/level/platform_hooks.h"
#include "platform/engine/reflect.h"
#include "platform/front_api/front_hooks.h"
#include "tests/game/level/level_fixture.h"

namespace vt::test {
namespace {

// Reads the loading bar after the frame's routines ran (after-frame calls follow them).
class FillRecorder : public Component {
public:
    // Must be set before the first frame: calling an empty std::function throws.
    std::function<float()> read;
    // One value per frame, in order, so a state that lasts a single frame is still on record.
    std::vector<float> seen;
    void on_after_frame() override { seen.push_back(read()); }
};

class LevelPlayTest : public LevelTest {};

TEST_F(LevelPlayTest, SkyTurnsWithScaledTimeAndStandsStillWhilePaused) {
    build();
    start();
    run_seconds(2);
    // The sky turns 1.5 degrees per scaled second. The 2 s run plus the starting frame of 1/60 s
    // make about 3.025 degrees.
    const float turned = RenderSettings::of(world()).sky_float("_Rotation");
    EXPECT_NEAR(turned, 1.5 * world().time().time, 1e-4);
    EXPECT_NEAR(turned, 1.5 * (2 + 1.0 / 60), 1e-3);
    world().set_time_scale(0);
    run_seconds(1);
    EXPECT_FLOAT_EQ(RenderSettings::of(world()).sky_float("_Rotation"), turned);
}

TEST_F(LevelPlayTest, PauseStopsTimeAndSoundBehindTheLoadingScreenForThreeRealSeconds) {
    build();
    start();
    // An interstitial has to be loaded before the pause, or the count below could not tell a late
    // ad from one that was not available.
    ads_ready();
    gc()->OnPause();
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(pause_panel->active_self());
    EXPECT_TRUE(loading->active_self());
    // The checks bracket both limits: 0.45 and 0.55 s around the ad at 0.5 s, then 2.95 and 3.05 s
    // around the end of the loading screen.
    run_seconds(0.45);
    EXPECT_EQ(interstitials_shown(), 0);
    run_seconds(0.1);
    EXPECT_EQ(interstitials_shown(), 1);  // the break interstitial at 0.5 s
    run_seconds(2.4);
    EXPECT_TRUE(loading->active_self());
    run_seconds(0.1);
    EXPECT_FALSE(loading->active_self());
    EXPECT_TRUE(pause_panel->active_self());
    // The end of the ad step does not restart the game; time stands still until the player
    // resumes.
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
}

TEST_F(LevelPlayTest, ResumeTurnsTheSoundOnEvenWithMusicOff) {
    // Stored before build(), so the level starts muted. Resume sets the volume to 1 without
    // looking at this setting.
    keys::Music.set("False");
    build();
    start();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    gc()->OnPause();
    // Goes past the 3 s ad step, so the loading screen is finished before Resume.
    run_seconds(3.5);
    gc()->OnResume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    EXPECT_FALSE(pause_panel->active_self());
}

TEST_F(LevelPlayTest, MainMenuLeavesSurvivalAndLoadsTheMenuAfterTheAdStep) {
    MainMenuController::ModeNo = 6;
    build();
    start();
    // Pausing first stops time. OnMainMenu has to start it again, because the last 2 s before the
    // load are scaled and would otherwise never pass.
    gc()->OnPause();
    gc()->OnMainMenu();
    EXPECT_EQ(MainMenuController::ModeNo, 0);
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    EXPECT_TRUE(loading->active_self());
    run_seconds(2.45);  // 0.5 s, the video ad step, then 2 s of scaled time
    EXPECT_EQ(world().active_scene(), "");
    // 2.45 + 0.1 = 2.55 s, just past the 2.5 s the two waits add up to.
    run_seconds(0.1);
    EXPECT_EQ(world().active_scene(), "MainMenu");
    // The marker is an object of the menu scene, so finding it shows that the scene's content was
    // loaded and not just its name set.
    EXPECT_NE(world().find_path("MenuMarker"), nullptr);
}

TEST_F(LevelPlayTest, RestartReloadsTheLevelSceneAndKeepsTheMode) {
    // A mode other than 0, so a restart that reset it, as leaving survival for the menu does,
    // would be noticed.
    MainMenuController::ModeNo = 3;
    keys::CurrentLevel.set(4);
    build();
    start();
    gc()->OnPause();
    gc()->OnRestart();
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    run_seconds(2.6);
    EXPECT_EQ(world().active_scene(), "GamePlay");
    EXPECT_EQ(MainMenuController::ModeNo, 3);
    EXPECT_EQ(keys::CurrentLevel.get(0), 4);
}

TEST_F(LevelPlayTest, LoadingBarIsFullWhenTheLoadReportsNinetyPercent) {
    build();
    start();
    auto* rec = world().create_object("Recorder")->add_component<FillRecorder>();
    world().keep_across_loads(&rec->object());  // read after the scene change below
    // The image goes away with the old scene while the recorder lives on. The handle then turns
    // empty and the reader returns -1, a value the bar itself does not take.
    Handle<Image> fill = loading_fill->handle<Image>();
    rec->read = [fill] { return fill ? fill->fill_amount : -1.0f; };
    // Emptied first, so a recorded 1 must come from the loading code and not from the image's
    // starting value.
    loading_fill->fill_amount = 0;
    gc()->OnRestart();
    run_seconds(2.6);
    ASSERT_EQ(world().active_scene(), "GamePlay");
    // The last frame of the old scene: the load said 0.9 and the bar showed it full.
    ASSERT_FALSE(rec->seen.empty());
    // Searches the whole record because frames after the scene change add -1 at its end. The exact
    // comparison works because the bar is clamped to 1.
    EXPECT_TRUE(std::find(rec->seen.begin(), rec->seen.end(), 1.0f) != rec->seen.end());
}

TEST_F(LevelPlayTest, LoadingBarIsProgressOverNinetyPercentClamped) {
    // 0.45 / 0.9 gives 0.5. 1.2 / 0.9 would be 1.33 and is held at 1; a negative progress is held
    // at 0.
    const std::pair<float, float> cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1}, {1.2f, 1}, {-0.1f, 0}};
    for (auto [progress, fill] : cases) EXPECT_FLOAT_EQ(GameController::LoadingBarFill(progress), fill) << progress;
}

TEST_F(LevelPlayTest, AutoFireButtonFlipsTheStoredSettingTheFlagAndTheSprite) {
    build();
    start();
    // The steps below assume that auto-fire starts on; from off, each expected value would be
    // reversed. The setting is stored as the text "True" or "False".
    ASSERT_TRUE(GameController::autofireflag);
    gc()->AutoFireSetting();
    EXPECT_EQ(keys::AutoFire.get(""), "False");
    EXPECT_FALSE(GameController::autofireflag);
    EXPECT_FALSE(autofire_sprite->active_self());
    gc()->AutoFireSetting();
    EXPECT_EQ(keys::AutoFire.get(""), "True");
    EXPECT_TRUE(GameController::autofireflag);
    EXPECT_TRUE(autofire_sprite->active_self());
}

TEST_F(LevelPlayTest, DialogueShowsForTwoScaledSecondsThenCallsBack) {
    build();
    start();
    // Any component can host the dialogue; the recorder is reused here, and its reader is set
    // because it is called on each frame.
    Component* host = world().create_object("WaveHost")->add_component<FillRecorder>();
    static_cast<FillRecorder*>(host)->read = [] { return 0.0f; };
    int called = 0;
    host->start_routine(gc()->ShowDialogue("Wave Number 1", [&called] { ++called; }));
    EXPECT_TRUE(dialog->active_self());
    EXPECT_EQ(dialog_text->text, "Wave Number 1");
    // Three seconds with time stopped are longer than the dialogue's two, so a wait in real time
    // would have closed it.
    world().set_time_scale(0);
    run_seconds(3);
    EXPECT_TRUE(dialog->active_self());
    world().set_time_scale(1);
    run_seconds(2.05);
    EXPECT_FALSE(dialog->active_self());
    EXPECT_EQ(called, 1);
    // A null callback is allowed: the dialogue closes and nothing is called.
    host->start_routine(gc()->ShowDialogue("Wave 1 Ended", nullptr));
    run_seconds(2.1);
    EXPECT_FALSE(dialog->active_self());
}

TEST_F(LevelPlayTest, HooksActOnTheLoadedLevelAndDoNothingWithoutOne) {
    build();
    start();
    KitHooks& kit = kit_hooks();
    ASSERT_TRUE(kit.autofire && kit.on_head_shot && kit.total_enemies && kit.on_player_death);
    EXPECT_TRUE(kit.autofire());
    // The hook reads the flag at the time of the call, so a change made during play counts at
    // once.
    GameController::autofireflag = false;
    EXPECT_FALSE(kit.autofire());
    GameController::autofireflag = true;
    kit.on_head_shot();
    EXPECT_TRUE(headshot->active_self());
    GameController::TotalEniemies = 4;
    EXPECT_EQ(kit.total_enemies(), 4);
    EXPECT_EQ(hudnav_hooks().fallback_system(), nav_system);
    EXPECT_EQ(hudnav_hooks().fallback_canvas(), nav_canvas);
    FrontHooks& front = front_hooks();
    ASSERT_TRUE(front.level_playing && front.pause_level);
    EXPECT_TRUE(front.level_playing());

    // Loading the menu destroys the level, but the hooks stay installed. From here on each one has
    // to notice that there is no controller.
    world().load_scene_now("MainMenu");
    EXPECT_FALSE(front.level_playing());
    front.pause_level();
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    EXPECT_EQ(GameController::Instance(), nullptr);
    // The flag was set back to true above, so it is the lack of a level that makes this false.
    EXPECT_FALSE(kit.autofire());
    kit.on_head_shot();
    EXPECT_EQ(hudnav_hooks().fallback_system(), nullptr);
    EXPECT_EQ(hudnav_hooks().fallback_canvas(), nullptr);
    // A player outside a level can still die. Its death must not start the failure sequence, which
    // would stop time.
    auto* lone = world().create_object("LonePlayer")->add_component<KitPlayer>();
    lone->apply_damage(1000);
    world().frame();
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
}

TEST_F(LevelPlayTest, FrontEndPausesTheLevelThroughItsHook) {
    build();
    start();
    ads_ready();
    front_hooks().pause_level();
    EXPECT_FLOAT_EQ(world().time_scale(), 0);
    EXPECT_TRUE(pause_panel->active_self());
}

TEST_F(LevelPlayTest, LevelInitPlacesThePlayerAtTheHandPlacedLevel) {
    GameController* gc = build();
    start();
    Object* map = world().create_object("Map0");
    // Both levels start hidden, each with its own start point and one enemy, so the position and
    // the enemy count show which one was chosen.
    for (int i = 0; i < 2; ++i) {
        Object* lvl = world().create_object("Level" + std::to_string(i), map);
        lvl->set_active(false);
        world().create_object("Start", lvl)->transform().set_position({5.0f + i, 1, 7});
        Object* e = world().create_object("Foe", lvl);
        e->set_tag("Enemy");
    }
    gc->Levels = {map->handle()};
    // Counts from 0 here, unlike the stored level number: 1 picks the second child, whose start
    // point is at x 5 + 1 = 6.
    gc->LevelNo = 1;
    // A leftover count, to show that the level init sets it back to 0.
    gc->EnemykillCount = 9;
    // Removes the enemies spawned by the normal start. The two in the hidden levels are not found
    // by tag, so they survive, and the one in the level shown makes the total 1.
    for (Object* e : world().find_all_with_tag("Enemy")) world().destroy(e);
    world().frame();
    GameControllerTestAccess::LevelInit(*gc);
    EXPECT_TRUE(map->child(1)->active_self());
    EXPECT_FALSE(map->child(0)->active_self());
    EXPECT_EQ(player->transform().position(), (Vec3{6, 1, 7}));
    EXPECT_EQ(gc->EnemykillCount, 0);
    EXPECT_EQ(GameController::TotalEniemies, 1);
    EXPECT_EQ(total_text->text, "/1");

    gc->LevelNo = 5;
    GameControllerTestAccess::LevelInit(*gc);
    EXPECT_TRUE(logged("GameController at GamePlay: Levels entry 0 has no level 5 (2 levels)"));
    // The mode picks the entry of Levels. With a single entry, mode 3 is reported before the level
    // number, still 5, comes into question.
    MainMenuController::ModeNo = 3;
    GameControllerTestAccess::LevelInit(*gc);
    EXPECT_TRUE(logged("GameController at GamePlay: field Levels has no entry 3 (it holds 1)"));
}

TEST_F(LevelPlayTest, ControllerOperationsAreRegisteredForScenesAndTheConsole) {
    const TypeInfo* t = TypeRegistry::get().find("GameController");
    ASSERT_NE(t, nullptr);
    // Scenes and the console find these operations by text, so renaming one needs the same change
    // in every place that names it.
    for (const char* op : {"OnPause", "OnResume", "OnMainMenu", "OnRestart", "OnNext", "AutoFireSetting",
                           "InstantiateEnemy", "PlayerSpwan", "CompleteLevel", "FailedLevel", "LevelCompleteSummer"})
        EXPECT_NE(t->op(op), nullptr) << op;
    // Static values are looked up in a registry of their own, apart from the type's operations.
    for (const char* name : {"enemiesActive", "enemiesLeft", "autofireflag", "TotalEniemies"})
        EXPECT_NE(StaticRegistry::get().find(name), nullptr) << name;
}

}  // namespace
}  // namespace vt::test
