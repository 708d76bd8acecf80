// The level-selection flow: first run, the mission grid's numbering, paging and locks,
// selecting missions (the delayed briefing, missions above 20), modes, the mission
// start, and the back operations.
#include "game/ads/ads_controller.h"
#include "game/progress/keys.h"
#include "platform/engine/random.h"
#include "tests/game/menus/level_selection_rig.h"

namespace vt::test {
namespace {

struct EnableCounter : Component {
    int count = 0;
    void on_enable() override { ++count; }
};

using MissionGrid = LevelSelectionTest;

TEST_F(MissionGrid, FirstLaunchSeedsTheProgressAndOpensMissionOneOnly) {
    build();
    EXPECT_EQ(game_store().get_int("UnlockedLevels"), 1);
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 1);
    EXPECT_EQ(Constants::selectedLevel, 1);
    // startingLevel holds the last number on the page, not the first: 5 for missions 1 to 5.
    EXPECT_EQ(Constants::startingLevel, 5);
    EXPECT_EQ(page_names(), "1 2 3 4 5");
    EXPECT_EQ(label_of(4), "5");
    EXPECT_EQ(page_locks(), "oxxxx");
    EXPECT_FALSE(previous_shown());
}

// A stored CurrentLevel is enough to make this something other than a first launch, so
// UnlockedLevels is not seeded. The missing count acts as 0, and even mission 1 is above it.
TEST_F(MissionGrid, AStoredLevelWithoutUnlockedLevelsLocksEveryMission) {
    game_store().set_int("CurrentLevel", 7);
    build();
    EXPECT_EQ(Constants::selectedLevel, 7);
    EXPECT_FALSE(game_store().has_key("UnlockedLevels"));
    EXPECT_EQ(page_locks(), "xxxxx");
}

TEST_F(MissionGrid, TheHighestUnlockedMissionIsOpenAndTheNextLocked) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 3);
    build();
    EXPECT_EQ(page_locks(), "oooxx");
}

TEST_F(MissionGrid, PagingRenumbersWithoutALastPageAndHidesPreviousOnTheFirst) {
    game_store().set_int("CurrentLevel", 1);
    // With 7 unlocked, page two has missions 6 and 7 open and 8 to 10 locked, so the boundary
    // falls inside the page.
    game_store().set_int("UnlockedLevels", 7);
    build();
    listener->Next();
    world().frame();
    EXPECT_EQ(page_names(), "6 7 8 9 10");
    EXPECT_EQ(label_of(0), "6");
    EXPECT_EQ(page_locks(), "ooxxx");
    EXPECT_TRUE(previous_shown());
    listener->Previous();
    world().frame();
    EXPECT_EQ(page_names(), "1 2 3 4 5");
    EXPECT_EQ(page_locks(), "ooooo");
    EXPECT_FALSE(previous_shown());

    // Ten steps of five take startingLevel from 5 to 55, and the page then runs from 51 to 55. No
    // upper end stops the paging, and the locks follow the same rule as on the other pages.
    for (int i = 0; i < 10; ++i) listener->Next();
    EXPECT_EQ(page_names(), "51 52 53 54 55");
    EXPECT_EQ(Constants::startingLevel, 55);
    EXPECT_EQ(page_locks(), "xxxxx");
}

TEST_F(MissionGrid, PagingHidesTheHighlightMarks) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 9);
    build();
    // Position 1 on the first page is mission 2. The mark belongs to the position and not to the
    // mission, so if it stayed on, mission 7 would look selected after paging.
    press(&page_button(1)->object());
    EXPECT_TRUE(listener->highlighter.at(1)->active_self());
    listener->Next();
    EXPECT_FALSE(listener->highlighter.at(1)->active_self());
}

TEST_F(MissionGrid, ALockedMissionButtonRefusesThePress) {
    build();
    // EventSystem's press returns a text that is not empty when the press is refused. The wait
    // that follows is longer than the one-second briefing delay, so a briefing that was wrongly
    // scheduled would have opened by then.
    EXPECT_NE(EventSystem::of(world()).press(page_button(1)->object()), "");
    run_seconds(1.5);
    EXPECT_FALSE(briefing_open());
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 1);
}

using MissionSelection = LevelSelectionTest;

TEST_F(MissionSelection, AButtonSelectsItsMissionAndBriefsItOneSecondLater) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 5);
    build();
    // Position 2 carries the name "3", and that name decides the mission. The waits of 0.9 and
    // then 0.2 seconds bracket the one-second delay.
    press(&page_button(2)->object());
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 3);
    EXPECT_EQ(game_store().get_int("HighlighterLevelNumber"), 3);
    EXPECT_EQ(Constants::selectedLevel, 3);
    EXPECT_TRUE(listener->highlighter.at(2)->active_self());
    run_seconds(0.9);
    EXPECT_FALSE(briefing_open());
    run_seconds(0.2);
    EXPECT_TRUE(briefing_open());
    EXPECT_EQ(briefing_bonus(), "700");
    // rfind with start position 0 can match only at the beginning, so this is a prefix test and
    // the rest of the text is free to differ.
    EXPECT_EQ(briefing_text().rfind("Nice job commander!", 0), 0u) << briefing_text();
}

TEST_F(MissionSelection, MissionsAboveTwentyKeepTheirNumberButBriefARandomOneOfTheFirstTwenty) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 30);
    build();
    // Four steps of five move the last number from 5 to 25, which puts mission 23 at position 2.
    for (int i = 0; i < 4; ++i) listener->Next();
    ASSERT_EQ(page_names(), "21 22 23 24 25");
    // The two scripted draws make the random choice repeatable. The first press takes 7 and the
    // second takes 12, while both stored keys keep the real number 23. The briefing goes by
    // selectedLevel, so it shows mission 7's bonus.
    Random::get().script_ints({7, 12});
    press(&page_button(2)->object());
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 23);
    EXPECT_EQ(game_store().get_int("HighlighterLevelNumber"), 23);
    EXPECT_EQ(Constants::selectedLevel, 7);
    run_seconds(1.1);
    EXPECT_EQ(briefing_bonus(), "900");
    press(&page_button(2)->object());
    EXPECT_EQ(Constants::selectedLevel, 12);  // a new draw on each selection
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 23);
}

// The number form accepts a mission up to UnlockedLevels + 1, unlike the page buttons, which stop
// at UnlockedLevels. With 4 unlocked, 5 passes and 6 is refused. The refusal still makes one click
// but stores nothing, and the accepted call adds two more, which gives three in all.
TEST_F(MissionSelection, ANumberIsAcceptedUpToOneBeyondTheHighestUnlocked) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 4);
    build();
    const int before = clicks();
    listener->SelectLevel(6);  // UnlockedLevels + 2
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 1);
    EXPECT_FALSE(briefing_open());
    EXPECT_EQ(clicks(), before + 1);
    listener->SelectLevel(5);  // UnlockedLevels + 1: briefed at once, the click heard twice
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 5);
    EXPECT_EQ(Constants::selectedLevel, 5);
    EXPECT_TRUE(briefing_open());
    EXPECT_EQ(briefing_bonus(), "900");
    EXPECT_EQ(clicks(), before + 3);
}

TEST_F(MissionSelection, SceneDataBindsBothFormsOfSelectLevelByTheirArgument) {
    // This menu comes from scene data rather than from build(), so the two buttons depend on the
    // binding finding SelectLevel by name and picking the form that fits the stored argument.
    ASSERT_TRUE(world().load_scene_now("MissionBindings"));
    world().frame();
    press(world().find_path("Flow/ByNumber"));
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 2);
    EXPECT_TRUE(active(world().find_path("Flow/Briefing")));  // the number form briefs at once

    // The button object is named "3", and the button form reads its mission number from there.
    press(world().find_path("Flow/3"));
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 3);
    EXPECT_TRUE(active(world().find_path("Flow/3/Highlight")));  // the button form marks itself
}

TEST_F(MissionSelection, ANumberAboveTwentyIsNotMappedAndLeavesTheBriefingAsItWas) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 30);
    build();
    // Mission 2 is briefed first so that there is known content, a bonus of 600, to be left in
    // place. Mission 25 would need entry 24 of the bonus list, which is missing, and the lookup
    // logs that instead of changing the text.
    listener->SelectLevel(2);
    listener->SelectLevel(25);
    EXPECT_EQ(Constants::selectedLevel, 25);
    EXPECT_EQ(briefing_bonus(), "600");
    EXPECT_TRUE(logged("field missionBonusCash has no entry 24"));
}

TEST_F(MissionSelection, SelectingWhileTheBriefingIsOpenRefreshesItInPlace) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 20);
    build();
    listener->SelectLevel(1);
    ASSERT_TRUE(briefing_open());
    // The panel is already open, so adding the counter runs on_enable once. Closing and reopening
    // the panel during the next selection would bring the count to 2.
    auto* enables = missions->object().add_component<EnableCounter>();
    listener->SelectLevel(16);
    EXPECT_TRUE(briefing_open());
    EXPECT_EQ(MissionsPanelScript::Instance(), missions);
    EXPECT_EQ(briefing_bonus(), "1500");
    EXPECT_EQ(missions->imagePanel->sprite, "missions/m16");
    EXPECT_EQ(briefing_text().rfind("Assassin!", 0), 0u);
    // Mission numbers start at 1 and the briefing's lists at 0, so mission 16 uses index 15.
    EXPECT_EQ(missions->current_index(), 15);
    EXPECT_EQ(enables->count, 1);  // counted when added; the panel was not reopened
}

// Each press schedules its own briefing, and the delayed run reads the selection when it fires,
// not when it was scheduled. The first press is at 0 seconds and the second at 0.5. At 1.1 seconds
// only the first run has fired, yet it briefs mission 4 with its bonus of 800.
TEST_F(MissionSelection, TwoPressesWithinASecondBriefTheSelectionCurrentAtEachRun) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 5);
    build();
    press(&page_button(0)->object());
    run_seconds(0.5);
    press(&page_button(3)->object());
    run_seconds(0.6);  // the first run: mission 4 is selected by now
    EXPECT_EQ(briefing_bonus(), "800");
    EXPECT_FALSE(listener->highlighter.at(0)->active_self());
    EXPECT_TRUE(listener->highlighter.at(3)->active_self());
}

// The mission number comes from the object's name, so a name that can't be read as a number has to
// stop the selection before either key is written or a briefing is scheduled.
TEST_F(MissionSelection, AButtonNameThatIsNoNumberCountsAsLockedAndSelectsNothing) {
    game_store().set_int("CurrentLevel", 2);
    game_store().set_int("UnlockedLevels", 5);
    build();
    page_button(0)->object().set_name("first");
    listener->SelectLevel(&page_button(0)->object());
    run_seconds(1.5);
    EXPECT_EQ(game_store().get_int("CurrentLevel"), 2);
    EXPECT_FALSE(game_store().has_key("HighlighterLevelNumber"));
    EXPECT_FALSE(briefing_open());
    EXPECT_TRUE(logged("name \"first\" is not a mission number"));
}

TEST_F(MissionSelection, StartingAMissionRecordsItShowsAnInterstitialAndLoadsTheLevel) {
    build();
    ASSERT_NE(AdsController::Instance(), nullptr);
    // The interstitial has to be loaded before the mission starts. A frame follows each completion
    // so that the controller can act on it, and the request's id is read only after initialization
    // has been handled.
    world().frame();
    first->complete_initialization();
    world().frame();
    first->complete_load(first->last_id(AdKind::Interstitial), true);
    world().frame();
    Constants::selectedLevel = 4;
    // Reading events() also empties the list, so this call throws away what start-up recorded.
    events();
    listener->InitializeMission();
    EXPECT_EQ(events(), std::vector<std::string>{"LevelSelected4"});
    // The stored number is zero-based: selectedLevel 4 is recorded as 3.
    EXPECT_EQ(game_store().get_int("lastSelectedLevel", -1), 3);
    EXPECT_TRUE(listener->loadingPanel->active_self());
    // Time is checked on both sides of two delays. The ad is absent at 1.9 seconds and shown at
    // 2.1, and the scene is unchanged at 3.9 and loaded at 4.2. The ad therefore comes about two
    // seconds before the level.
    run_seconds(1.9);
    EXPECT_EQ(first->count("show", AdKind::Interstitial), 0);
    run_seconds(0.2);
    EXPECT_EQ(first->count("show", AdKind::Interstitial), 1);
    run_seconds(1.8);
    EXPECT_EQ(world().active_scene(), "");
    run_seconds(0.3);
    EXPECT_EQ(world().active_scene(), "GamePlay");
    EXPECT_EQ(MainMenuController::ModeNo, 0);
}

using Modes = LevelSelectionTest;

TEST_F(Modes, SelectModeShowsItsDescriptionAndRefreshesItWhileOpen) {
    build();
    listener->SelectMode(3);
    EXPECT_FALSE(listener->modeDemoText->active_self());
    EXPECT_TRUE(listener->ModeDescriptionPanel->active_self());
    EXPECT_EQ(mode->descriptionText->text.rfind("Supply yourself", 0), 0u);
    // The panel is still open from mode 3, so this call must replace the text in place. Mode 2 is
    // index 1.
    listener->SelectMode(2);
    EXPECT_EQ(mode->current_index(), 1);
    EXPECT_EQ(mode->descriptionText->text.rfind("Challenge yourself", 0), 0u);
}

TEST_F(Modes, ModeOneOpensTheChaptersModeTwoOnlyShowsTheOverlayModeThreeNothing) {
    build();
    Constants::selectedMode = 1;
    listener->InitializeMode();
    EXPECT_TRUE(listener->ChaptersPanel->active_self());
    EXPECT_FALSE(listener->modeSelectionPanel->active_self());

    // Mode 1 leaves the chapters open and the mode choice closed, so going back here also restores
    // the starting state for the mode 2 case.
    listener->BacktoModeSelectionfromChapter();
    EXPECT_FALSE(listener->ChaptersPanel->active_self());
    EXPECT_TRUE(listener->modeSelectionPanel->active_self());

    Constants::selectedMode = 2;
    listener->InitializeMode();
    EXPECT_TRUE(listener->loadingPanel->active_self());
    // The overlay is still up at 2.9 seconds and gone at 3.1. The further two seconds would reveal
    // a scene load that came later.
    run_seconds(2.9);
    EXPECT_TRUE(listener->loadingPanel->active_self());
    run_seconds(0.2);
    EXPECT_FALSE(listener->loadingPanel->active_self());
    run_seconds(2);
    EXPECT_EQ(world().active_scene(), "");  // nothing is loaded
    EXPECT_TRUE(listener->modeSelectionPanel->active_self());

    for (int m : {3, 0, 4}) {
        Constants::selectedMode = m;
        listener->InitializeMode();
        EXPECT_FALSE(listener->ChaptersPanel->active_self()) << m;
        EXPECT_FALSE(listener->loadingPanel->active_self()) << m;
    }
}

using BackNavigation = LevelSelectionTest;

TEST_F(BackNavigation, BackOperationsUseTheirTagsAndSkipTagsThatAreAbsent) {
    build();
    listener->SelectLevel(1);
    // Each target is switched off by hand before its back operation, otherwise the check that it
    // is on would pass without the operation doing anything.
    listener->chapterSelectionSub->set_active(false);
    listener->BacktoChapterSelection();
    EXPECT_FALSE(briefing_open());
    // active_self() reads the object's own flag. It can be true here although the chapters panel
    // above it is closed.
    EXPECT_TRUE(listener->chapterSelectionSub->active_self());

    listener->modeSelectionPanel->set_active(false);
    listener->BacktoModeSelectionfromStory();
    EXPECT_FALSE(story->active_self());
    EXPECT_TRUE(listener->modeSelectionPanel->active_self());

    // The chapters panel is inactive, so no object carries the tag: the rest still runs.
    listener->modeSelectionPanel->set_active(false);
    listener->BacktoModeSelectionfromChapter();
    EXPECT_TRUE(listener->modeSelectionPanel->active_self());
}

TEST_F(BackNavigation, BackToMainMenuReplacesTheModeMenuWithTheMainMenuTemplate) {
    build();
    listener->BacktoMainMenu();
    // The frame lets the removal of the old menu take effect. After it, root and listener point at
    // destroyed objects and must not be used.
    world().frame();
    EXPECT_EQ(world().find_path("ModeMenu"), nullptr);
    EXPECT_NE(world().find_path("FreshMainMenu"), nullptr);
}

TEST_F(BackNavigation, StoreAndStoryLoadingComeFromTheirTemplates) {
    build();
    listener->ShowStore();
    listener->StoyLoad();
    EXPECT_NE(world().find_path("StoreMenu"), nullptr);
    // The rig's own overlay is found at ModeMenu/Loading, so the bare path "Loading" matches only
    // a new object at the top level.
    EXPECT_NE(world().find_path("Loading"), nullptr);
}

TEST_F(BackNavigation, CashStatusShowsTheStoredCash) {
    build();
    listener->UpdateCashStatus();
    // No cash has been stored yet, and a missing TotalCash shows as 0 rather than as empty text.
    EXPECT_EQ(listener->totalCash->text, "0");
    game_store().set_int("TotalCash", 75);
    listener->UpdateCashStatus();
    EXPECT_EQ(listener->totalCash->text, "75");
}

}  // namespace
}  // namespace vt::test
