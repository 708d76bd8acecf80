// The menus and panels as laid out on a screen: no two controls overlap, every control
// of a panel lies inside it, the chosen settings and store tab show as chosen, and the
// level's panels have no crowded or empty parts.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Measures menus and level panels in a running headless game and checks the rectangles and colours
// of their controls. The helper after executes a route line by line on a fresh host, then hands
// the world and everything printed to a check. The overlap test parses the printed control list
// into Laid entries, while rect_of computes a single object's rectangle from the world; both must
// use the same screen units to be compared. The remaining tests read the world directly once the
// route has opened the right screen.
struct Laid {
    std::string path;
    GuiRect r;
};

// The comparisons are strict, so controls that only share an edge do not overlap: with one from 0
// to 100 and the next starting at 100, 100 < 100 is false.
bool overlap(const GuiRect& a, const GuiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Half a unit of slack on each side absorbs rounding: in a panel starting at 100, a control at
// 99.6 is inside and one at 99.4 is not.
bool inside(const GuiRect& in, const GuiRect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f && in.y + in.h <= out.y + out.h + 0.5f;
}

// A fresh run played up to `route`; then `check` reads its world.
template <class Check>
void after(const std::string& route, Check check) {
    app::Options o = headless_options({});
    app::Host host(o, true);
    std::ostringstream out;
    // The console works on the host and the stream, so both are declared before it and outlive it.
    app::Console console(host, out);
    std::istringstream lines(route);
    // A failed assertion returns from this function, so the check never sees a half-played route.
    // The test that called it carries on with its next statement.
    for (std::string line; std::getline(lines, line);) ASSERT_TRUE(console.execute(line)) << line << ": " << out.str();
    check(host.world(), out);
}

GuiRect rect_of(World& w, const std::string& path) {
    Object* o = w.find_path(path);
    EXPECT_NE(o, nullptr) << path;
    // A missing object has already been recorded as a failure; the empty rectangle lets the caller
    // finish without following a null pointer.
    return o ? ui_rect(*o, w.gui().screen_width(), w.gui().screen_height()) : GuiRect{};
}

TEST(LayoutScenario, NoTwoControlsOverlapAndAPanelHoldsItsControls) {
    // An empty panel means that the controls are compared only with each other. The pause route
    // waits 4 because the break's overlay, as the level tests show, is gone after 3.1.
    struct Case {
        const char* what;
        std::string route;
        std::string panel;  // every listed control under it lies inside its rect
    } cases[] = {
        {"settings", "boot\npress Menu/Privacy/Card/Accept\npress Menu/Main/Settings\nframes 40\ncontrols", "Menu/Settings/Panel/SettingsPanel"},
        {"store", "boot\npress Menu/Privacy/Card/Accept\npress Menu/Main/Store\nframes 40\ncontrols", "Menu/Store/Card"},
        {"level", "load GamePlay\nwait 1\ncontrols", ""},
        {"pause panel", "load GamePlay\npress HUD/PauseButton\nwait 4\ncontrols", "Panels/PausePanel/Window"},
    };
    for (const Case& c : cases) {
        after(c.route, [&](World& w, std::ostringstream& out) {
            std::vector<Laid> touch;
            std::istringstream in(out.str());
            for (std::string line; std::getline(in, line);) {
                std::istringstream f(line);
                Laid l;
                std::string tag;
                // Fields are split at white space, so a path must not contain any. A shorter line
                // from another command leaves the tag empty and is dropped.
                f >> l.path >> l.r.x >> l.r.y >> l.r.w >> l.r.h >> tag;
                if (tag == "touch") touch.push_back(l);
            }
            // With no controls parsed, the loops below would pass without comparing anything.
            ASSERT_FALSE(touch.empty()) << c.what << ": " << out.str();
            // Searching from index 5 skips the slash of "Menu/", so the settings path gives
            // "Menu/Settings". In the pause path the first slash is at 6, which gives just
            // "Panels".
            const std::string under = c.panel.empty() ? "" : c.panel.substr(0, c.panel.find('/', 5));
            const GuiRect panel = c.panel.empty() ? GuiRect{} : rect_of(w, c.panel);
            for (std::size_t i = 0; i < touch.size(); ++i) {
                // A panel's controls are what the player deals with; the menu behind it is covered.
                if (!under.empty() && touch[i].path.rfind(under, 0) != 0) continue;
                if (!c.panel.empty()) {
                    EXPECT_TRUE(inside(touch[i].r, panel)) << c.what << ": " << touch[i].path << " hangs outside the panel";
                }
                // Starting at i + 1 compares each pair once and no control with itself.
                for (std::size_t j = i + 1; j < touch.size(); ++j) {
                    if (!under.empty() && touch[j].path.rfind(under, 0) != 0) continue;
                    EXPECT_FALSE(overlap(touch[i].r, touch[j].r)) << c.what << ": " << touch[i].path << " overlaps " << touch[j].path;
                }
            }
        });
    }
}

TEST(LayoutScenario, TheChosenGraphicsLevelAndStoreTabShowAsChosen) {
    after("set string Graphics Normal\nboot\npress Menu/Privacy/Card/Accept\npress Menu/Main/Settings\nframes 2", [](World& w, auto&) {
        const std::string at = "Menu/Settings/Panel/SettingsPanel/Graphics";
        auto colour = [&](const char* which) { return w.find_path(at + which)->get_component<Image>()->color; };
        EXPECT_NE(colour("Normal").r, colour("Low").r) << "the stored level stands out";
        // Two levels that are not chosen must look alike, so the difference above comes from the
        // choice.
        EXPECT_EQ(colour("Low").r, colour("High").r);
    });
    after("boot\npress Menu/Privacy/Card/Accept\npress Menu/Main/Store\nframes 2", [](World& w, auto&) {
        const Color shown = w.find_path("Menu/Store/Card/CashTab")->get_component<Image>()->color;
        const Color other = w.find_path("Menu/Store/Card/GunTab")->get_component<Image>()->color;
        EXPECT_GT(shown.r + shown.g + shown.b, other.r + other.g + other.b) << "the tab shown is the brighter one";
    });
}

TEST(LayoutScenario, TheLevelPanelsKeepTheirLinesApartAndHaveNoEmptyHalf) {
    after("load GamePlay\nframes 1", [](World& w, auto&) {
        const std::string c = "Panels/CompletePanel/Window/";
        // No level is won or lost here; the panels are switched on by hand so that they can be
        // measured.
        w.find_path("Panels/CompletePanel")->set_active(true);
        const GuiRect reward = rect_of(w, c + "Rewards"), next = rect_of(w, c + "Next");
        // y grows downwards, so this is the gap between the line's bottom and the button's top; on
        // a screen 720 high it must be at least 21.6.
        EXPECT_GE(next.y - (reward.y + reward.h), 0.03f * w.gui().screen_height()) << "the reward line has room above Next";
        w.find_path("Panels/FailedPanel")->set_active(true);
        const GuiRect window = rect_of(w, "Panels/FailedPanel/Window"), last = rect_of(w, "Panels/FailedPanel/Window/MainMenu");
        // In a window 500 high, less than 100 may remain below the button.
        EXPECT_LT(window.y + window.h - (last.y + last.h), 0.2f * window.h) << "no empty lower part under the last button";
    });
}

}  // namespace
}  // namespace vt::test
