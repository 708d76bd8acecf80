// The main menu: start-up (map locks, first gun, privacy), the play flows into the
// level scene, map levels and their locks, quick settings and the small commands.
#include <optional>

#include "game/progress/keys.h"
#include "tests/game/menus/main_menu_rig.h"

namespace vt::test {
namespace {

using MainMenuStart = MainMenuTest;

TEST_F(MainMenuStart, FirstRunOpensTheFirstLevelOfMapZeroOnlyAndShowsThePrivacyPanel) {
    game_store().set_string("Lock0", "Lock");  // whatever it held, gun 0 is owned after start-up
    build();
    EXPECT_EQ(game_store().get_int("UnlockLevels"), 1);
    EXPECT_EQ(unlocked(0), 1);
    for (int map = 1; map < 5; ++map) EXPECT_EQ(unlocked(map), 0) << map;
    // The later maps' keys must be absent, not stored as 0: start-up writes a count only for a map
    // that it opens.
    for (const char* key : {"UnlockLevelsMap2", "UnlockLevelsMap3", "UnlockLevelsMap4", "UnlockLevelsMap5"})
        EXPECT_FALSE(game_store().has_key(key)) << key;
    EXPECT_TRUE(active(menu->PrivacyPannel));
    EXPECT_EQ(game_store().get_string("Lock0"), "Unlock");
    EXPECT_EQ(coins_text(), "0");
    EXPECT_EQ(menu->gun_count(), 5);
    EXPECT_TRUE(active(menu->PlayGunSelectionButton));  // gun 0 shown and owned
    EXPECT_FALSE(active(menu->BuyGunSelectionButton));
    EXPECT_EQ(screen().resolution(), screen().display());
    EXPECT_TRUE(screen().fullscreen());
}

TEST_F(MainMenuStart, RestoresSoundTimeScaleAndCoinsAndHidesPrivacyOnceAccepted) {
    // The comparison is case-sensitive, so "true" does not count as the stored value that turns
    // sound on.
    game_store().set_string("Music", "true");  // not "True": sound off
    game_store().set_string("Privacy", "No");  // only presence counts
    game_store().set_int("TotalCoins", 1234);
    // Start-up has to write the time scale itself. Starting from 0 proves it, since the usual 1
    // would pass even if nothing were written.
    world().set_time_scale(0);
    build();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(world().time_scale(), 1);
    EXPECT_EQ(coins_text(), "1234");
    EXPECT_FALSE(active(menu->PrivacyPannel));
}

TEST_F(MainMenuStart, PrivacyAcceptedIsRememberedAndClosesThePanel) {
    build();
    menu->PrivacyaAccepted();
    // The text "Yes" is stored, although start-up looks only at whether the key exists.
    EXPECT_EQ(game_store().get_string("Privacy"), "Yes");
    EXPECT_FALSE(active(menu->PrivacyPannel));
}

// Stored counts per map before start-up (nothing: absent), and after.
struct CascadeCase {
    const char* name;
    // This list may be shorter than five, and the maps beyond its end then have no stored count.
    std::vector<std::optional<int>> before;
    // There must be one entry for each of the five maps, because the loop reads them with at(). An
    // empty entry means that the key must not exist.
    std::vector<std::optional<int>> after;
    // The number of open level buttons per map can be lower than the stored count, as each map has
    // twelve buttons: a count of 40 opens 12.
    std::vector<int> open_buttons;
};

TEST_F(MainMenuStart, TheMapCascadeOpensAMapAfterOneWithFiveLevelsInOnePass) {
    static const char* keys_of_map[] = {"UnlockLevels", "UnlockLevelsMap2", "UnlockLevelsMap3", "UnlockLevelsMap4",
                                        "UnlockLevelsMap5"};
    // Map 0 becomes 1 if its count is 0 or less. A later map with no count above 0 becomes 1 when
    // the map before it has at least 5. With 5, 5, 5, 5 stored, the fifth map finds 5 before it
    // and gets 1. With 7 and 3 stored, the 3 stays because it is already above 0, and the third
    // map stays shut because 3 is below 5.
    const std::vector<CascadeCase> cases = {
        {"five opens the next", {5}, {5, 1, {}, {}, {}}, {5, 1, 0, 0, 0}},
        {"four does not", {4}, {4, {}, {}, {}, {}}, {4, 0, 0, 0, 0}},
        // Map 1 becomes 1 in this pass, which is below 5: map 2 stays shut.
        {"one pass only", {5, {}, {}}, {5, 1, {}, {}, {}}, {5, 1, 0, 0, 0}},
        {"chain of fives", {5, 5, 5, 5}, {5, 5, 5, 5, 1}, {5, 5, 5, 5, 1}},
        {"a stored count is kept", {7, 3}, {7, 3, {}, {}, {}}, {7, 3, 0, 0, 0}},
        {"more than the buttons", {40, 0}, {40, 1, {}, {}, {}}, {12, 1, 0, 0, 0}},
        {"zero is first run", {0}, {1, {}, {}, {}, {}}, {1, 0, 0, 0, 0}},
        // A stored count below 0 is read as 0 (and logged): map 0 opens as on a first run.
        {"negative is a first run", {-1}, {1, {}, {}, {}, {}}, {1, 0, 0, 0, 0}},
        {"negative is zero", {5, -3}, {5, 1, {}, {}, {}}, {5, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // All the cases share one test body, so each needs a clean start before its counts are
        // stored. Otherwise keys from the previous case would decide the outcome.
        fresh();
        // An empty entry is skipped rather than stored as 0, so a missing key and a stored 0
        // remain different inputs.
        for (std::size_t i = 0; i < c.before.size(); ++i)
            if (c.before[i]) game_store().set_int(keys_of_map[i], *c.before[i]);
        build();
        for (int map = 0; map < 5; ++map) {
            const auto& want = c.after.at(static_cast<std::size_t>(map));
            // No case expects -99, so a key that was not written fails the comparison instead of
            // passing for a real count.
            if (want) EXPECT_EQ(game_store().get_int(keys_of_map[map], -99), *want) << c.name << ", map " << map;
            else EXPECT_FALSE(game_store().has_key(keys_of_map[map])) << c.name << ", map " << map;
            EXPECT_EQ(unlocked(map), c.open_buttons.at(static_cast<std::size_t>(map))) << c.name << ", map " << map;
        }
    }
}

TEST_F(MainMenuStart, UnlockAllLevelsOpensTwelvePerMapAndTheNextStartWritesNothingNew) {
    build();
    menu->UnlockAllLevels();
    for (int map = 0; map < 5; ++map) EXPECT_EQ(unlocked(map), 12) << map;
    EXPECT_EQ(game_store().get_int("UnlockLevelsMap5"), 12);

    // The menu scene starts again: every lock goes, and the cascade leaves the counts.
    world().destroy(root);
    // The frame lets the old menu's destruction finish before a second one is built. The store is
    // left alone, so the second start-up reads the counts of 12.
    world().frame();
    build();
    // Counts of 12 are above 0, so start-up has no map to open and leaves them alone, rather than
    // setting any of them back to 1.
    for (int map = 0; map < 5; ++map) EXPECT_EQ(unlocked(map), 12) << map;
    for (const char* key : {"UnlockLevels", "UnlockLevelsMap2", "UnlockLevelsMap3", "UnlockLevelsMap4", "UnlockLevelsMap5"})
        EXPECT_EQ(game_store().get_int(key), 12) << key;
}

using MapLevels = MainMenuTest;

TEST_F(MapLevels, ALockedLevelButtonOnlyClicks) {
    build();
    open_map(0);
    // Reading the events also clears them, so the later check sees only what the press recorded.
    events();
    const int before = clicks();
    // On a first run level 1 is the only open level, which makes level 2 the nearest locked one.
    // Its button still takes the press and clicks, so it is the menu that refuses the level.
    press(level_button(0, 2));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(game_store().has_key("LevelNo"));
    EXPECT_FALSE(active(menu->LoadingScreen));
}

TEST_F(MapLevels, WithoutASelectedControlNothingIsPlayed) {
    build();
    // OnPlayLevel finds the lock through the control that is currently selected, not through its
    // level argument. Level 1 is open here, so the missing selection is the one thing that can
    // stop it.
    EventSystem::of(world()).set_selected(nullptr);
    menu->OnPlayLevel(1);
    EXPECT_FALSE(game_store().has_key("LevelNo"));
    EXPECT_FALSE(active(menu->LoadingScreen));
}

TEST_F(MapLevels, AButtonWithoutALockOverlayIsRefusedWithAnError) {
    build();
    Object* bare = make(root, "Bare");
    // Selecting an object by hand stands in for a press. It has no lock overlay to look at, so the
    // level is refused rather than taken as unlocked.
    EventSystem::of(world()).set_selected(bare);
    menu->OnPlayLevel(1);
    EXPECT_FALSE(game_store().has_key("LevelNo"));
    EXPECT_TRUE(logged("lock overlay of the pressed level button"));
}

TEST_F(MapLevels, EachMapRecordsItsEventAndStoresItsChosenLevel) {
    struct Case {
        int map;
        const char* event;
        const char* key;
    };
    // The level number is appended directly to the event name, so "SelectLevelMap23" means level 3
    // of Map2. Map indices start at 0 while the names count from 1: index 1 goes with LevelNoMap2,
    // and index 0 has no suffix.
    const Case cases[] = {{0, "SelectLevel3", "LevelNo"},
                          {1, "SelectLevelMap23", "LevelNoMap2"},
                          {2, "SelectLevelMap33", "LevelNoMap3"},
                          {3, "SelectLevelMap43", "LevelNoMap4"},
                          {4, "SelectLevelMap53", "LevelNoMap5"}};
    for (const Case& c : cases) {
        // The fixture is torn down and set up again by hand for each case. The order matters: the
        // framework has already called SetUp and will call TearDown at the end, so each call stays
        // paired.
        TearDown();
        SetUp();
        build();
        // Level 3 is locked on a first run, and a locked level records no event.
        menu->UnlockAllLevels();
        open_map(c.map);
        EXPECT_EQ(MainMenuController::ModeNo, c.map);
        events();
        press(level_button(c.map, 3));
        EXPECT_EQ(events(), std::vector<std::string>{c.event});
        EXPECT_EQ(game_store().get_int(c.key), 3) << c.key;
        EXPECT_TRUE(active(menu->LoadingScreen));
    }
}

TEST_F(MapLevels, AnUnlockedLevelLoadsTheLevelSceneBehindTheLoadingScreen) {
    build();
    open_map(0);
    press(level_button(0, 1));
    // The level is loaded about 2.5 seconds after the press: nothing has changed at 2.4 seconds,
    // and the new scene is active at 2.6.
    run_seconds(2.4);
    EXPECT_TRUE(active(menu->LoadingScreen));
    EXPECT_EQ(world().active_scene(), "");
    // The bar outlives the menu here so that its last value can be read.
    Handle<Image> fill = menu->LoadingFill;
    // The bar is detached before it is kept, because as a child it would go with the menu that the
    // scene load destroys.
    fill->object().set_parent(nullptr);
    world().keep_across_loads(&fill->object());
    run_seconds(0.2);
    EXPECT_EQ(world().active_scene(), "GamePlay");
    ASSERT_TRUE(fill);
    // On the manual clock the file is read at once: progress 0.9, a full bar.
    EXPECT_FLOAT_EQ(fill->fill_amount, 1);
}

TEST_F(MapLevels, MapSelectionShowsOneMapGroupAndBackMapReturns) {
    build();
    menu->MapSelection(3);
    EXPECT_EQ(MainMenuController::ModeNo, 3);
    EXPECT_FALSE(active(menu->MapSelectionPannel));
    EXPECT_TRUE(menu->LevelsSelectionPannel->active_self());
    // All five groups are checked, so a group left on from an earlier choice would fail as well.
    for (int map = 0; map < 5; ++map) EXPECT_EQ(menu->MapSLevel.at(map)->active_self(), map == 3) << map;
    menu->BackMap();
    EXPECT_TRUE(menu->MapSelectionPannel->active_self());
    EXPECT_FALSE(menu->LevelsSelectionPannel->active_self());

    // Valid maps are 0 to 4. The refusal has to come before ModeNo is written, otherwise a later
    // level choice would use a map that doesn't exist.
    menu->MapSelection(5);  // no such map: nothing changes
    EXPECT_EQ(MainMenuController::ModeNo, 3);
    EXPECT_TRUE(menu->MapSelectionPannel->active_self());
    EXPECT_TRUE(logged("there is no map 5"));
}

using PlayFlow = MainMenuTest;

TEST_F(PlayFlow, PlayShowsTheLoadingScreenThenGunSelection) {
    build();
    menu->OnPlay();
    EXPECT_EQ(events(), std::vector<std::string>{"PlayButton"});
    EXPECT_TRUE(active(menu->LoadingScreen));
    // The switch from the loading screen to gun selection happens between 2.4 and 2.6 seconds, and
    // the main menu closes at the same moment.
    run_seconds(2.4);
    EXPECT_FALSE(active(menu->GunSelectionPannel));
    run_seconds(0.2);
    EXPECT_FALSE(active(menu->LoadingScreen));
    EXPECT_FALSE(active(menu->MainMenuPannel));
    EXPECT_TRUE(active(menu->GunSelectionPannel));
    EXPECT_TRUE(active(menu->GunModels));

    // Stepping to gun 1 makes the stored GunID differ from the gun shown at start-up, which proves
    // that the current choice is what gets saved.
    menu->Next();
    menu->OnPlayLevelSelection();
    EXPECT_EQ(game_store().get_int("GunID", -1), 1);
    EXPECT_TRUE(active(menu->Levelelection));
    EXPECT_FALSE(active(menu->GunModels));
    EXPECT_TRUE(active(menu->GunSelectionPannel));  // keeps its state under the level choice
    EXPECT_FALSE(active(menu->LoadingScreen));
}

TEST_F(PlayFlow, SurvivalIsEnteredAgainThroughGunSelectionAfterGoingBack) {
    build();
    menu->Playsurvivalmode();
    EXPECT_EQ(MainMenuController::ModeNo, 6);
    run_seconds(2.6);
    EXPECT_TRUE(active(menu->GunSelectionPannel));
    // Going back closes the gun panel and the models but leaves ModeNo at 6. The following OnPlay
    // doesn't reset it either, and so OnPlayLevelSelection skips the level choice.
    menu->OnBackMainMenu();
    EXPECT_TRUE(active(menu->MainMenuPannel));
    EXPECT_FALSE(active(menu->GunSelectionPannel));
    EXPECT_FALSE(active(menu->GunModels));

    menu->OnPlay();
    run_seconds(2.6);
    menu->OnPlayLevelSelection();
    EXPECT_FALSE(active(menu->Levelelection));  // survival goes straight to the level
    EXPECT_TRUE(active(menu->LoadingScreen));
    // The list has not been read since the menu was built, so it holds the whole path in order,
    // including the first survival press.
    EXPECT_EQ(events(), (std::vector<std::string>{"SurvivalButton", "PlayButton", "GunSelected"}));
    // Gun 0 is a valid choice, so the fallback is -1 to tell it from a missing key.
    EXPECT_EQ(game_store().get_int("GunID", -1), 0);
    run_seconds(2.7);
    EXPECT_EQ(world().active_scene(), "GamePlay");
    EXPECT_EQ(MainMenuController::ModeNo, 6);
}

TEST_F(PlayFlow, OnBackModeOpensModeSelectionOverTheLevelChoice) {
    build();
    // The panel is opened first because otherwise the check that OnBackMode closes it would prove
    // nothing.
    menu->LevelsPannel->set_active(true);
    menu->OnBackMode();
    EXPECT_TRUE(active(menu->ModeSelectionPannel));
    EXPECT_FALSE(active(menu->LevelsPannel));
    EXPECT_TRUE(active(menu->Levelelection));
}

using Commands = MainMenuTest;

TEST_F(Commands, OnSettingDispatchesOnTheExactTextAndAnythingElseCloses) {
    build();
    struct Case {
        const char* action;
        bool panel_open;
        float volume;
        const char* blood;
        int quality;
    };
    // The rows run in order on one menu, and each gives the full state after its action, so values
    // carry over. Blood stays "Off" after the BloodOff row while quality goes from 3 to 0, 2 and
    // 4. The lower-case "open" matches no action and closes the panel, and the next row opens it
    // again so that "Close" has something to do.
    const Case cases[] = {
        {"Open", true, 1, "", 3},       {"SoundOff", true, 0, "", 3},  {"SoundOn", true, 1, "", 3},
        {"BloodOn", true, 1, "On", 3},  {"BloodOff", true, 1, "Off", 3}, {"Low", true, 1, "Off", 0},
        {"Medium", true, 1, "Off", 2},  {"High", true, 1, "Off", 4},   {"open", false, 1, "Off", 4},
        {"Open", true, 1, "Off", 4},    {"Close", false, 1, "Off", 4},
    };
    const int before = clicks();
    for (const Case& c : cases) {
        menu->OnSetting(c.action);
        EXPECT_EQ(active(menu->SettingPannel), c.panel_open) << c.action;
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume) << c.action;
        EXPECT_EQ(game_store().get_string("Blood"), c.blood) << c.action;
        EXPECT_EQ(screen().quality_level(), c.quality) << c.action;
    }
    EXPECT_EQ(clicks(), before);  // quick settings make no click
    EXPECT_FALSE(game_store().has_key("Music"));  // sound on/off here is not stored
}

TEST_F(Commands, ExitStoreLinkAndVideoReward) {
    build();
    menu->OnExit("Open");
    EXPECT_TRUE(active(menu->ExitPannel));
    // "No" is tried before "Yes" so that closing the panel can be seen to leave the quit request
    // unset.
    menu->OnExit("No");
    EXPECT_FALSE(active(menu->ExitPannel));
    EXPECT_FALSE(device_services().quit_requested());
    menu->OnExit("Yes");
    EXPECT_TRUE(device_services().quit_requested());

    menu->OnStore("Open");
    EXPECT_TRUE(active(menu->StorePannel));
    // As with the settings, the text has to match exactly, so the lower-case "open" closes the
    // store.
    menu->OnStore("open");
    EXPECT_FALSE(active(menu->StorePannel));

    menu->OpenLink("https://example.com/more");
    EXPECT_EQ(device_services().last_opened_url(), "https://example.com/more");

    game_store().set_int("TotalCoins", 40);
    // Each call adds 250 coins: 40 + 2 * 250 = 540. The label is checked as well, because the
    // stored balance and the shown one have to change together.
    menu->WatchVideo();
    menu->WatchVideo();
    EXPECT_EQ(game_store().get_int("TotalCoins"), 540);
    EXPECT_EQ(coins_text(), "540");
}

TEST_F(Commands, AMenuWithoutItsPanelsLogsTheFieldsAndGoesOn) {
    // The controller gets no panels, locks or prices. Start-up and each command have to log the
    // field they miss and carry on, so one gap in the scene data doesn't stop the rest of the
    // menu.
    root = make(nullptr, "Bare", false);
    menu = root->add_component<MainMenuController>();
    root->set_active(true);
    world().frame();
    menu->OnPlay();
    menu->OnSetting("Open");
    menu->Next();
    menu->OnBuy();
    // OnPlay has a delayed part about 2.5 seconds later that also touches panels. Three seconds
    // make sure it runs with the fields unset too.
    run_seconds(3);
    EXPECT_TRUE(logged("field LoadingScreen is not set"));
    EXPECT_TRUE(logged("field SettingPannel is not set"));
    EXPECT_TRUE(logged("field GunModels is not set"));
    EXPECT_TRUE(logged("field LevelsLocks has no entry 0"));
    EXPECT_TRUE(logged("field GunModelPrice has no entry 0"));
}

}  // namespace
}  // namespace vt::test
