// The menu scene on the shipped content, driven through the headless console: first
// run, the map flow and survival into the level scene, the gun shop, the mission flow,
// the rewarded video and a restart that keeps the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Plays scripted console steps through the shipped menus, where a step is a command with an
// optional expected output and a note for the failure message. The steps of one list share one
// game, so their order matters: a press relies on the panel that earlier presses opened, and the
// waits give delayed panels, adverts and scene loads their time. Checks read stored values, static
// fields, object states and the event list, so one press can be followed from the screen to what
// it saved. Progress passes from one list to another only where both are given the same store
// file.
const std::string kMapLevels = "Menu/LevelChoice/MapLevels/";
const std::string kStory = "Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/";

// Two keys differ by a few letters: UnlockLevels belongs to the map flow and is already 1 after
// boot, while UnlockedLevels belongs to the mission flow and is still absent. A get on a key that
// was never written prints "absent", which is how the test tells an unseeded key from one holding
// 0. The picture check comes last so that it covers the log of all the steps before it.
TEST(MenusScenario, FirstRunShowsPrivacyAndOnlyTheFirstMapLevelUnlocked) {
    EXPECT_TRUE(plays({{"boot"},
                       {"active Menu/Privacy", "true", "the privacy notice on a first run"},
                       {"get int UnlockLevels", "1"},
                       {"get int UnlockLevelsMap2", "absent"},
                       {"get string Lock0", "Unlock", "gun 0 is owned"},
                       // The mission flow's levels are seeded when that flow first opens, not at the menu.
                       {"get int UnlockedLevels", "absent"},
                       {"get int CurrentLevel", "absent"},
                       {"static selectedLevel", "0"},
                       {"text MainMenuController.TotalCoinsText", "0"},
                       {"field MainMenuController.GunModelPrice", "[0, 1500, 3000, 5000, 8000, 12000]"},
                       {"press Menu/Privacy/Card/Accept"},
                       {"active Menu/Privacy", "false"},
                       {"get string Privacy", "Yes"},
                       {"log-has \"no picture\"", "false", "every image of the menu is found"}}));
}

// The locked level is pressed before the open one on purpose. The event list read afterwards holds
// a single SelectLevel1, so the press on map 1's locked level must leave no event. ModeNo follows
// the chosen map, 1 after Map1 and 0 after Map0, and the last step checks that the 0 survives the
// change of scene.
TEST(MenusScenario, TheMapFlowBuysAGunChecksTheLockAndLoadsTheLevel) {
    // The coins are stored before boot so that the menu starts with them. Gun 1 costs 1500, and
    // 1500 - 1500 leaves 0, so the next gun at 3000 is refused and NotEnough is logged. Previous
    // then goes back to the gun just bought, which is why GunID is stored as 1 and not 2.
    EXPECT_TRUE(plays({{"set int TotalCoins 1500"},
                       {"boot"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"active Menu/GunSelection", "true"},
                       {"press Menu/GunSelection/Next"},
                       {"text Menu/GunSelection/PriceFrame/Price", "1500"},
                       {"press Menu/GunSelection/Buy"},
                       {"get string Lock1", "Unlock", "bought"},
                       {"get int TotalCoins", "0", "paid"},
                       {"text MainMenuController.TotalCoinsText", "0"},
                       {"active Menu/GunSelection/Play", "true"},
                       {"press Menu/GunSelection/Next"},
                       {"press Menu/GunSelection/Buy"},
                       {"log-has NotEnough", "true", "too few coins for the next"},
                       {"press Menu/GunSelection/Previous"},
                       {"press Menu/GunSelection/Play"},
                       {"get int GunID", "1"},
                       {"active Menu/LevelChoice", "true"},
                       {"press Menu/LevelChoice/Maps/Map1"},
                       {"static ModeNo", "1"},
                       {"active " + kMapLevels + "Map1/Buttons/Level1/Lock", "true", "map 1 is locked"},
                       {"press " + kMapLevels + "Map1/Buttons/Level1"},
                       {"press " + kMapLevels + "Back"},
                       {"press Menu/LevelChoice/Maps/Map0"},
                       {"active " + kMapLevels + "Map0/Buttons/Level1/Lock", "false"},
                       {"active " + kMapLevels + "Map0/Buttons/Level2/Lock", "true"},
                       {"press " + kMapLevels + "Map0/Buttons/Level1"},
                       {"events", "GameStarted,PlayButton,GunSelected,SelectLevel1"},
                       {"get int LevelNo", "1"},
                       {"active Menu/Loading", "true"},
                       {"until-scene GamePlay"},
                       {"static ModeNo", "0"}}));
}

// Stepping through the guns keeps the stats beside the model the shown gun's, both ways
// and round the ends; the gun played is the one the shop showed.
TEST(MenusScenario, TheShownGunsSpecificationPanelFollowsNextAndPrevious) {
    // The gun's index from 0 to 5 is appended to this prefix, giving one panel for each of the six
    // prices in the shop.
    const std::string d = "Menu/GunSelection/Details/Detail";
    // The shown index goes 0, 1, 0, 5, 0. After a move the panel that was left is checked as well
    // as the one that appeared, because a panel left switched on would otherwise pass unseen.
    // Nothing is bought here, so the level is entered with gun 0. The level counts weapons
    // differently from the shop: gun 0 arrives as current_weapon 3, and its range is read from the
    // VX9 object.
    EXPECT_TRUE(plays({{"boot"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"active " + d + "0", "true"},
                       {"press Menu/GunSelection/Next"},
                       {"active " + d + "1", "true"},
                       {"active " + d + "0", "false"},
                       {"press Menu/GunSelection/Previous"},
                       {"press Menu/GunSelection/Previous"},
                       {"active " + d + "5", "true", "wrapped to the last gun"},
                       {"active " + d + "0", "false"},
                       {"active " + d + "1", "false"},
                       {"press Menu/GunSelection/Next"},
                       {"active " + d + "0", "true", "wrapped to gun 0"},
                       {"active " + d + "5", "false"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/Maps/Map0"},
                       {"press " + kMapLevels + "Map0/Buttons/Level1"},
                       {"until-scene GamePlay"},
                       {"wait 1"},
                       {"field PlayerWeapons.current_weapon", "3"},
                       {"field Player/Camera/Weapons/VX9:WeaponBehavior.range", "120", "the sidearm the shop sold"}}));
}

// The second visit goes in through Play, not Survival, yet ModeNo is still 6: going back from gun
// selection keeps the survival choice. That is why the gun screen's Play skips the level choice
// and leads straight to GamePlay. The event list keeps both button names in the order they were
// pressed.
TEST(MenusScenario, SurvivalIsPlayedAgainAfterGoingBackThroughGunSelection) {
    EXPECT_TRUE(plays({{"boot"},
                       {"press Menu/Main/Survival"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Back"},
                       {"active Menu/Main", "true"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Play"},
                       {"active Menu/LevelChoice", "false"},
                       {"static ModeNo", "6"},
                       {"events", "GameStarted,SurvivalButton,PlayButton,GunSelected"},
                       {"until-scene GamePlay"}}));
}

// Reading "ads shown" also empties the list, so a reading holds only what was shown since the one
// before. The banner is therefore read before OnPlay is called; without that step the next reading
// would hold the banner as well as the interstitial. The same holds for the second interstitial,
// which is expected alone after the mission's Start.
TEST(MenusScenario, TheMissionFlowBriefsAndStartsAMissionWithAnInterstitial) {
    app::Options o;
    o.memory_mb = 4000;
    // Buttons count from 1 and some stored values from 0: Chapter2 gives selectedChapter 1, and
    // mission 1 gives lastSelectedLevel 0, while HighlighterLevelNumber and the LevelSelected1
    // event keep the 1. Mode2 only shows the loading panel, which is gone again after 3.1 seconds,
    // whereas Mode1 opens the chapters. Prev turns active one frame after Next, hence the "frames
    // 1". The briefing is checked twice, closed right after the press and filled in 1.1 seconds
    // later, so its delay is part of what is tested.
    EXPECT_TRUE(plays({{"boot"},
                       {"wait 2"},
                       {"ads shown", "first:banner"},
                       {"call MainMenuController.OnPlay"},
                       {"wait 2.6"},
                       {"ads shown", "first:interstitial", "the break before gun selection"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/StoryMissions"},
                       {"press Menu/LevelChoice/Missions/Modes/Mode2"},
                       {"press Menu/LevelChoice/Missions/Modes/Start"},
                       {"active Menu/MissionLoading", "true"},
                       {"wait 3.1"},
                       {"active Menu/MissionLoading", "false"},
                       {"press Menu/LevelChoice/Missions/Modes/Mode1"},
                       {"press Menu/LevelChoice/Missions/Modes/Start"},
                       {"active Menu/LevelChoice/Missions/Chapters", "true"},
                       {"press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter2"},
                       {"static selectedChapter", "1"},
                       {"active " + kStory + "Prev", "false"},
                       {"press " + kStory + "Next"},
                       {"frames 1"},
                       {"active " + kStory + "Prev", "true"},
                       {"active " + kStory + "6/Lock", "true"},
                       {"press " + kStory + "Prev"},
                       {"press " + kStory + "1"},
                       {"get int HighlighterLevelNumber", "1"},
                       {"active Menu/LevelChoice/Missions/Chapters/Briefing", "false"},
                       {"wait 1.1"},
                       {"text Menu/LevelChoice/Missions/Chapters/Briefing/Card/Bonus", "500"},
                       {"text Menu/LevelChoice/Missions/Chapters/Briefing/Card/Description",
                        "Hi commando! You have entered the enemy site. go get all enemy personnel."},
                       {"field Menu/LevelChoice/Missions/Chapters/Briefing/Card/Picture:Image.sprite", "missions/m1",
                        "the mission's own picture, not a blank box"},
                       {"log-has \"no picture\"", "false"},
                       {"press Menu/LevelChoice/Missions/Chapters/Briefing/Card/Start"},
                       {"events", "GameStarted,PlayButton,GunSelected,LevelSelected1"},
                       {"get int lastSelectedLevel", "0"},
                       {"wait 2.1"},
                       {"ads shown", "first:interstitial", "the break before the mission"},
                       {"until-scene GamePlay"}},
                      o));
}

// The balance starts at 0, so 250 is exactly one reward. The adverts are read only once here, at
// the end, so the banner from the first two seconds and the rewarded video appear together in the
// order they were shown. Both the stored total and the text on the menu are checked, since one
// could change without the other.
TEST(MenusScenario, TheRewardedVideoPaysTwoHundredFiftyCoins) {
    EXPECT_TRUE(plays({{"boot"},
                       {"wait 2"},
                       {"press Menu/Main/FreeCoins/Button"},
                       {"wait 40"},
                       {"ads shown", "first:banner,first:rewarded"},
                       {"get int TotalCoins", "250"},
                       {"text MainMenuController.TotalCoinsText", "250"}}));
}

// Back is pressed with the level choice open, and two frames later that panel and gun selection
// must both be closed again. The last three steps use the real Play button, to show that the new
// menu's buttons still work and not merely that its objects exist.
TEST(MenusScenario, BackToTheMainMenuRebuildsTheMenuFromItsTemplate) {
    EXPECT_TRUE(plays({{"boot"},
                       {"call MainMenuController.OnPlay"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/StoryMissions"},
                       {"press Menu/LevelChoice/Missions/Modes/Back"},
                       {"frames 2"},
                       {"active Menu/Main", "true"},
                       {"active Menu/LevelChoice", "false"},
                       {"active Menu/GunSelection", "false"},
                       {"static startingLevel", "5"},
                       {"press Menu/Main/Play"},
                       {"wait 2.6"},
                       {"active Menu/GunSelection", "true", "the rebuilt menu plays on"}}));
}

// A store file that lasts across two runs of the game.
class StoreFile {
public:
    // The process id in the name keeps test programs running at the same time apart. Two StoreFile
    // objects alive in one process would share the directory, and the first to go would delete it
    // under the other.
    StoreFile() {
        dir_ = std::filesystem::temp_directory_path() / ("vt-menus-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    // Removes the whole directory, so files the database leaves beside settings.db go with it. The
    // error_code form is used because a destructor must not throw; a failed removal is ignored.
    ~StoreFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Only names the file and does not create it, so the first run given this path starts without
    // any progress.
    std::string path() const { return (dir_ / "settings.db").string(); }

private:
    std::filesystem::path dir_;
};

// The first run buys everything and the second only looks. The file object is declared before both
// runs and so outlives them; if it were destroyed in between, the second run would start afresh
// and show the privacy notice again.
TEST(MenusScenario, AfterUnlockAllLevelsTheNextRunOpensEveryMapAndWritesNothingNew) {
    StoreFile file;
    app::Options o;
    // The same options go to both calls of plays(), which is what makes the second run open the
    // store the first one wrote.
    o.store = file.path();
    EXPECT_TRUE(plays({{"boot"},
                       {"press Menu/Privacy/Card/Accept"},
                       {"press Menu/Main/Store"},
                       {"press Menu/Store/Card/Cash/UnlockAll"},
                       {"get int UnlockLevelsMap5", "12"}},
                      o));
    // This run never presses Accept or UnlockAll, so the closed notice, the open twelfth level of
    // Map4 and the counts of 12 can only come from the file.
    EXPECT_TRUE(plays({{"boot"},
                       {"active Menu/Privacy", "false", "accepted in the first run"},
                       {"call MainMenuController.OnPlay"},
                       {"wait 2.6"},
                       {"press Menu/GunSelection/Play"},
                       {"press Menu/LevelChoice/Maps/Map4"},
                       {"active " + kMapLevels + "Map4/Buttons/Level12/Lock", "false", "every map open"},
                       {"get int UnlockLevels", "12"},
                       {"get int UnlockLevelsMap3", "12"}},
                      o));
}

}  // namespace
}  // namespace vt::test
