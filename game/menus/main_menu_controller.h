#pragma once
// The controller of the menu scene: the main menu, the play flow (a loading pause with
// a break advertisement, gun selection, then the map levels or survival), the loading
// screen of the level scene, quick settings, exit, store, an external link, the coin
// reward of a watched video, and the gun carousel and purchase of gun selection.
//
// Every public operation is bound to a control of the menu. The choices the menu makes
// live in ModeNo and in the stored keys; the controller itself only holds the gun shown.
// ModeNo is defined in game/progress/game_values.cpp, with the other game-wide values.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class MainMenuController : public vt::Component {
public:
    // The live controller (set when its object is created), or null.
    static MainMenuController* Instance();

    // --- panels
    vt::Handle<vt::Object> MainMenuPannel;
    vt::Handle<vt::Object> ModeSelectionPannel;
    vt::Handle<vt::Object> GunSelectionPannel;
    vt::Handle<vt::Object> MapSelectionPannel;
    vt::Handle<vt::Object> LevelsSelectionPannel;  // holds the level groups of the maps
    vt::Handle<vt::Object> SettingPannel;
    vt::Handle<vt::Object> Levelelection;  // the level-choice screen entered from gun selection
    vt::Handle<vt::Object> LevelsPannel;   // closed by OnBackMode
    vt::Handle<vt::Object> ExitPannel;
    vt::Handle<vt::Object> StorePannel;
    vt::Handle<vt::Object> PrivacyPannel;
    // Per map (index = map number): the group of that map's level buttons.
    std::vector<vt::Handle<vt::Object>> MapSLevel;
    std::vector<vt::Handle<vt::Object>> MapSButton;  // editor data; nothing reads it
    vt::Handle<vt::Object> LoadingScreen;
    vt::Handle<vt::Object> LoadingScreenSurvival;  // editor data; nothing reads it

    // The map of the map flow (0 to 4) or survival (6); 0 again after leaving a level
    // for the menu. Kept across scene loads, lost when the program ends.
    static int ModeNo;

    // --- gun selection
    vt::Handle<vt::Object> GunModels;  // child i is the model of gun i
    vt::Handle<vt::Object> GunSpec;    // child i is the specification panel of gun i
    std::vector<int> GunModelPrice;    // coins, one per gun model
    vt::Handle<vt::Object> BuyGunSelectionButton;
    vt::Handle<vt::Object> PlayGunSelectionButton;
    vt::Handle<vt::Text> GunPriceText;  // its parent object frames the price
    vt::Handle<vt::Text> TotalCoinsText;
    // The progress bar of the loading screen, driven by its fill fraction.
    vt::Handle<vt::Image> LoadingFill;
    int TotalCoins = 0;  // editor data; nothing reads it
    // Per map (index = map number): the parent whose child i is the button of level
    // i + 1; child 1 of that button is its lock overlay.
    std::vector<vt::Handle<vt::Object>> LevelsLocks;

    // --- the play flow
    void OnPlay();
    void Playsurvivalmode();
    // The play button of gun selection: stores the gun shown as "GunID", then survival
    // goes straight to the level, a map choice opens the level-choice screen.
    void OnPlayLevelSelection();
    void MapSelection(int mapno);
    void BackMap();
    // A level button of map 0 .. 4. A locked button (its lock overlay showing) only clicks.
    void OnPlayLevel(int LevelNo);
    void OnPlayLevelMap2(int LevelNo);
    void OnPlayLevelMap3(int LevelNo);
    void OnPlayLevelMap4(int LevelNo);
    void OnPlayLevelMap5(int LevelNo);
    void OnBackMode();
    void OnBackMainMenu();

    // --- settings, privacy, exit, store, link, rewards
    // "Open", "SoundOn", "SoundOff", "BloodOn", "BloodOff", "Low", "Medium", "High";
    // anything else closes the settings panel.
    void OnSetting(const std::string& action);
    void PrivacyaAccepted();
    // "Open" shows the exit panel, "Yes" quits, anything else closes the panel.
    void OnExit(const std::string& act);
    // "Open" shows the store panel, anything else closes it.
    void OnStore(const std::string& act);
    void OpenLink(const std::string& URL);
    // The reward of a watched video: 250 coins.
    void WatchVideo();
    // The first 12 levels of every map.
    void UnlockAllLevels();

    // --- gun carousel and purchase
    // Buy or play state for the gun shown.
    void UpdateUI();
    void Next();
    void Previous();
    // Shows gun Id with its detail panel.
    void GunSelect(int Id);
    // Buys the gun shown when the coins cover its price; coins and ownership are
    // committed together, so a purchase is whole or absent.
    void OnBuy();

    // The gun shown, and the index of the last gun (set at start-up).
    int gun_id() const { return GunID; }
    int gun_count() const { return GunCount; }

    void on_create() override;
    void on_start() override;

private:
    vt::Routine ShowAds(bool to_level);
    vt::Routine LoadingFun(std::string SceneName);

    // The map play operations share this; `map` is 0 .. 4.
    void PlayMapLevel(int map, int LevelNo);
    // Hides the lock overlays (child 1) of the first `count` buttons of the map's group.
    void RemoveLocks(int map, int count);
    // The model (child i of GunModels) or null, logged.
    vt::Object* GunModel(int i);
    void ShowGunModel(int i, bool on);
    void ShowGunSpec(int shown);
    void ShowTotalCoins(int coins);
    void CompleteAdsOnController();

    int GunID = 0;
    int GunCount = 0;
    std::string action;  // nothing reads it
    static vt::Handle<MainMenuController> instance_;
};
