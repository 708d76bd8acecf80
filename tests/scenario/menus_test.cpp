// The menu scene on the shipped content, driven through the headless console: first
// run, the map flow and survival into the level scene, the gun shop, the mission flow,
// the rewarded video and a restart that keeps the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Game-wide values live as long as the process, and every run here shares this test
// program's process: start each run with the values a fresh program has.
ConsoleResult fresh_run(const std::string& script, app::Options options = {}) {
    MainMenuController::ModeNo = 0;
    Constants::selectedLevel = Constants::selectedMode = Constants::selectedChapter = Constants::startingLevel = 0;
    return run_console(script, std::move(options));
}

const std::string kMapLevels = "Menu/LevelChoice/MapLevels/";
const std::string kStory = "Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/";

TEST(MenusScenario, FirstRunShowsPrivacyAndOnlyTheFirstMapLevelUnlocked) {
    ConsoleResult r = fresh_run(
        "boot\n"
        "frames 1\n"
        "active Menu/Privacy\n"
        "get int UnlockLevels\n"
        "get int UnlockLevelsMap2\n"
        "get string Lock0\n"
        "get int UnlockedLevels\n"
        "get int CurrentLevel\n"
        "static selectedLevel\n"
        "text MainMenuController.TotalCoinsText\n"
        "field MainMenuController.GunModelPrice\n"
        "press Menu/Privacy/Card/Accept\n"
        "active Menu/Privacy\n"
        "get string Privacy\n"
        "log-has \"no picture\"\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The mission flow's levels are seeded when that flow first opens, not at the menu.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "1", "absent", "Unlock", "absent", "absent", "0", "0",
                                                   "[0, 1500, 3000, 5000, 8000, 12000]", "false", "Yes", "false"}));
}

TEST(MenusScenario, TheMapFlowBuysAGunChecksTheLockAndLoadsTheLevel) {
    ConsoleResult r = fresh_run(
        "set int TotalCoins 1500\n"
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "active Menu/GunSelection\n"
        "press Menu/GunSelection/Next\n"
        "text Menu/GunSelection/PriceFrame/Price\n"
        "press Menu/GunSelection/Buy\n"
        "get string Lock1\n"
        "get int TotalCoins\n"
        "text MainMenuController.TotalCoinsText\n"
        "active Menu/GunSelection/Play\n"
        "press Menu/GunSelection/Next\n"
        "press Menu/GunSelection/Buy\n"
        "log-has NotEnough\n"
        "press Menu/GunSelection/Previous\n"
        "press Menu/GunSelection/Play\n"
        "get int GunID\n"
        "active Menu/LevelChoice\n"
        "press Menu/LevelChoice/Maps/Map1\n"
        "static ModeNo\n"
        "active " + kMapLevels + "Map1/Buttons/Level1/Lock\n"
        "press " + kMapLevels + "Map1/Buttons/Level1\n"
        "press " + kMapLevels + "Back\n"
        "press Menu/LevelChoice/Maps/Map0\n"
        "active " + kMapLevels + "Map0/Buttons/Level1/Lock\n"
        "active " + kMapLevels + "Map0/Buttons/Level2/Lock\n"
        "press " + kMapLevels + "Map0/Buttons/Level1\n"
        "events\n"
        "get int LevelNo\n"
        "active Menu/Loading\n"
        "until-scene GamePlay\n"
        "static ModeNo\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "1500", "Unlock", "0", "0", "true", "true", "1", "true", "1",
                                                   "true", "false", "true", "GameStarted,PlayButton,GunSelected,SelectLevel1",
                                                   "1", "true", "0"}));
}

TEST(MenusScenario, SurvivalIsPlayedAgainAfterGoingBackThroughGunSelection) {
    ConsoleResult r = fresh_run(
        "boot\n"
        "frames 1\n"
        "press Menu/Main/Survival\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Back\n"
        "active Menu/Main\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "active Menu/LevelChoice\n"
        "static ModeNo\n"
        "events\n"
        "until-scene GamePlay\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "false", "6",
                                                   "GameStarted,SurvivalButton,PlayButton,GunSelected"}));
}

TEST(MenusScenario, TheMissionFlowBriefsAndStartsAMissionWithAnInterstitial) {
    app::Options o;
    o.memory_mb = 4000;
    ConsoleResult r = fresh_run(
        "boot\n"
        "wait 2\n"
        "ads shown\n"
        "call MainMenuController.OnPlay\n"
        "wait 2.6\n"
        "ads shown\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/StoryMissions\n"
        "press Menu/LevelChoice/Missions/Modes/Mode2\n"
        "press Menu/LevelChoice/Missions/Modes/Start\n"
        "active Menu/MissionLoading\n"
        "wait 3.1\n"
        "active Menu/MissionLoading\n"
        "press Menu/LevelChoice/Missions/Modes/Mode1\n"
        "press Menu/LevelChoice/Missions/Modes/Start\n"
        "active Menu/LevelChoice/Missions/Chapters\n"
        "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter2\n"
        "static selectedChapter\n"
        "active " + kStory + "Prev\n"
        "press " + kStory + "Next\n"
        "frames 1\n"
        "active " + kStory + "Prev\n"
        "active " + kStory + "6/Lock\n"
        "press " + kStory + "Prev\n"
        "press " + kStory + "1\n"
        "get int HighlighterLevelNumber\n"
        "active Menu/LevelChoice/Missions/Chapters/Briefing\n"
        "wait 1.1\n"
        "text Menu/LevelChoice/Missions/Chapters/Briefing/Card/Bonus\n"
        "text Menu/LevelChoice/Missions/Chapters/Briefing/Card/Description\n"
        "press Menu/LevelChoice/Missions/Chapters/Briefing/Card/Start\n"
        "events\n"
        "get int lastSelectedLevel\n"
        "wait 2.1\n"
        "ads shown\n"
        "until-scene GamePlay\n",
        o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(),
              (std::vector<std::string>{"first:banner", "first:interstitial", "true", "false", "true", "1", "false",
                                        "true", "true", "1", "false", "500",
                                        "Hi commando! You have entered the enemy site. go get all enemy personnel.",
                                        "GameStarted,PlayButton,GunSelected,LevelSelected1", "0",
                                        "first:interstitial"}));
}

TEST(MenusScenario, TheRewardedVideoPaysTwoHundredFiftyCoins) {
    ConsoleResult r = fresh_run(
        "boot\n"
        "wait 2\n"
        "press Menu/Main/FreeCoins/Button\n"
        "wait 40\n"
        "ads shown\n"
        "get int TotalCoins\n"
        "text MainMenuController.TotalCoinsText\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"first:banner,first:rewarded", "250", "250"}));
}

TEST(MenusScenario, BackToTheMainMenuRebuildsTheMenuFromItsTemplate) {
    ConsoleResult r = fresh_run(
        "boot\n"
        "frames 1\n"
        "call MainMenuController.OnPlay\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/StoryMissions\n"
        "press Menu/LevelChoice/Missions/Modes/Back\n"
        "frames 2\n"
        "active Menu/Main\n"
        "active Menu/LevelChoice\n"
        "active Menu/GunSelection\n"
        "static startingLevel\n"
        "press Menu/Main/Play\n"
        "wait 2.6\n"
        "active Menu/GunSelection\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"true", "false", "false", "5", "true"}));
}

// A store file that lasts across two runs of the game.
class StoreFile {
public:
    StoreFile() {
        dir_ = std::filesystem::temp_directory_path() / ("vt-menus-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~StoreFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "settings.db").string(); }

private:
    std::filesystem::path dir_;
};

TEST(MenusScenario, AfterUnlockAllLevelsTheNextRunOpensEveryMapAndWritesNothingNew) {
    StoreFile file;
    app::Options o;
    o.store = file.path();
    ConsoleResult first = fresh_run(
        "boot\n"
        "frames 1\n"
        "press Menu/Privacy/Card/Accept\n"
        "press Menu/Main/Store\n"
        "press Menu/Store/Card/Cash/UnlockAll\n"
        "get int UnlockLevelsMap5\n",
        o);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.lines(), std::vector<std::string>{"12"});

    ConsoleResult second = fresh_run(
        "boot\n"
        "frames 1\n"
        "active Menu/Privacy\n"
        "call MainMenuController.OnPlay\n"
        "wait 2.6\n"
        "press Menu/GunSelection/Play\n"
        "press Menu/LevelChoice/Maps/Map4\n"
        "active " + kMapLevels + "Map4/Buttons/Level12/Lock\n"
        "get int UnlockLevels\n"
        "get int UnlockLevelsMap3\n",
        o);
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.lines(), (std::vector<std::string>{"false", "false", "12", "12"}));
}

}  // namespace
}  // namespace vt::test
