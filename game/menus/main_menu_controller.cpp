/*
 * Runs the main menu from start-up to the load of a level. on_start brings sound, coins, map locks
 * and the privacy panel in line with the stored values. Play then leads through ShowAds to gun
 * selection, and OnPlayLevelSelection goes on to the level screens, or straight to loading in
 * survival mode. PlayMapLevel stores the chosen level and calls ShowAds again, which this time
 * hands over to LoadingFun. ModeNo carries the choice between these steps: it holds either a map
 * number from 0 or kSurvivalMode.
 */
#include "game/menus/main_menu_controller.h"

#include <algorithm>

#include "game/ads/ads_controller.h"
#include "game/menus/menu_support.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/stats/stats.h"
#include "platform/ui/event_system.h"

VT_COMPONENT(MainMenuController) {
    VT_FIELD(MainMenuPannel);
    VT_FIELD(ModeSelectionPannel);
    VT_FIELD(GunSelectionPannel);
    VT_FIELD(MapSelectionPannel);
    VT_FIELD(LevelsSelectionPannel);
    VT_FIELD(SettingPannel);
    VT_FIELD(Levelelection);
    VT_FIELD(LevelsPannel);
    VT_FIELD(ExitPannel);
    VT_FIELD(StorePannel);
    VT_FIELD(PrivacyPannel);
    VT_FIELD(MapSLevel);
    VT_FIELD(MapSButton);
    VT_FIELD(LoadingScreen);
    VT_FIELD(LoadingScreenSurvival);
    VT_FIELD(GunModels);
    VT_FIELD(GunSpec);
    VT_FIELD(GunModelPrice);
    VT_FIELD(BuyGunSelectionButton);
    VT_FIELD(PlayGunSelectionButton);
    VT_FIELD(GunPriceText);
    VT_FIELD(TotalCoinsText);
    VT_FIELD(LoadingFill);
    VT_FIELD(TotalCoins);
    VT_FIELD(LevelsLocks);

    VT_OP(OnPlay);
    VT_OP(Playsurvivalmode);
    VT_OP(OnPlayLevelSelection);
    VT_OP(MapSelection);
    VT_OP(BackMap);
    VT_OP(OnPlayLevel);
    VT_OP(OnPlayLevelMap2);
    VT_OP(OnPlayLevelMap3);
    VT_OP(OnPlayLevelMap4);
    VT_OP(OnPlayLevelMap5);
    VT_OP(OnBackMode);
    VT_OP(OnBackMainMenu);
    VT_OP(OnSetting);
    VT_OP(PrivacyaAccepted);
    VT_OP(OnExit);
    VT_OP(OnStore);
    VT_OP(OpenLink);
    VT_OP(WatchVideo);
    VT_OP(UnlockAllLevels);
    VT_OP(UpdateUI);
    VT_OP(Next);
    VT_OP(Previous);
    VT_OP(GunSelect);
    VT_OP(OnBuy);
}

namespace {

// UnlockAllLevels opens this many levels of every map.
constexpr int kLevelsPerMap = 12;
// The map after one with at least this many unlocked levels opens its first level.
constexpr int kLevelsToOpenNextMap = 5;
constexpr int kWatchVideoReward = 250;

// The statistics prefix of each map's level events, by map number.
constexpr const char* kLevelEventPrefix[keys::kMapCount] = {"SelectLevel", "SelectLevelMap2", "SelectLevelMap3",
                                                            "SelectLevelMap4", "SelectLevelMap5"};

}  // namespace

vt::Handle<MainMenuController> MainMenuController::instance_;

// Null before on_create has stored the handle.
MainMenuController* MainMenuController::Instance() { return instance_.get(); }

void MainMenuController::on_create() {
    instance_ = handle<MainMenuController>();
    const vt::Resolution display = vt::screen().display();
    vt::screen().set_resolution(display.width, display.height, true);
}

void MainMenuController::on_start() {
    if (AdsController* ads = AdsController::Instance()) ads->HideBannerNative();
    else vt::component_error(*this, "no ad controller could be found or made");

    // A player who has stored no music choice gets sound. The volume is either full or off, with
    // no level between.
    vt::AudioListener::set_volume(keys::Music.get_bool(true) ? 1.0f : 0.0f);
    // The cursor: the platform has no cursor state to release; pointer input is always free.
    ShowTotalCoins(keys::TotalCoins.get(0));
    // Written on each start, so entry 0 counts as unlocked even when the store is empty.
    keys::Lock(0).set(keys::kUnlocked);
    if (vt::Object* models = vt::required_field(*this, GunModels, "GunModels"))
        GunCount = static_cast<int>(models->child_count()) - 1;
    // Sets normal speed again, so a time scale left by an earlier scene does not carry over into
    // the menu.
    AdsController::SetTimeScale(world(), 1);

    // One pass: each map looks at the count its predecessor has after its own step, so
    // a first run opens map 0 only, and "UnlockLevels" = 5 opens map 1 but not map 2.
    int previous = 0;
    for (int map = 0; map < keys::kMapCount; ++map) {
        // The lookup is dereferenced without a check, which holds because the loop stays within 0
        // to kMapCount - 1.
        const keys::IntKey key = *keys::UnlockLevelsOfMap(map);
        int count = key.get(0);
        const bool opens = map == 0 || previous >= kLevelsToOpenNextMap;
        // A map is opened only when nothing is stored for it, so progress is not overwritten: a
        // stored 7 stays 7. A map with a count of its own also keeps it when the map before has
        // fewer than five levels.
        if (opens && count == 0) {
            key.set(1);
            count = 1;
        }
        // Runs after the count may have been raised to 1, so a map opened in this pass loses its
        // first lock right away.
        RemoveLocks(map, count);
        previous = count;
    }

    UpdateUI();
    // The presence of the key decides, not its value. The panel returns on each start until
    // PrivacyaAccepted has written one.
    menus::SetActive(*this, PrivacyPannel, "PrivacyPannel", !keys::Privacy.present());
}

// Hides the lock overlays of the first `count` level buttons of a map. It does not put locks back,
// so a lower count in a later call leaves the opened buttons as they are.
void MainMenuController::RemoveLocks(int map, int count) {
    // Leaves before the group is looked up, so a map that is still closed needs no entry in
    // LevelsLocks at this point.
    if (count <= 0) return;
    vt::Object* group = vt::scene_entry(*this, LevelsLocks, map, "LevelsLocks");
    if (!group) return;
    // The count may exceed the buttons in the scene: 12 unlocked levels on a map with 10 buttons
    // clear 10 locks.
    const int buttons = std::min(count, static_cast<int>(group->child_count()));
    for (int i = 0; i < buttons; ++i) {
        vt::Object* button = group->child(static_cast<std::size_t>(i));
        if (vt::Object* lock = menus::Child(*this, *button, 1, "lock overlay")) lock->set_active(false);
    }
}

// --- the play flow

void MainMenuController::OnPlay() {
    menus::PlayButtonSound();
    vt::game_stats().record("PlayButton");
    start_routine(ShowAds(false));
}

void MainMenuController::Playsurvivalmode() {
    vt::game_stats().record("SurvivalButton");
    menus::PlayButtonSound();
    start_routine(ShowAds(false));
    // Setting this after the routine has started does no harm: ShowAds does not read ModeNo. It
    // matters later, when OnPlayLevelSelection chooses between level selection and loading.
    ModeNo = kSurvivalMode;
}

void MainMenuController::OnPlayLevelSelection() {
    menus::PlayButtonSound();
    vt::game_stats().record("GunSelected");
    menus::SetActive(*this, GunModels, "GunModels", false);
    menus::SetActive(*this, MainMenuPannel, "MainMenuPannel", false);
    if (ModeNo == kSurvivalMode) start_routine(ShowAds(true));
    else menus::SetActive(*this, Levelelection, "Levelelection", true);
    // In survival mode the routine above is already started, but it waits 2.5 seconds before it
    // begins the load, so the gun is stored by the time the level scene is read.
    keys::GunID.set(GunID);
}

void MainMenuController::MapSelection(int mapno) {
    // Checked before anything changes, so a wrong number leaves the map panel open and ModeNo as
    // it was.
    if (mapno < 0 || mapno >= keys::kMapCount) {
        vt::component_error(*this, "MapSelection: there is no map ", mapno, " (maps are 0 to ", keys::kMapCount - 1, ")");
        return;
    }
    ModeNo = mapno;
    menus::SetActive(*this, MapSelectionPannel, "MapSelectionPannel", false);
    menus::SetActive(*this, LevelsSelectionPannel, "LevelsSelectionPannel", true);
    menus::PlayButtonSound();
    // Stays false when MapSLevel is too short or its entry for this map is empty. The loop visits
    // the other groups as well, to hide the one shown for an earlier choice.
    bool shown = false;
    for (std::size_t i = 0; i < MapSLevel.size(); ++i) {
        const bool on = static_cast<int>(i) == mapno;
        if (vt::Object* group = MapSLevel.at(i).get()) {
            group->set_active(on);
            shown = shown || on;
        }
    }
    if (!shown) vt::scene_entry(*this, MapSLevel, mapno, "MapSLevel");  // logs what is missing
}

// Reverses the panel switch of MapSelection. ModeNo keeps the last map until another one is
// picked.
void MainMenuController::BackMap() {
    menus::SetActive(*this, MapSelectionPannel, "MapSelectionPannel", true);
    menus::SetActive(*this, LevelsSelectionPannel, "LevelsSelectionPannel", false);
}

// The operation names count maps from 1 and PlayMapLevel counts from 0, so OnPlayLevelMap3 passes
// 2. The number indexes the event prefixes and selects the storage key.
void MainMenuController::OnPlayLevel(int LevelNo) { PlayMapLevel(0, LevelNo); }
void MainMenuController::OnPlayLevelMap2(int LevelNo) { PlayMapLevel(1, LevelNo); }
void MainMenuController::OnPlayLevelMap3(int LevelNo) { PlayMapLevel(2, LevelNo); }
void MainMenuController::OnPlayLevelMap4(int LevelNo) { PlayMapLevel(3, LevelNo); }
void MainMenuController::OnPlayLevelMap5(int LevelNo) { PlayMapLevel(4, LevelNo); }

void MainMenuController::PlayMapLevel(int map, int LevelNo) {
    menus::PlayButtonSound();
    // The pressed button is the selected control; its lock overlay decides, not the
    // stored count, so the scene's locks are what the player sees and gets.
    vt::Object* pressed = vt::EventSystem::of(world()).selected().get();
    // With no selected control there is no lock to look at, so the call ends without starting a
    // level.
    if (!pressed) return;
    vt::Object* lock = menus::Child(*this, *pressed, 1, "lock overlay of the pressed level button");
    // A button without a lock overlay is treated as locked. For an open level, RemoveLocks has
    // switched the overlay off earlier.
    if (!lock || lock->active_in_hierarchy()) return;

    vt::game_stats().record(kLevelEventPrefix[map] + std::to_string(LevelNo));
    // Each map has its own key for the chosen level. It is written before the routine starts, so
    // the number is in place when the level scene loads.
    keys::LevelNoOfMap(map)->set(LevelNo);
    start_routine(ShowAds(true));
}

void MainMenuController::OnBackMode() {
    menus::PlayButtonSound();
    menus::SetActive(*this, ModeSelectionPannel, "ModeSelectionPannel", true);
    menus::SetActive(*this, LevelsPannel, "LevelsPannel", false);
    menus::SetActive(*this, Levelelection, "Levelelection", true);
}

// Switches off the gun, mode and level screens whichever of them is open, so one operation serves
// as the way back from several places.
void MainMenuController::OnBackMainMenu() {
    menus::PlayButtonSound();
    menus::SetActive(*this, GunModels, "GunModels", false);
    menus::SetActive(*this, Levelelection, "Levelelection", false);
    menus::SetActive(*this, MainMenuPannel, "MainMenuPannel", true);
    menus::SetActive(*this, ModeSelectionPannel, "ModeSelectionPannel", false);
    menus::SetActive(*this, GunSelectionPannel, "GunSelectionPannel", false);
}

// The break behind the loading screen; then gun selection, or (`to_level`) the level
// scene's load with the loading screen kept up.
vt::Routine MainMenuController::ShowAds(bool to_level) {
    menus::SetActive(*this, LoadingScreen, "LoadingScreen", true);
    // Half a second with the loading screen up comes before the ad, and 2 seconds follow it. The
    // decision below is thus reached about 2.5 seconds after the press, and that time does not
    // depend on an ad being shown.
    co_await vt::wait_seconds(0.5);
    CompleteAdsOnController();
    co_await vt::wait_seconds(2);
    if (to_level) {
        // The load runs as a routine of its own and this one ends, skipping the lines below that
        // would take the loading screen down.
        start_routine(LoadingFun(kLevelScene));
        co_return;
    }
    menus::SetActive(*this, LoadingScreen, "LoadingScreen", false);
    menus::SetActive(*this, MainMenuPannel, "MainMenuPannel", false);
    menus::SetActive(*this, GunSelectionPannel, "GunSelectionPannel", true);
    menus::SetActive(*this, GunModels, "GunModels", true);
}

// The name is taken by value because the routine outlives the call that starts it; a reference
// could point to a string that is already gone after the first wait.
vt::Routine MainMenuController::LoadingFun(std::string SceneName) {
    std::shared_ptr<vt::AsyncLoad> load = world().load_scene_async(SceneName);
    // The load reports 0 to 0.9 while the file is read; the bar is full at 0.9. This
    // routine ends with the menu when the new scene replaces it.
    while (!load->done()) {
        // A progress of 0.45 fills half the bar. The clamp is for the end of the load, where 1.0 /
        // 0.9 would give 1.11. Without an image the load goes on and just shows no bar.
        if (vt::Image* fill = LoadingFill.get()) fill->set_fill_amount(std::clamp(load->progress() / 0.9f, 0.0f, 1.0f));
        // Gives the frame back between checks; without this wait the loop would hold up the engine
        // that has to finish the load.
        co_await vt::next_frame();
    }
}

void MainMenuController::CompleteAdsOnController() {
    if (AdsController* ads = AdsController::Instance()) ads->CompleteAds();
    else vt::component_error(*this, "no ad controller could be found or made; the break shows no ad");
}

// --- settings, privacy, exit, store, link, rewards

void MainMenuController::OnSetting(const std::string& action) {
    // The text has to match exactly, including upper and lower case. Whatever matches no branch
    // closes the settings panel, so a close button can send a word of its own.
    if (action == "Open") menus::SetActive(*this, SettingPannel, "SettingPannel", true);
    else if (action == "SoundOn") vt::AudioListener::set_volume(1);
    else if (action == "SoundOff") vt::AudioListener::set_volume(0);
    else if (action == "BloodOn") keys::Blood.set("On");
    else if (action == "BloodOff") keys::Blood.set("Off");
    else if (action == "Low") vt::screen().set_quality_level(0, true);
    else if (action == "Medium") vt::screen().set_quality_level(2, true);
    else if (action == "High") vt::screen().set_quality_level(4, true);
    else menus::SetActive(*this, SettingPannel, "SettingPannel", false);
}

void MainMenuController::PrivacyaAccepted() {
    keys::Privacy.set("Yes");
    menus::SetActive(*this, PrivacyPannel, "PrivacyPannel", false);
}

void MainMenuController::OnExit(const std::string& act) {
    menus::PlayButtonSound();
    // Text other than "Open" and "Yes" counts as declining and hides the panel.
    if (act == "Open") menus::SetActive(*this, ExitPannel, "ExitPannel", true);
    else if (act == "Yes") vt::device_services().request_quit();
    else menus::SetActive(*this, ExitPannel, "ExitPannel", false);
}

void MainMenuController::OnStore(const std::string& act) {
    menus::PlayButtonSound();
    // One comparison covers both directions: "Open" shows the store and other text hides it.
    menus::SetActive(*this, StorePannel, "StorePannel", act == "Open");
}

void MainMenuController::OpenLink(const std::string& URL) {
    vt::device_services().open_url(URL);
    menus::PlayButtonSound();
}

void MainMenuController::WatchVideo() {
    menus::PlayButtonSound();
    // The label takes the balance that add returns, so storage and display agree: 100 coins become
    // 350 in both.
    ShowTotalCoins(keys::TotalCoins.add(kWatchVideoReward));
}

// Opens the levels of each map without the five-level condition used at start-up, and clears the
// locks at once so that the menu need not be reopened.
void MainMenuController::UnlockAllLevels() {
    for (int map = 0; map < keys::kMapCount; ++map) {
        const keys::IntKey key = *keys::UnlockLevelsOfMap(map);
        key.set(kLevelsPerMap);
        // The count is read back from storage, so the locks removed follow what was really stored
        // and not what was meant to be.
        RemoveLocks(map, std::min(key.get(0), kLevelsPerMap));
    }
}

// Changes the label and not the stored balance; the caller passes the amount it has read or just
// written.
void MainMenuController::ShowTotalCoins(int coins) {
    if (vt::Text* label = vt::required_field(*this, TotalCoinsText, "TotalCoinsText")) label->set_text(std::to_string(coins));
}
