// The whole game on the shipped content, driven through the headless console the way a
// player goes: from the first scene through the menus into levels and back, across two
// runs of one store file, on broken content, and the shipped demo script itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "app/host.h"
#include "tests/scenario/routes.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Plays the shipped game through console scripts and checks what it prints: first-start defaults,
// level wins and deaths, survival waves, purchases, missions, saved settings, broken content and
// the demo. Most cases hand plays a table of steps, each a command with an optional expected
// output and a note; the others take a ConsoleResult and read its status and lines. The steps of a
// table run in order on one game, so the presses, waits and scene changes must come before the
// values they bring about. Values that have to survive a run go through a store file in a TempDir.
const std::string kStory = "Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/";

// A level's target of 3 killed, with auto-fire off so that no other kill counts: a batch
// of two, then the single reinforcement half a second later (the slow motion a kill may
// start stretches that), then the completion routine: 2.5 s of game time, 3 s of real time.
const std::string kKillTargetOfThree =
    "kill 2\n"
    "wait 2\n"
    "kill 1\n"
    "wait 8\n";

// A status other than 0 is recorded as a non-fatal failure with the whole output attached, so the
// caller still gets the result and can go on to compare its lines.
ConsoleResult run_ok(const std::string& script, app::Options o = {}) {
    ConsoleResult r = run_console(script, std::move(o));
    EXPECT_EQ(r.status, 0) << r.out;
    return r;
}

// The line printed right after the first `echo` of `marker`.
std::string after(const std::vector<std::string>& lines, const std::string& marker) {
    // Only the first match counts. A marker that is absent, or that is the very last line, gives a
    // "(missing ...)" text, so the caller's comparison fails with the marker's name in it and the
    // end iterator is never read.
    auto it = std::find(lines.begin(), lines.end(), marker);
    if (it == lines.end() || it + 1 == lines.end()) return "(missing " + marker + ")";
    return *(it + 1);
}

// A folder of this test run that is removed afterwards.
class TempDir {
public:
    // The process id keeps test processes that run at the same time apart. Within one process the
    // same tag gives the same path, so two objects with one tag must not be alive together: the
    // second would empty the folder of the first.
    explicit TempDir(const std::string& tag) {
        dir_ = fs::temp_directory_path() / ("vt-game-" + tag + "-" + std::to_string(::getpid()));
        // A process that died before its destructor ran may have left a folder under the same id.
        // Its old files would otherwise be picked up as this run's store or content.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path path() const { return dir_; }

private:
    fs::path dir_;
};

// Nothing is stored before boot, so each value read here is a default. Sensitivity 3 is read
// twice, on the menu's slider and on MouseLook in the level, which shows that both ends start from
// the same number. The gun is read only after a further wait of 1, as in the other cases that look
// at current_weapon.
TEST(GameScenario, FirstRunStartsFromTheDefaultsInTheMenuTheSettingsAndTheLevel) {
    EXPECT_TRUE(plays({{"boot"},
                       {"active Menu/Privacy", "true"},
                       {"text MainMenuController.TotalCoinsText", "0"},
                       {"get int isAdsPlay", "0"},
                       {"volume", "1"},
                       {"press Menu/Main/Settings"},
                       {"field Slider.value", "3", "the sensitivity slider"},
                       {"field AudioSource.volume", "0.75", "the music, at the music slider's 0.75"},
                       {"quality", "0"},
                       {"press Menu/Settings/Quick/Close"},
                       {"press Menu/Privacy/Card/Accept"},
                       {kIntoFirstMapLevel},
                       {"static enemiesActive", "3"},
                       {"static autofireflag", "true"},
                       {"active GameController.AutofireSprite", "true"},
                       {"volume", "1"},
                       {"field MouseLook.sensitivity", "3"},
                       {"wait 1"},
                       {"field PlayerWeapons.current_weapon", "3", "gun 0 is kit weapon 3"},
                       {"get int GunID", "0"}}));
}

// Two flows are told apart here. ModeNo 1 and the reward belong to the map flow, while
// CurrentLevel, UnlockedLevels and the 0 in CompleteLevel0 belong to the mission flow. The store
// starts without coins, so the 150 paid is also the total, and the menu must show the same 150
// after the second level is left unfinished. The events are compared before Next is pressed, so
// the list ends with the first win.
TEST(GameScenario, AMapLevelFromTheMainMenuEndsOnTheCompletePanelWithTheMapsRewardAndNextPlaysOn) {
    // Map 1 (the second map) with two levels open; its level 2 pays reward entry 1.
    EXPECT_TRUE(plays({{"set string AutoFire False"},
                       {"set int UnlockLevelsMap2 2"},
                       {"boot"},
                       {"press Menu/Privacy/Card/Accept"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/Maps/Map1"},
                       {"press Menu/LevelChoice/MapLevels/Map1/Buttons/Level2"},
                       {"until-scene GamePlay"},
                       {"frames 1"},
                       {"static ModeNo", "1"},
                       {"static enemiesActive", "3"},
                       {kKillTargetOfThree},
                       {"active Panels/CompletePanel", "true"},
                       {"text Panels/CompletePanel/Window/Rewards", "150", "reward entry 1"},
                       {"get int TotalCoins", "150"},
                       // The mission flow was never opened, so its stored levels start absent: the
                       // win unlocks the level-selection flow's first level.
                       {"get int CurrentLevel", "1"},
                       {"get int UnlockedLevels", "1"},
                       {"events", "GameStarted,PlayButton,GunSelected,SelectLevelMap22,CompleteLevel0"},
                       {"timescale", "0"},
                       {"press Panels/CompletePanel/Window/Next"},
                       {"wait 10"},
                       {"scene", "GamePlay"},
                       {"static ModeNo", "1"},
                       {"static enemiesActive", "3", "Next plays level 1's target again"},
                       {"timescale", "1"},
                       {"call GameController.OnMainMenu"},
                       {"until-scene MainMenu"},
                       {"frames 1"},
                       {"text MainMenuController.TotalCoinsText", "150"},
                       {"static ModeNo", "0"}}));
}

// The failure event names the mission of the level-selection flow: 0, since this run
// never opened it, and so nothing seeded its stored levels either.
TEST(GameScenario, DyingInALevelOpensTheFailedPanelAndTheMenuButtonLeavesWithNothingPaid) {
    // The coins and both level keys must read absent and not 0: losing may not write them at all,
    // whereas a win in the case above leaves CurrentLevel at 1. Time scale and volume are both 0
    // behind the panel and are read again in the menu, since a value left at 0 would freeze or
    // mute the next scene.
    EXPECT_TRUE(plays({{"boot"},
                       {kIntoFirstMapLevel},
                       {"hurt-player 1000"},
                       {"wait 3.1"},
                       {"active Panels/FailedPanel", "true"},
                       {"active Player", "false"},
                       {"timescale", "0"},
                       {"volume", "0"},
                       {"events", "GameStarted,PlayButton,GunSelected,SelectLevel1,LevelFailed0"},
                       {"press Panels/FailedPanel/Window/MainMenu"},
                       {"until-scene MainMenu"},
                       {"frames 1"},
                       {"timescale", "1"},
                       {"volume", "1"},
                       {"static ModeNo", "0"},
                       {"get int TotalCoins", "absent", "nothing paid"},
                       {"get int CurrentLevel", "absent"},
                       {"get int UnlockedLevels", "absent"}}));
}

// The total is cumulative: wave 1 pays 110 and wave 2 adds 120, which makes 230. A wave brings all
// its enemies at once, 3 and then 4, so a single kill command ends it, unlike a level's batches.
// The wait of 12 spans the break between the waves, and the wave number, total and enemy count are
// read only after it.
TEST(GameScenario, SurvivalFromTheMenuRunsWaveOneThenWaveTwoAndPaysEach) {
    EXPECT_TRUE(plays({{"set string AutoFire False", std::nullopt, "only the script's kills"},
                       {"boot"},
                       {"press Menu/Main/Survival"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Play"},
                       {"until-scene GamePlay"},
                       {"frames 1"},
                       {"enemies", "0", "before the first wave"},
                       {"wait 5.5"},
                       {"field MyWaveManager.waveNumber", "1"},
                       {"text HUD/Dialogue/Message", "Wave Number 1"},
                       {"text HUD/KillCounter/Total", "/ 3"},
                       {"enemies", "3"},
                       {"kill 3"},
                       {"wait 1"},
                       {"get int TotalCoins", "110", "wave 1's pay"},
                       {"text HUD/Dialogue/Message", "Wave 1 Ended"},
                       {"text HUD/KillCounter/Kills", "3"},
                       {"wait 12"},
                       {"field MyWaveManager.waveNumber", "2"},
                       {"text HUD/KillCounter/Total", "/ 4"},
                       {"enemies", "4"},
                       {"kill 4"},
                       {"wait 1"},
                       {"get int TotalCoins", "230", "wave 2's pay on top"},
                       {"text HUD/Dialogue/Message", "Wave 2 Ended"},
                       {"events", "GameStarted,SurvivalButton,GunSelected,Wave1,Wave2"}}));
}

// The purchase brings the coins to exactly 0, so the following attempt on gun 2 has to fail, and
// Lock2 must stay absent afterwards: a refused purchase leaves nothing in the store. Previous then
// goes back to gun 1, since Play is not offered on a gun that is not owned. The last steps follow
// the choice into the level, where GunID 1 selects kit weapon 4, just as gun 0 selects 3.
TEST(GameScenario, AGunBoughtWithLevelCoinsIsTheGunCarriedIntoTheNextLevel) {
    // 1400 saved, level 1 of map 0 pays 100: exactly the 1500 of gun 1.
    EXPECT_TRUE(plays({{"set int TotalCoins 1400"},
                       {"set string AutoFire False"},
                       {"boot"},
                       {kIntoFirstMapLevel},
                       {kKillTargetOfThree},
                       {"get int TotalCoins", "1500"},
                       {"press Panels/CompletePanel/Window/MainMenu"},
                       {"until-scene MainMenu"},
                       {"frames 1"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Next"},
                       {"active Menu/GunSelection/Play", "false", "gun 1 is not owned yet"},
                       {"press Menu/GunSelection/Buy"},
                       {"get int TotalCoins", "0"},
                       {"get string Lock1", "Unlock"},
                       {"press Menu/GunSelection/Next"},
                       {"press Menu/GunSelection/Buy", std::nullopt, "3000, not enough"},
                       {"log-has NotEnough", "true"},
                       {"get string Lock2", "absent"},
                       {"press Menu/GunSelection/Previous"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/Maps/Map0"},
                       {"press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1"},
                       {"until-scene GamePlay"},
                       {"frames 1"},
                       {"wait 1"},
                       {"get int GunID", "1"},
                       {"field PlayerWeapons.current_weapon", "4", "gun 1 is kit weapon 4"}}));
}

// From gun selection through the mission flow to chapter 1's missions.
const std::string kToChapterOne =
    "press Menu/GunSelection/Play\n"
    "press Menu/LevelChoice/StoryMissions\n"
    "press Menu/LevelChoice/Missions/Modes/Mode1\n"
    "press Menu/LevelChoice/Missions/Modes/Start\n"
    "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter1\n";

// The route constant begins at gun selection, so each use needs the main menu's play step and the
// wait of 2.6 before it. Unlike a map level, a mission reports its own number in both events,
// LevelSelected1 and CompleteLevel1. On the second visit no mission is pressed, yet selectedLevel
// is already 2: opening the chapter takes it from the progress the win stored.
TEST(GameScenario, TheMissionFlowStartsMissionOneInTheLevelSceneAndItsWinUnlocksMissionTwo) {
    EXPECT_TRUE(plays({{"set string AutoFire False"},
                       {"boot"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {kToChapterOne},
                       {"active " + kStory + "2/Lock", "true", "mission 2 is locked"},
                       {"press " + kStory + "1"},
                       {"wait 1.1"},
                       {"active Menu/LevelChoice/Missions/Chapters/Briefing", "true"},
                       {"press Menu/LevelChoice/Missions/Chapters/Briefing/Card/Start"},
                       {"until-scene GamePlay"},
                       {"frames 1"},
                       {"static selectedLevel", "1"},
                       {"static ModeNo", "0"},
                       {"static enemiesActive", "3"},
                       {kKillTargetOfThree},
                       {"active Panels/CompletePanel", "true"},
                       {"get int UnlockedLevels", "2"},
                       {"get int CurrentLevel", "2"},
                       {"get int TotalCoins", "100", "the map flow's reward table: no chosen level, entry 0"},
                       {"events", "GameStarted,PlayButton,GunSelected,LevelSelected1,CompleteLevel1"},
                       {"press Panels/CompletePanel/Window/MainMenu"},
                       {"until-scene MainMenu"},
                       {"frames 1"},
                       {"call MainMenuController.OnPlay"},
                       {"wait 2.6"},
                       {kToChapterOne},
                       {"active " + kStory + "2/Lock", "false", "the win unlocked mission 2"},
                       {"static selectedLevel", "2"}}));
}

// Each choice differs from its first-run default, so a value that is lost between the runs shows
// up: 5.5 against 3 for the sensitivity, 3 against 0 for the quality, and sound and auto-fire off
// instead of on.
TEST(GameScenario, TheSettingsPanelsChoicesLastIntoTheNextRunOfTheSameStoreFile) {
    TempDir dir("settings");
    app::Options o;
    // The folder is newly made and empty, so the first run starts on a store file that does not
    // exist yet. The folder object must outlive both runs, as its destructor deletes the file.
    o.store = (dir.path() / "settings.db").string();
    const std::string panel = "Menu/Settings/Panel/SettingsPanel/";
    EXPECT_TRUE(plays({{"boot"},
                       {"press Menu/Privacy/Card/Accept"},
                       {"press Menu/Main/Settings"},
                       {"call Slider.set_value 5.5"},
                       {"press " + panel + "SoundButton"},
                       {"press " + panel + "GraphicsHigh"},
                       {"press " + panel + "AutoFire"},
                       {"volume", "0"},
                       {"quality", "3"},
                       {"quit"}},
                      o));
    // Privacy is queried before boot, so the value can only come from the file and not from
    // anything the menu writes while it starts.
    EXPECT_TRUE(plays({{"has Privacy", "true", "stored by the first run"},
                       {"boot"},
                       {"active Menu/Privacy", "false"},
                       {"volume", "0"},
                       {"press Menu/Main/Settings"},
                       {"field Slider.value", "5.5"},
                       {"quality", "3"},
                       {"get string Graphics", "High"},
                       {"get string Music", "False"},
                       {"get string AutoFire", "False"},
                       {"press Menu/Settings/Quick/Close"},
                       {kIntoFirstMapLevel},
                       {"volume", "0", "music off in the level too"},
                       {"static autofireflag", "false"},
                       {"active GameController.AutofireSprite", "false"},
                       {"field MouseLook.sensitivity", "5.5", "the stored sensitivity reaches the look"}},
                      o));
}

TEST(GameScenario, TheExitPanelsYesEndsTheRunAsItClosesTheWindow) {
    // The active query is the one command before the press on Yes that is expected to print. It
    // also shows that the exit panel really opened.
    ConsoleResult r = run_ok(
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Exit\n"
        "active Menu/Exit\n"
        "press Menu/Exit/Card/Yes\n"
        "echo not reached\n");
    // Comparing the whole output proves two things at once: the echo after the press never ran,
    // and no other line, such as an error, was printed on the way.
    EXPECT_EQ(r.lines(), std::vector<std::string>{"true"});
}

// The shipped content copied, with one file broken: the foundation refuses the file with
// its own message, the console names it in an error line, and the run goes on to a clean
// end with exit status 1.
TEST(GameScenario, ABrokenContentFileIsRefusedWithTheFoundationsErrorAndTheRunEndsWithStatusOne) {
    // One way to damage the content. The script has to get the game as far as loading the named
    // file, or the refusal never appears.
    struct Case {
        const char* name;
        const char* file;
        // Takes the file's whole text and returns the damaged text, which must differ from what it
        // was given.
        std::function<std::string(std::string)> breaks;
        std::string script;
        // A part of the expected message, looked for inside the error line and not compared with
        // all of it.
        const char* refusal;
    };
    // Half of the text leaves the outermost JSON value unclosed, so the parser has to fail before
    // any object is built from it.
    const auto truncate = [](std::string text) { return text.substr(0, text.size() / 2); };
    // An unknown component type on the first object of the file.
    const auto unknown_component = [](std::string text) {
        // The spelling must match the file exactly, with one space after the colon. These are 15
        // characters, so a match at offset 100 inserts at 115, right behind the bracket. The
        // inserted entry ends in a comma, so the first list must already hold a component for the
        // JSON to stay valid. Without a match the text comes back unchanged, which the check
        // before writing turns into a failure.
        const std::string first = "\"components\": [";
        std::size_t at = text.find(first);
        return at == std::string::npos ? text
                                       : text.insert(at + first.size(), "{\"type\": \"NoSuchComponent\"}, ");
    };
    // The first two cases fail as soon as boot needs the menu. The third has an intact menu, so
    // its script walks to a level first; until-scene gets a limit because the scene it waits for
    // cannot load, and the final load asks for that scene directly.
    const std::vector<Case> cases{
        {"menu scene with broken JSON", "scenes/MainMenu.json", truncate, "boot\nscene\n", "malformed JSON"},
        {"menu template with an unknown component", "templates/Menus/MainMenu.json", unknown_component,
         "boot\nscene\n", "unknown component type NoSuchComponent"},
        {"level scene with an unknown component", "scenes/GamePlay.json", unknown_component,
         "boot\n"
        "frames 1\n"
         "press Menu/Main/Play\n"
         "wait 2.6\n"
         "press Menu/GunSelection/Play\n"
         "press Menu/LevelChoice/Maps/Map0\n"
         "press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1\n"
         "until-scene GamePlay 10\n"
         "scene\n"
         "load GamePlay\n",
         "unknown component type NoSuchComponent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage of one from reaching the next. The folder is
        // removed at the end of each pass, which is what lets the same tag be used again.
        TempDir dir("content");
        fs::copy(VT_DEFAULT_CONTENT_DIR, dir.path(), fs::copy_options::recursive);
        const fs::path broken = dir.path() / c.file;
        std::string text;
        {
            // The inner block closes the reading stream before the same file is opened for writing
            // further down.
            std::ifstream in(broken);
            ASSERT_TRUE(in) << broken;
            // Stream buffer iterators copy each character as it is, white space included, so the
            // damaged file differs from the shipped one only where it was meant to.
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::string changed = c.breaks(text);
        // Stops the test when the damage did not take, for instance because the searched text is
        // no longer in the file; the run would otherwise be judged on intact content.
        ASSERT_NE(changed, text);
        // The temporary stream is flushed and closed at the end of this statement, so the full
        // text is on disk before the game starts.
        std::ofstream(broken, std::ios::trunc) << changed;

        app::Options o;
        o.content = dir.path().string();
        // The echo comes after the failing commands, so its line at the end of the output proves
        // that the console kept executing after the error.
        ConsoleResult r = run_console(c.script + "echo still running\nquit\n", o);
        EXPECT_EQ(r.status, 1) << r.out;
        auto lines = r.lines();
        // Reading the last element of an empty list is undefined, so this has to stop the test and
        // not merely record a failure.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "still running");
        const std::string file_refusal = broken.string() + ": ";
        auto refused = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            // All three conditions must hold for one and the same line: it starts with the error
            // prefix, names the damaged file by its full path and gives the expected reason.
            // Spread over several lines they would not show that this file was refused for this
            // reason.
            return l.rfind("error: ", 0) == 0 && l.find(file_refusal) != std::string::npos &&
                   l.find(c.refusal) != std::string::npos;
        });
        EXPECT_NE(refused, lines.end()) << r.out;
        // The cases damage three different files, so an entry left in the log by an earlier case
        // could not satisfy this check.
        EXPECT_TRUE(Log::get().contains(file_refusal)) << "the foundation logs the refusal itself";
    }
}

TEST(GameScenario, TheShippedAutoplayDemoPlaysTheGameAndExitsCleanly) {
    // The same expectations apply to both seeds, so nothing the demo prints under the labels below
    // may depend on the random draws.
    for (std::uint64_t seed : {1u, 12345u}) {
        SCOPED_TRACE(seed);
        app::Options o;
        o.autoplay = true;
        o.seed = seed;
        ConsoleResult r = run_console("", o);
        EXPECT_EQ(r.status, 0) << r.out;
        auto lines = r.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "== Vantorr autoplay ==");
        EXPECT_EQ(lines.back(), "== end of the demo ==");
        // The test is on the start of the line, so the word error inside other output does not
        // count.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("error: ", 0) == 0; }),
                  0)
            << r.out;
        // The labels must equal the demo's echoed lines to the character, colon included. A label
        // reworded there comes back from the helper as a missing marker and fails here.
        EXPECT_EQ(after(lines, "level complete panel shown:"), "true");
        EXPECT_EQ(after(lines, "reward:"), "100");
        EXPECT_EQ(after(lines, "coins shown in the menu:"), "1250");
        EXPECT_EQ(after(lines, "gun 1 owned:"), "Unlock");
        // 110 is also what the survival case above has after wave 1 when it starts without coins.
        EXPECT_EQ(after(lines, "coins after the wave:"), "110");
        EXPECT_EQ(after(lines, "next wave:"), "2");
    }
}

}  // namespace
}  // namespace vt::test
