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

const std::string kStory = "Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/";

// A level's target of 3 killed, with auto-fire off so that no other kill counts: a batch
// of two, then the single reinforcement half a second later (the slow motion a kill may
// start stretches that), then the completion routine: 2.5 s of game time, 3 s of real time.
const std::string kKillTargetOfThree =
    "kill 2\n"
    "wait 2\n"
    "kill 1\n"
    "wait 8\n";

ConsoleResult run_ok(const std::string& script, app::Options o = {}) {
    ConsoleResult r = run_console(script, std::move(o));
    EXPECT_EQ(r.status, 0) << r.out;
    return r;
}

// The line printed right after the first `echo` of `marker`.
std::string after(const std::vector<std::string>& lines, const std::string& marker) {
    auto it = std::find(lines.begin(), lines.end(), marker);
    if (it == lines.end() || it + 1 == lines.end()) return "(missing " + marker + ")";
    return *(it + 1);
}

// A folder of this test run that is removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        dir_ = fs::temp_directory_path() / ("vt-game-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path path() const { return dir_; }

private:
    fs::path dir_;
};

TEST(GameScenario, FirstRunStartsFromTheDefaultsInTheMenuTheSettingsAndTheLevel) {
    ConsoleResult r = run_ok(
        "boot\n"
        "frames 1\n"
        "active Menu/Privacy\n"
        "text MainMenuController.TotalCoinsText\n"
        "get int isAdsPlay\n"
        "volume\n"
        "press Menu/Main/Settings\n"
        "field Slider.value\n"            // the sensitivity slider
        "field AudioSource.volume\n"      // the music, at the music slider's 0.75
        "quality\n"
        "press Menu/Settings/Quick/Close\n"
        "press Menu/Privacy/Card/Accept\n" +
        kIntoFirstMapLevel +
        "static enemiesActive\n"
        "static autofireflag\n"
        "active GameController.AutofireSprite\n"
        "volume\n"
        "field MouseLook.sensitivity\n"
        "wait 1\n"
        "field PlayerWeapons.current_weapon\n"
        "get int GunID\n");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "0", "0", "1", "3", "0.75", "0", "3", "true", "true", "1",
                                                   "3", "3", "0"}));
}

TEST(GameScenario, AMapLevelFromTheMainMenuEndsOnTheCompletePanelWithTheMapsRewardAndNextPlaysOn) {
    // Map 1 (the second map) with two levels open; its level 2 pays reward entry 1.
    ConsoleResult r = run_ok(
        "set string AutoFire False\n"
        "set int UnlockLevelsMap2 2\n"
        "boot\n"
        "frames 1\n"
        "press Menu/Privacy/Card/Accept\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/Maps/Map1\n"
        "press Menu/LevelChoice/MapLevels/Map1/Buttons/Level2\n"
        "until-scene GamePlay\n"
        "frames 1\n"
        "static ModeNo\n"
        "static enemiesActive\n" +
        kKillTargetOfThree +
        "active Panels/CompletePanel\n"
        "text Panels/CompletePanel/Window/Rewards\n"
        "get int TotalCoins\n"
        "get int CurrentLevel\n"
        "get int UnlockedLevels\n"
        "events\n"
        "timescale\n"
        "press Panels/CompletePanel/Window/Next\n"
        "wait 10\n"
        "scene\n"
        "static ModeNo\n"
        "static enemiesActive\n"         // the target of "CurrentLevel"
        "timescale\n"
        "call GameController.OnMainMenu\n"
        "until-scene MainMenu\n"
        "frames 1\n"
        "text MainMenuController.TotalCoinsText\n"
        "static ModeNo\n");
    // The mission flow was never opened, so its stored levels start absent: the win unlocks
    // the level-selection flow's first level, and Next plays level 1's target again.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"1", "3", "true", "150", "150", "1", "1",
                                                   "GameStarted,PlayButton,GunSelected,SelectLevelMap22,CompleteLevel0",
                                                   "0", "GamePlay", "1", "3", "1", "150", "0"}));
}

// The failure event names the mission of the level-selection flow: 0, since this run
// never opened it, and so nothing seeded its stored levels either.
TEST(GameScenario, DyingInALevelOpensTheFailedPanelAndTheMenuButtonLeavesWithNothingPaid) {
    ConsoleResult r = run_ok(
        "boot\n"
        "frames 1\n" + kIntoFirstMapLevel +
        "hurt-player 1000\n"
        "wait 3.1\n"
        "active Panels/FailedPanel\n"
        "active Player\n"
        "timescale\n"
        "volume\n"
        "events\n"
        "press Panels/FailedPanel/Window/MainMenu\n"
        "until-scene MainMenu\n"
        "frames 1\n"
        "timescale\n"
        "volume\n"
        "static ModeNo\n"
        "get int TotalCoins\n"
        "get int CurrentLevel\n"
        "get int UnlockedLevels\n");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "false", "0", "0",
                                                   "GameStarted,PlayButton,GunSelected,SelectLevel1,LevelFailed0", "1",
                                                   "1", "0", "absent", "absent", "absent"}));
}

TEST(GameScenario, SurvivalFromTheMenuRunsWaveOneThenWaveTwoAndPaysEach) {
    ConsoleResult r = run_ok(
        "set string AutoFire False\n"   // only the script's kills
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Survival\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "until-scene GamePlay\n"
        "frames 1\n"
        "enemies\n"
        "wait 5.5\n"
        "field MyWaveManager.waveNumber\n"
        "text HUD/Dialogue/Message\n"
        "text HUD/KillCounter/Total\n"
        "enemies\n"
        "kill 3\n"
        "wait 1\n"
        "get int TotalCoins\n"
        "text HUD/Dialogue/Message\n"
        "text HUD/KillCounter/Kills\n"
        "wait 12\n"
        "field MyWaveManager.waveNumber\n"
        "text HUD/KillCounter/Total\n"
        "enemies\n"
        "kill 4\n"
        "wait 1\n"
        "get int TotalCoins\n"
        "text HUD/Dialogue/Message\n"
        "events\n");
    EXPECT_EQ(r.lines(),
              (std::vector<std::string>{"0", "1", "Wave Number 1", "/ 3", "3", "110", "Wave 1 Ended", "3", "2", "/ 4",
                                        "4", "230", "Wave 2 Ended",
                                        "GameStarted,SurvivalButton,GunSelected,Wave1,Wave2"}));
}

TEST(GameScenario, AGunBoughtWithLevelCoinsIsTheGunCarriedIntoTheNextLevel) {
    // 1400 saved, level 1 of map 0 pays 100: exactly the 1500 of gun 1.
    ConsoleResult r = run_ok(
        "set int TotalCoins 1400\n"
        "set string AutoFire False\n"
        "boot\n"
        "frames 1\n" + kIntoFirstMapLevel + kKillTargetOfThree +
        "get int TotalCoins\n"
        "press Panels/CompletePanel/Window/MainMenu\n"
        "until-scene MainMenu\n"
        "frames 1\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Next\n"
        "active Menu/GunSelection/Play\n"
        "press Menu/GunSelection/Buy\n"
        "get int TotalCoins\n"
        "get string Lock1\n"
        "press Menu/GunSelection/Next\n"
        "press Menu/GunSelection/Buy\n"   // 3000, not enough
        "log-has NotEnough\n"
        "get string Lock2\n"
        "press Menu/GunSelection/Previous\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/Maps/Map0\n"
        "press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1\n"
        "until-scene GamePlay\n"
        "frames 1\n"
        "wait 1\n"
        "get int GunID\n"
        "field PlayerWeapons.current_weapon\n");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"1500", "false", "0", "Unlock", "true", "absent", "1", "4"}));
}

TEST(GameScenario, TheMissionFlowStartsMissionOneInTheLevelSceneAndItsWinUnlocksMissionTwo) {
    ConsoleResult r = run_ok(
        "set string AutoFire False\n"
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/StoryMissions\n"
        "press Menu/LevelChoice/Missions/Modes/Mode1\n"
        "press Menu/LevelChoice/Missions/Modes/Start\n"
        "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter1\n"
        "active " + kStory + "2/Lock\n"
        "press " + kStory + "1\n"
        "wait 1.1\n"
        "active Menu/LevelChoice/Missions/Chapters/Briefing\n"
        "press Menu/LevelChoice/Missions/Chapters/Briefing/Card/Start\n"
        "until-scene GamePlay\n"
        "frames 1\n"
        "static selectedLevel\n"
        "static ModeNo\n"
        "static enemiesActive\n" +
        kKillTargetOfThree +
        "active Panels/CompletePanel\n"
        "get int UnlockedLevels\n"
        "get int CurrentLevel\n"
        "get int TotalCoins\n"          // the map flow's reward table: no chosen level, entry 0
        "events\n"
        "press Panels/CompletePanel/Window/MainMenu\n"
        "until-scene MainMenu\n"
        "frames 1\n"
        "call MainMenuController.OnPlay\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/StoryMissions\n"
        "press Menu/LevelChoice/Missions/Modes/Mode1\n"
        "press Menu/LevelChoice/Missions/Modes/Start\n"
        "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter1\n"
        "active " + kStory + "2/Lock\n"
        "static selectedLevel\n");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "true", "1", "0", "3", "true", "2", "2", "100",
                                                   "GameStarted,PlayButton,GunSelected,LevelSelected1,CompleteLevel1",
                                                   "false", "2"}));
}

TEST(GameScenario, TheSettingsPanelsChoicesLastIntoTheNextRunOfTheSameStoreFile) {
    TempDir dir("settings");
    app::Options o;
    o.store = (dir.path() / "settings.db").string();
    const std::string panel = "Menu/Settings/Panel/SettingsPanel/";
    ConsoleResult first = run_ok(
        "boot\n"
        "frames 1\n"
        "press Menu/Privacy/Card/Accept\n"
        "press Menu/Main/Settings\n"
        "call Slider.set_value 5.5\n"
        "press " + panel + "SoundButton\n"
        "press " + panel + "GraphicsHigh\n"
        "press " + panel + "AutoFire\n"
        "volume\n"
        "quality\n"
        "quit\n",
        o);
    EXPECT_EQ(first.lines(), (std::vector<std::string>{"0", "3"}));

    ConsoleResult second = run_ok(
        "has Privacy\n"
        "boot\n"
        "frames 1\n"
        "active Menu/Privacy\n"
        "volume\n"
        "press Menu/Main/Settings\n"
        "field Slider.value\n"
        "quality\n"
        "get string Graphics\n"
        "get string Music\n"
        "get string AutoFire\n"
        "press Menu/Settings/Quick/Close\n" +
        kIntoFirstMapLevel +
        "volume\n"
        "static autofireflag\n"
        "active GameController.AutofireSprite\n"
        "field MouseLook.sensitivity\n",
        o);
    EXPECT_EQ(second.lines(), (std::vector<std::string>{"true", "false", "0", "5.5", "3", "High", "False", "False",
                                                        "0", "false", "false", "5.5"}));
}

TEST(GameScenario, TheExitPanelsYesEndsTheRunAsItClosesTheWindow) {
    ConsoleResult r = run_ok(
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Exit\n"
        "active Menu/Exit\n"
        "press Menu/Exit/Card/Yes\n"
        "echo not reached\n");
    EXPECT_EQ(r.lines(), std::vector<std::string>{"true"});
}

// The shipped content copied, with one file broken: the foundation refuses the file with
// its own message, the console names it in an error line, and the run goes on to a clean
// end with exit status 1.
TEST(GameScenario, ABrokenContentFileIsRefusedWithTheFoundationsErrorAndTheRunEndsWithStatusOne) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(std::string)> breaks;
        std::string script;
        const char* refusal;
    };
    const auto truncate = [](std::string text) { return text.substr(0, text.size() / 2); };
    // An unknown component type on the first object of the file.
    const auto unknown_component = [](std::string text) {
        const std::string first = "\"components\": [";
        std::size_t at = text.find(first);
        return at == std::string::npos ? text
                                       : text.insert(at + first.size(), "{\"type\": \"NoSuchComponent\"}, ");
    };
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
        TempDir dir("content");
        fs::copy(app::default_content_dir(), dir.path(), fs::copy_options::recursive);
        const fs::path broken = dir.path() / c.file;
        std::string text;
        {
            std::ifstream in(broken);
            ASSERT_TRUE(in) << broken;
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::string changed = c.breaks(text);
        ASSERT_NE(changed, text);
        std::ofstream(broken, std::ios::trunc) << changed;

        app::Options o;
        o.content = dir.path().string();
        ConsoleResult r = run_console(c.script + "echo still running\nquit\n", o);
        EXPECT_EQ(r.status, 1) << r.out;
        auto lines = r.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "still running");
        const std::string file_refusal = broken.string() + ": ";
        auto refused = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind("error: ", 0) == 0 && l.find(file_refusal) != std::string::npos &&
                   l.find(c.refusal) != std::string::npos;
        });
        EXPECT_NE(refused, lines.end()) << r.out;
        EXPECT_TRUE(Log::get().contains(file_refusal)) << "the foundation logs the refusal itself";
    }
}

TEST(GameScenario, TheShippedAutoplayDemoPlaysTheGameAndExitsCleanly) {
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
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("error: ", 0) == 0; }),
                  0)
            << r.out;
        EXPECT_EQ(after(lines, "level complete panel shown:"), "true");
        EXPECT_EQ(after(lines, "reward:"), "100");
        EXPECT_EQ(after(lines, "coins shown in the menu:"), "1250");
        EXPECT_EQ(after(lines, "gun 1 owned:"), "Unlock");
        EXPECT_EQ(after(lines, "coins after the wave:"), "110");
        EXPECT_EQ(after(lines, "next wave:"), "2");
    }
}

}  // namespace
}  // namespace vt::test
