/*
 * Builds a complete level-selection menu in memory, so that tests can drive the real components
 * without a scene file. build() creates the objects under an inactive root, fills in the
 * listener's fields and the panels' lists, then activates the root and runs one frame, so start-up
 * sees a fully wired menu. A test stores its progress keys first, calls build(), acts through the
 * listener or by pressing buttons, and reads the result back through the small query helpers.
 * Those helpers go through the same handles the listener uses, and they rely on the order in which
 * each button's children are created.
 */
#pragma once
// The level-selection flow built in code: mode selection with its description panel,
// the chapters panel with its description, a page of five mission buttons (children:
// lock icon, number label, highlight mark; each click passes the button itself), the
// mission briefing and the loading overlay.
#include <string>

#include "game/menus/chapters_description_script.h"
#include "game/menus/level_selection_listener.h"
#include "game/menus/missions_panel_script.h"
#include "game/menus/mode_description.h"
#include "tests/game/menus/menu_fixture.h"

namespace vt::test {

class LevelSelectionTest : public MenuTest {
protected:
    // Start-up reads the stored progress during this call, so a test has to set its keys
    // beforehand. Keys stored later are picked up only by operations that read them again.
    LevelSelectionListener* build() {
        // The root stays inactive until the wiring is done. If it were active, the listener could
        // start with unset fields and empty button lists.
        root = make(nullptr, "ModeMenu", false);
        root->set_tag("ModeMenu");
        listener = root->add_component<LevelSelectionListener>();
        for (int i = 1; i <= 12; ++i) listener->realWeaponsImges.push_back("weapons/w" + std::to_string(i));

        Object* modes = make(root, "ModeSelect");
        listener->modeSelectionPanel = modes->handle();
        listener->modeDemoText = make(modes, "ModeDemo")->handle();
        // The panel begins closed, so the first SelectMode has to open it, while a second one
        // meets it open and has to refresh it.
        Object* mode_desc = make(modes, "ModeDesc", false);
        mode = mode_desc->add_component<ModeDescription>();
        mode->descriptionText = Handle<Text>(label(mode_desc, "Text"));
        mode->primaryImage = Handle<Image>(make(mode_desc, "Primary")->add_component<Image>());
        mode->secondaryImage = Handle<Image>(make(mode_desc, "Secondary")->add_component<Image>());
        listener->ModeDescriptionPanel = mode_desc->handle();

        Object* chapters = make(root, "Chapters", false);
        // Tag lookups pass over inactive objects, so this tag can be found only while the chapters
        // panel is open.
        chapters->set_tag("ChaptersMenu");
        listener->ChaptersPanel = chapters->handle();
        listener->chapterSelectionSub = make(chapters, "ChapterList")->handle();
        listener->chaptersDemoText = make(chapters, "ChapterDemo")->handle();
        Object* chapter_desc = make(chapters, "ChapterDesc", false);
        chapter = chapter_desc->add_component<ChaptersDescriptionScript>();
        chapter->descriptionText = Handle<Text>(label(chapter_desc, "Text"));
        chapter->primaryImage = Handle<Image>(make(chapter_desc, "Primary")->add_component<Image>());
        chapter->secondaryImage = Handle<Image>(make(chapter_desc, "Secondary")->add_component<Image>());
        listener->ChaptersDescriptionPanel = chapter_desc->handle();

        story = make(root, "Story");
        story->set_tag("StoryMenu");
        listener->previousButton = Handle<Button>(button(story, "Prev"));
        for (int i = 0; i < 5; ++i) {
            Button* b = button(story, "B" + std::to_string(i));
            // The order of creation is fixed: the lock becomes child 0 and the number label child
            // 1, and page_locks() and label_of() fetch them by those indices. A new child has to
            // be added after them.
            make(&b->object(), "Lock");
            label(&b->object(), "Number");
            listener->highlighter.push_back(make(&b->object(), "Highlight", false)->handle());
            // The bound argument is the button's own object, which selects the form of SelectLevel
            // that reads the mission from the object's name. The names B0 to B4 are placeholders
            // that start-up replaces with 1 to 5.
            b->onClick.add_bound(root->handle(), "LevelSelectionListener", "SelectLevel", b->object().handle());
            listener->levelsButtons.push_back(Handle<Button>(b));
        }

        Object* briefing = make(root, "Briefing", false);
        missions = briefing->add_component<MissionsPanelScript>();
        // Numbering from 1 puts mission n's picture at index n - 1, so "missions/m16" is entry 15.
        // A test can tell from the name alone whether the right entry was used.
        for (int i = 1; i <= 20; ++i) missions->levelImagesArray.push_back("missions/m" + std::to_string(i));
        missions->imagePanel = Handle<Image>(make(briefing, "Picture")->add_component<Image>());
        missions->bonusCashText = Handle<Text>(label(briefing, "Bonus"));
        missions->descriptionText = Handle<Text>(label(briefing, "Text"));
        listener->MissionsPanel = briefing->handle();

        listener->loadingPanel = make(root, "Loading", false)->handle();
        listener->totalCash = Handle<Text>(label(root, "Cash"));
        // Activation comes after all the fields are set, and the frame after it completes
        // start-up, so the page is numbered and locked when build() returns.
        root->set_active(true);
        world().frame();  // start-up
        return listener;
    }

    // The button at page position i (0..4), whatever its current name.
    Button* page_button(int i) const { return listener->levelsButtons.at(static_cast<std::size_t>(i)).get(); }
    std::string page_names() const {
        std::string s;
        for (int i = 0; i < 5; ++i) s += (i ? " " : "") + page_button(i)->object().name();
        return s;
    }
    // "o" for an open mission, "x" for a locked one, per page position; checks that
    // lock icon, number label and the button's press state agree.
    std::string page_locks() const {
        std::string s;
        for (int i = 0; i < 5; ++i) {
            Button* b = page_button(i);
            const bool locked = b->object().child(0)->active_self();
            EXPECT_EQ(b->object().child(1)->active_self(), !locked) << i;
            EXPECT_EQ(b->interactable, !locked) << i;
            s += locked ? "x" : "o";
        }
        return s;
    }
    std::string label_of(int i) const { return page_button(i)->object().child(1)->get_component<Text>()->text; }
    // This looks at the whole parent chain, so a briefing under a closed menu counts as closed
    // even if its own flag is on.
    bool briefing_open() const { return listener->MissionsPanel->active_in_hierarchy(); }
    std::string briefing_text() const { return missions->descriptionText->text; }
    std::string briefing_bonus() const { return missions->bonusCashText->text; }
    bool previous_shown() const { return listener->previousButton->object().active_self(); }

    // These are null until build() runs. They don't keep their objects alive, so an operation that
    // destroys the menu leaves them dangling.
    Object* root = nullptr;
    Object* story = nullptr;
    LevelSelectionListener* listener = nullptr;
    ModeDescription* mode = nullptr;
    ChaptersDescriptionScript* chapter = nullptr;
    MissionsPanelScript* missions = nullptr;
};

}  // namespace vt::test
