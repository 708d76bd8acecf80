#pragma once
// The level-selection flow: modes 1 to 3 with their descriptions, the chapters with
// theirs, and a paged grid of numbered mission buttons with locks. Choosing a mission
// briefs it; starting it records the choice, shows a loading overlay and a break
// interstitial, and loads the level scene. Also back navigation, the store and the
// cash balance.
//
// Each mission button has three children by position: 0 its lock icon, 1 its number
// label, 2 its highlight mark. Its object name holds its mission number in decimal;
// the page is numbered by renaming the buttons. Missions have no upper bound; content
// exists for missions 1 to 20, and a mission above 20 plays a random one of those.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class LevelSelectionListener : public vt::Component {
public:
    // The live listener (set when the mission flow first opens), or null.
    static LevelSelectionListener* Instance();

    vt::Handle<vt::Object> chapterSelectionSub;  // shown by BacktoChapterSelection
    vt::Handle<vt::Object> modeSelectionPanel;
    vt::Handle<vt::Object> ChaptersPanel;  // opened when mode 1 is entered
    vt::Handle<vt::Button> previousButton;  // shown on every page but the first
    // The mission buttons of one page, in page order.
    std::vector<vt::Handle<vt::Button>> levelsButtons;
    std::vector<std::string> weaponsImgesArray;  // editor data; nothing reads it
    // Weapon pictures; the briefing panels show entry (stored weapon index - 1).
    std::vector<std::string> realWeaponsImges;
    vt::Handle<vt::Text> totalCash;
    std::vector<vt::Handle<vt::Object>> highlighter;  // the highlight marks of the buttons
    vt::Handle<vt::Object> MissionsPanel;
    vt::Handle<vt::Object> ModeDescriptionPanel;
    vt::Handle<vt::Object> ChaptersDescriptionPanel;
    std::vector<vt::Handle<vt::Object>> lockArray;  // editor data; nothing reads it
    vt::Handle<vt::Object> modeDemoText;      // placeholder until a mode is picked
    vt::Handle<vt::Object> chaptersDemoText;  // placeholder until a chapter is picked
    vt::Handle<vt::Object> loadingPanel;

    void SelectMode(int modeNo);
    void ShowModessDesPanel();
    void InitializeMode();
    void SelectChapter(int chapNo);
    void ShowChaptersDesPanel();
    // The pressed mission button: selects its mission and briefs it 1 second later.
    void SelectLevel(vt::Object* btn);
    // A mission by number, when it is at most one beyond the highest unlocked.
    void SelectLevel(int lvlNo);
    void ShowMissionsPanel();
    void CloseMissionsPanel();
    void InitializeMission();
    void Next();
    void Previous();
    void BacktoChapterSelection();
    void BacktoModeSelectionfromChapter();
    void BacktoModeSelectionfromStory();
    void BacktoMainMenu();
    void ShowStore();
    void StoyLoad();
    void UpdateCashStatus();

    // The start-up (page numbering, first-run seeding, locks) runs when the mission flow
    // first opens, the first time this object is active: before any of the operations
    // above can reach it, also from a control pressed in that same frame.
    void on_create() override;
    void on_frame() override;

private:
    // Renames the page's buttons and their labels to the next numbers after startingLevel.
    void NumberPage();
    void CheckLockStatus();
    void HideHighlights();
    // The mission number in a button's name, or nothing after an error line.
    std::optional<int> MissionNumber(const vt::Object& button);
    vt::Routine ModeInitializeCoro();
    vt::Routine MissionInitializeCoro();
    // Nothing calls these two.
    void SetHighlighter();
    void InitializeMenu();

    vt::Handle<vt::Object> currentPanel;  // nothing records one
    vt::Handle<vt::Object> matchMakingPanel;  // nothing assigns one
    static vt::Handle<LevelSelectionListener> instance_;
};
