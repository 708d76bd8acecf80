/*
 * Drives the screens between picking a mode and loading a level. SelectMode, SelectChapter and
 * SelectLevel put the choice into static values of Constants, open_briefing then opens or refills
 * the matching description, and the Initialize methods act on the stored choice later. The mission
 * grid reuses one page of buttons: NumberPage writes mission numbers into the object names, and
 * the lock check and the button form of SelectLevel read them back, so numbering has to come
 * first. Constants::startingLevel holds the last number on the page shown, and paging works by
 * moving it.
 */
#include "game/menus/level_selection_listener.h"

#include "game/ads/ads_controller.h"
#include "game/menus/chapters_description_script.h"
#include "game/menus/menu_support.h"
#include "game/menus/missions_panel_script.h"
#include "game/menus/mode_description.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/parse.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/stats/stats.h"
#include "platform/store/store.h"

VT_COMPONENT(LevelSelectionListener) {
    VT_FIELD(chapterSelectionSub);
    VT_FIELD(modeSelectionPanel);
    VT_FIELD(ChaptersPanel);
    VT_FIELD(previousButton);
    VT_FIELD(levelsButtons);
    VT_FIELD(weaponsImgesArray);
    VT_FIELD(realWeaponsImges);
    VT_FIELD(totalCash);
    VT_FIELD(highlighter);
    VT_FIELD(MissionsPanel);
    VT_FIELD(ModeDescriptionPanel);
    VT_FIELD(ChaptersDescriptionPanel);
    VT_FIELD(lockArray);
    VT_FIELD(modeDemoText);
    VT_FIELD(chaptersDemoText);
    VT_FIELD(loadingPanel);

    VT_OP(SelectMode);
    VT_OP(ShowModessDesPanel);
    VT_OP(InitializeMode);
    VT_OP(SelectChapter);
    VT_OP(ShowChaptersDesPanel);
    // Scene buttons bind the object form with themselves as the argument; the number form
    // selects a mission by number.
    vt_type.op("SelectLevel", static_cast<void (LevelSelectionListener::*)(vt::Object*)>(&LevelSelectionListener::SelectLevel));
    // The cast is needed because the bare member name stands for two overloads; the parameter type
    // picks the one to register.
    vt_type.op("SelectLevel", static_cast<void (LevelSelectionListener::*)(int)>(&LevelSelectionListener::SelectLevel));
    VT_OP(ShowMissionsPanel);
    VT_OP(CloseMissionsPanel);
    VT_OP(InitializeMission);
    VT_OP(Next);
    VT_OP(Previous);
    VT_OP(BacktoChapterSelection);
    VT_OP(BacktoModeSelectionfromChapter);
    VT_OP(BacktoModeSelectionfromStory);
    VT_OP(BacktoMainMenu);
    VT_OP(ShowStore);
    VT_OP(StoyLoad);
    VT_OP(UpdateCashStatus);
}

namespace {

// The first page ends on this mission; the previous-page button hides there.
constexpr int kFirstPageEnd = 5;
// Missions with briefing content; a higher number plays a random one of these.
constexpr int kMissionsWithContent = 20;

// Child positions of a mission button.
constexpr int kLockIcon = 0;
constexpr int kNumberLabel = 1;
constexpr int kHighlightMark = 2;

// Opens the briefing panel of `field` (its briefing fills itself when enabled) or, when
// it is already open, has the live briefing of that panel type fill it again.
template <class Briefing>
void open_briefing(const vt::Component& owner, const vt::Handle<vt::Object>& field, const char* field_name,
                   const char* briefing_name) {
    // Without a panel there is nothing to open or refill, so the call ends here and the choice
    // made by the caller stays stored.
    vt::Object* panel = vt::required_field(owner, field, field_name);
    if (!panel) return;
    // Switching on a panel that is already on would not enable it again, so its text would stay at
    // the earlier choice. Picking mode 2 while the text of mode 1 is open therefore goes through
    // Refresh instead.
    if (!panel->active_in_hierarchy()) panel->set_active(true);
    else if (Briefing* briefing = Briefing::Instance()) briefing->Refresh();
    else vt::component_error(owner, field_name, " is open but no ", briefing_name, " is live");
}

}  // namespace

vt::Handle<LevelSelectionListener> LevelSelectionListener::instance_;

// Null until on_create has stored the handle. A listener created later takes the place of the
// earlier one.
LevelSelectionListener* LevelSelectionListener::Instance() { return instance_.get(); }

void LevelSelectionListener::on_create() {
    instance_ = handle<LevelSelectionListener>();
    // Constants is static and can still hold a page position from an earlier visit, so counting
    // restarts at 0 before the page is numbered. The first page then ends with startingLevel equal
    // to the number of buttons.
    Constants::startingLevel = 0;
    NumberPage();
    if (keys::CurrentLevel.present()) {
        Constants::selectedLevel = keys::CurrentLevel.get(0);
    } else {
        // No stored mission means a first run: mission 1 becomes both the highest unlocked and the
        // current one. This has to happen before CheckLockStatus, which would read 0 unlocked
        // missions and lock the whole page.
        vt::StoreScope first_run(vt::game_store());
        keys::UnlockedLevels.set(1);
        keys::CurrentLevel.set(1);
        Constants::selectedLevel = 1;
    }
    CheckLockStatus();
}

void LevelSelectionListener::on_frame() {
    // Checked on each frame, so Next and Previous need not update the button themselves. A missing
    // button is passed over without an error line, which would otherwise repeat every frame.
    if (vt::Button* previous = previousButton.get())
        previous->object().set_active(Constants::startingLevel != kFirstPageEnd);
}

// Continues from startingLevel and leaves it at the last number given out. With five buttons and
// startingLevel at 5, the buttons become 6 to 10 and startingLevel ends at 10. Locks are not
// touched, so callers run CheckLockStatus afterwards.
void LevelSelectionListener::NumberPage() {
    for (std::size_t i = 0; i < levelsButtons.size(); ++i) {
        // Counted before the button is checked, so an empty slot still uses up its number and the
        // later buttons keep theirs: with the third of five missing, the first page reads 1, 2, 4,
        // 5.
        ++Constants::startingLevel;
        vt::Button* button = vt::scene_entry(*this, levelsButtons, static_cast<int>(i), "levelsButtons");
        if (!button) continue;
        const std::string number = std::to_string(Constants::startingLevel);
        // The name is the stored form of the mission number. MissionNumber parses it back, so
        // nothing else may rename these objects while the page is in use.
        button->object().set_name(number);
        vt::Object* label = menus::Child(*this, button->object(), kNumberLabel, "number label");
        if (vt::Text* text = label ? label->get_component<vt::Text>() : nullptr) text->set_text(number);
        else if (label) vt::component_error(*this, label->path(), " (number label) has no Text");
    }
}

std::optional<int> LevelSelectionListener::MissionNumber(const vt::Object& button) {
    std::optional<int> n = vt::parse_int(button.name());
    if (!n)
        vt::component_error(*this, "mission button ", button.path(), ": name \"", button.name(),
                      "\" is not a mission number; treated as locked");
    return n;
}

// Applies the stored progress to the numbers now on the page. With 7 missions unlocked, the page 6
// to 10 leaves 6 and 7 open and locks 8, 9 and 10.
void LevelSelectionListener::CheckLockStatus() {
    const int unlocked = keys::UnlockedLevels.get(0);
    for (std::size_t i = 0; i < levelsButtons.size(); ++i) {
        vt::Button* button = vt::scene_entry(*this, levelsButtons, static_cast<int>(i), "levelsButtons");
        if (!button) continue;
        const std::optional<int> n = MissionNumber(button->object());
        // The test for a missing number comes first, because an empty optional must not be
        // dereferenced. A button with an unreadable name ends up locked.
        const bool locked = !n || *n > unlocked;
        if (vt::Object* lock = menus::Child(*this, button->object(), kLockIcon, "lock icon")) lock->set_active(locked);
        // Lock icon and number label are opposites: a locked mission shows the icon in place of
        // its number.
        if (vt::Object* label = menus::Child(*this, button->object(), kNumberLabel, "number label"))
            label->set_active(!locked);
        button->set_interactable(!locked);
    }
}

// A mark belongs to a button and not to a mission. If marks stayed on across a page turn, one set
// for mission 3 would appear on mission 8, which reuses the same button.
void LevelSelectionListener::HideHighlights() {
    for (const auto& mark : highlighter)
        if (vt::Object* o = mark.get()) o->set_active(false);
}

void LevelSelectionListener::Next() {
    menus::PlayButtonSound();
    HideHighlights();
    // Numbering precedes the lock check, which would otherwise judge the names of the page just
    // left. There is no last page, so the numbers keep growing with further calls.
    NumberPage();
    CheckLockStatus();
}

void LevelSelectionListener::Previous() {
    menus::PlayButtonSound();
    HideHighlights();
    // Back over this page and the one before it, then number forward: the page before.
    Constants::startingLevel -= 10;
    NumberPage();
    CheckLockStatus();
}

void LevelSelectionListener::SelectLevel(vt::Object* btn) {
    menus::PlayButtonSound();
    // Earlier marks are cleared before the argument is checked, so a call that fails leaves no
    // mission highlighted.
    HideHighlights();
    if (!btn) {
        vt::component_error(*this, "SelectLevel: no mission button was passed");
        return;
    }
    const std::optional<int> n = MissionNumber(*btn);
    if (!n) return;
    {
        // The stored numbers are the real mission number, written before selectedLevel may be
        // replaced below. For mission 34, CurrentLevel stays 34 while selectedLevel can become 12.
        vt::StoreScope selection(vt::game_store());
        keys::CurrentLevel.set(*n);
        keys::HighlighterLevelNumber.set(*n);
    }
    if (vt::Object* mark = menus::Child(*this, *btn, kHighlightMark, "highlight mark")) mark->set_active(true);
    Constants::selectedLevel = keys::CurrentLevel.get(0);
    // Content exists for 20 missions; beyond them a random one is briefed and played,
    // while "CurrentLevel" keeps the real number.
    if (Constants::selectedLevel > kMissionsWithContent)
        Constants::selectedLevel = vt::Random::get().range(1, kMissionsWithContent + 1);
    // The one-second delay leaves the new highlight visible before the briefing opens. The method
    // is named by a string, so renaming ShowMissionsPanel means changing this text too.
    invoke("ShowMissionsPanel", 1.0f);
}

void LevelSelectionListener::SelectLevel(int lvlNo) {
    menus::PlayButtonSound();
    if (lvlNo < 1) {
        vt::component_error(*this, "SelectLevel: there is no mission ", lvlNo, "; missions start at 1");
        return;
    }
    // With 3 missions unlocked the limit is 5: mission 4 is accepted, mission 5 is ignored without
    // a message.
    if (lvlNo >= keys::UnlockedLevels.get(0) + 2) return;
    keys::CurrentLevel.set(lvlNo);
    Constants::selectedLevel = lvlNo;
    ShowMissionsPanel();
}

void LevelSelectionListener::ShowMissionsPanel() {
    menus::PlayButtonSound();
    open_briefing<MissionsPanelScript>(*this, MissionsPanel, "MissionsPanel", "MissionsPanelScript");
}

// Hides the briefing and nothing more; CurrentLevel and selectedLevel keep the mission that was
// picked.
void LevelSelectionListener::CloseMissionsPanel() {
    menus::PlayButtonSound();
    menus::SetActive(*this, MissionsPanel, "MissionsPanel", false);
}

void LevelSelectionListener::SelectMode(int modeNo) {
    menus::PlayButtonSound();
    Constants::selectedMode = modeNo;
    if (vt::Object* demo = modeDemoText.get(); demo && demo->active_self()) demo->set_active(false);
    open_briefing<ModeDescription>(*this, ModeDescriptionPanel, "ModeDescriptionPanel", "ModeDescription");
}

void LevelSelectionListener::ShowModessDesPanel() { menus::PlayButtonSound(); }

void LevelSelectionListener::SelectChapter(int chapNo) {
    menus::PlayButtonSound();
    // Stored before the panel is opened or refreshed, because ChaptersDescriptionScript::selection
    // reads this value to choose its text.
    Constants::selectedChapter = chapNo;
    ShowChaptersDesPanel();
}

void LevelSelectionListener::ShowChaptersDesPanel() {
    menus::PlayButtonSound();
    if (vt::Object* demo = chaptersDemoText.get(); demo && demo->active_self()) demo->set_active(false);
    open_briefing<ChaptersDescriptionScript>(*this, ChaptersDescriptionPanel, "ChaptersDescriptionPanel",
                                             "ChaptersDescriptionScript");
}

// Acts on the mode stored by the last SelectMode. A number outside 1 to 3 plays the button sound
// and changes nothing else.
void LevelSelectionListener::InitializeMode() {
    menus::PlayButtonSound();
    switch (Constants::selectedMode) {
        case 1:
            menus::SetActive(*this, ChaptersPanel, "ChaptersPanel", true);
            menus::SetActive(*this, modeSelectionPanel, "modeSelectionPanel", false);
            break;
        case 2:
            start_routine(ModeInitializeCoro());
            break;
        case 3:
            if (vt::Object* panel = matchMakingPanel.get()) panel->set_active(true);
            break;
        default:
            break;
    }
}

vt::Routine LevelSelectionListener::ModeInitializeCoro() {
    // The second mode has no content of its own: the overlay shows and goes.
    menus::SetActive(*this, loadingPanel, "loadingPanel", true);
    // The two waits add up, so the overlay stays for 3 seconds.
    co_await vt::wait_seconds(1.5);
    co_await vt::wait_seconds(1.5);
    menus::SetActive(*this, loadingPanel, "loadingPanel", false);
}

void LevelSelectionListener::InitializeMission() {
    menus::PlayButtonSound();
    start_routine(MissionInitializeCoro());
}

vt::Routine LevelSelectionListener::MissionInitializeCoro() {
    // Both records use selectedLevel, the mission really played. If mission 34 was replaced by 12,
    // the event is LevelSelected12 and the stored value is 11, as lastSelectedLevel counts from 0.
    vt::game_stats().record("LevelSelected" + std::to_string(Constants::selectedLevel));
    keys::lastSelectedLevel.set(Constants::selectedLevel - 1);
    menus::SetActive(*this, loadingPanel, "loadingPanel", true);
    // The overlay is up for 2 seconds before the ad is requested and 2 more before the load
    // begins. A missing ad controller is reported and the load still follows. The overlay is not
    // switched off here, so it covers the start of the load.
    co_await vt::wait_seconds(2);
    if (AdsController* ads = AdsController::Instance()) ads->ShowInterstitial();
    else vt::component_error(*this, "no ad controller could be found or made; the mission starts without an ad");
    co_await vt::wait_seconds(2);
    world().load_scene_async(kLevelScene);
}

void LevelSelectionListener::BacktoChapterSelection() {
    if (vt::Object* briefing = MissionsPanel.get(); briefing && briefing->active_self()) briefing->set_active(false);
    menus::PlayButtonSound();
    if (vt::Object* sub = currentPanel.get()) {
        sub->set_active(false);
        currentPanel = vt::Handle<vt::Object>();
    }
    menus::SetActive(*this, chapterSelectionSub, "chapterSelectionSub", true);
}

void LevelSelectionListener::BacktoModeSelectionfromChapter() {
    menus::PlayButtonSound();
    // The menu to hide is found by its tag, so the scene object has to carry exactly this one. If
    // none is found, the mode panel is still shown.
    if (vt::Object* chapters = world().find_with_tag("ChaptersMenu")) chapters->set_active(false);
    menus::SetActive(*this, modeSelectionPanel, "modeSelectionPanel", true);
}

void LevelSelectionListener::BacktoModeSelectionfromStory() {
    menus::PlayButtonSound();
    if (vt::Object* story = world().find_with_tag("StoryMenu")) story->set_active(false);
    menus::SetActive(*this, modeSelectionPanel, "modeSelectionPanel", true);
}

void LevelSelectionListener::BacktoMainMenu() {
    menus::PlayButtonSound();
    // The old menu is removed before the main menu is created; with no object under this tag, the
    // main menu is created all the same.
    if (vt::Object* menu = world().find_with_tag("ModeMenu")) world().destroy(menu);
    world().instantiate("Menus/MainMenu", vt::Vec3{}, vt::Quat{});
}

void LevelSelectionListener::ShowStore() {
    menus::PlayButtonSound();
    world().instantiate("Menus/StoreMenu", vt::Vec3{}, vt::Quat{});
}

void LevelSelectionListener::StoyLoad() { world().instantiate("Menus/Loading", vt::Vec3{}, vt::Quat{}); }

// Shows the stored balance at the moment of the call, 0 if none is stored. The label does not
// follow later changes, so this has to run again after cash is earned or spent.
void LevelSelectionListener::UpdateCashStatus() {
    if (vt::Text* label = vt::required_field(*this, totalCash, "totalCash")) label->set_text(std::to_string(keys::TotalCash.get(0)));
}

void LevelSelectionListener::SetHighlighter() {
    if (!keys::lastSelectedLevel.present()) keys::lastSelectedLevel.set(0);
    if (!keys::HighlighterLevelNumber.present()) keys::HighlighterLevelNumber.set(1);
}

void LevelSelectionListener::InitializeMenu() {
    if (vt::Object* selection = world().find_with_tag("LevelSelection")) world().destroy(selection);
    world().instantiate("Menu/VahicleSelectionSky", vt::Vec3{}, vt::Quat{});
}
