// Every menu and panel on three phone screens: a long phone with cut-outs left and right,
// a small 16:9 one and a 4:3 tablet. A finger must hit what it aims at (every control at
// least 9 mm on its short side, fire 15 mm, none overlapping another, none under a
// cut-out), and every text must read (no word wider than its box, no lines spilling out of
// it, no capitals shrunk under a readable height).
#include <gtest/gtest.h>

#include <imgui.h>

#include <sstream>

#include "platform/engine/object.h"
#include "platform/front/ui_painter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/scenario/routes.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

// Drives the game to each panel on each screen size and measures what is there, once for the touch
// controls and once for the texts. on() sets the process-wide display, starts a new headless game,
// plays the route line by line and hands the result to a check. One check parses the console's
// list of controls, the other sets the drawn texts with the front end's own fonts. Sizes and
// cut-outs are in pixels and the limits in millimetres, so each screen carries the dpi that links
// them.
struct Screen {
    const char* name;
    float w, h, dpi, left, right;
};
const Screen kScreens[] = {
    {"2400x1080 at 400 dpi, 90 px cut-outs", 2400, 1080, 400, 90, 90},
    {"1280x720 at 270 dpi", 1280, 720, 270, 0, 0},
    {"2048x1536 at 264 dpi", 2048, 1536, 264, 0, 0},
};

constexpr float kTargetMm = 9, kFireMm = 15, kCapMm = 1.5f;

// Each longer route is built by appending to a shorter one, so changing an early step changes
// every panel reached through it. A route must end with a newline, or its last command would run
// into the first one appended.
const std::string kAccept = "boot\npress Menu/Privacy/Card/Accept\nframes 40\n";
const std::string kGuns = kAccept + "press Menu/Main/Play\nwait 2.6\nuntil-active Menu/GunSelection/Play 20\nframes 40\n";
const std::string kMaps = kGuns + "press Menu/GunSelection/Play\nframes 40\n";
const std::string kModes = kMaps + "press Menu/LevelChoice/StoryMissions\nframes 40\n";
const std::string kChapters = kModes + "press Menu/LevelChoice/Missions/Modes/Mode1\npress Menu/LevelChoice/Missions/Modes/Start\nframes 40\n";
const std::string kStory = "Menu/LevelChoice/Missions/Chapters/ChapterDescription/Story/";
// Auto-fire is stored as off before the level loads, so that the level starts with that setting.
// This route does not pass through the menu.
const std::string kLevel = "set string AutoFire False\nload GamePlay\nwait 2\ntouch down 1 0.5 0.5\ntouch up 1\n";

struct Panel {
    const char* what;
    std::string route;
};
// Every entry starts from a new game, so their order does not matter. Nineteen panels on three
// screens make 57 games for each of the two tests.
const Panel kPanels[] = {
    {"privacy notice", "boot\nframes 40\n"},
    {"main menu", kAccept},
    {"exit dialog", kAccept + "press Menu/Main/Exit\nframes 40\n"},
    {"store, coins", kAccept + "press Menu/Main/Store\nframes 40\n"},
    {"store, guns", kAccept + "press Menu/Main/Store\npress Menu/Store/Card/GunTab\nframes 40\n"},
    {"settings", kAccept + "press Menu/Main/Settings\nframes 40\n"},
    {"gun selection", kGuns},
    {"maps", kMaps},
    {"map levels", kMaps + "press Menu/LevelChoice/Maps/Map0\nframes 40\n"},
    {"game modes", kModes},
    {"mode briefing", kModes + "press Menu/LevelChoice/Missions/Modes/Mode2\nframes 40\n"},
    {"armoury store", kModes + "press Menu/LevelChoice/Missions/Modes/Store\nframes 40\n"},
    {"chapters", kChapters},
    {"chapter briefing", kChapters + "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter2\nframes 40\n"},
    {"mission briefing", kChapters + "press Menu/LevelChoice/Missions/Chapters/ChapterList/Chapter2\nframes 2\npress " + kStory +
                             "1\nwait 1.5\n"},
    {"level", kLevel},
    {"pause panel", kLevel + "press HUD/PauseButton\nwait 4\n"},
    {"complete panel", kLevel + "call GameController.CompleteLevel\nwait 6\n"},
    {"failed panel", kLevel + "hurt-player 1000\nwait 5\n"},
};

// The process-wide screen, put back when a case ends.
struct OnScreen {
    // The old display is copied before the body overwrites it.
    explicit OnScreen(const Screen& s) : saved(ui_display()) {
        ui_display() = {s.dpi, s.left, 0, s.right, 0};
    }
    // Also runs when a failed step returns early from on(), so one broken route cannot leave its
    // screen to the next case.
    ~OnScreen() { ui_display() = saved; }
    UiDisplay saved;
};

// A fresh run on screen `s` played along `route`; `check` reads its world and output.
template <class Check>
void on(const Screen& s, const std::string& route, Check check) {
    // Must come before the host, so that the game is built with this display already in place, and
    // it is destroyed after the host for the same reason.
    OnScreen screen(s);
    app::Options o = headless_options({});
    app::Host host(o, true);
    // The window size is set before the first command, so even boot sees the right screen.
    host.world().null_gui().width = s.w;
    host.world().null_gui().height = s.h;
    std::ostringstream out;
    app::Console console(host, out);
    std::istringstream lines(route);
    // A failed command returns from on() without calling the check, since measuring the wrong
    // panel would only mislead. The loops in the test still go on to the next case.
    for (std::string line; std::getline(lines, line);) ASSERT_TRUE(console.execute(line)) << line << ": " << out.str();
    check(host.world(), console, out);
}

struct Listed {
    std::string path;
    GuiRect r;
    bool touch = false;
};
// Clears the stream first because it still holds whatever the route printed. EXPECT is used since
// ASSERT cannot return from a function with a result.
std::vector<Listed> controls_of(app::Console& console, std::ostringstream& out) {
    out.str("");
    EXPECT_TRUE(console.execute("controls"));
    std::vector<Listed> v;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        Listed l;
        std::string tag;
        // Fields are split at spaces, as in "Touch/Fire 2000 700 240 240 touch". A line without a
        // tag leaves it empty, and the control then counts as not taking touches.
        f >> l.path >> l.r.x >> l.r.y >> l.r.w >> l.r.h >> tag;
        l.touch = tag == "touch";
        v.push_back(l);
    }
    return v;
}

// The comparisons are strict, so controls that merely share an edge do not overlap: one from 0 to
// 100 and one starting at 100 are apart.
bool overlap(const GuiRect& a, const GuiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(PhoneScreens, EveryControlIsBigEnoughApartAndClearOfTheCutOuts) {
    for (const Screen& s : kScreens) {
        for (const Panel& p : kPanels) {
            on(s, p.route, [&](World&, app::Console& console, std::ostringstream& out) {
            const std::string where = std::string(p.what) + " on " + s.name + ": ";
            // With 90 px cut off at both ends, a width of 2400 leaves x from 90 to 2310.
            const GuiRect safe = ui_display().safe_rect(s.w, s.h);
            std::vector<Listed> touch;
            for (const Listed& l : controls_of(console, out))
                if (l.touch) touch.push_back(l);
            // With an empty list the loops below would check nothing and the case would pass.
            ASSERT_FALSE(touch.empty()) << where << "nothing takes touches";
            for (std::size_t i = 0; i < touch.size(); ++i) {
                const Listed& c = touch[i];
                const float need = c.path == "Touch/Fire" ? kFireMm : kTargetMm;
                // Rects are printed to whole pixels.
                EXPECT_GE(ui_display().mm(std::min(c.r.w, c.r.h) + 0.5f), need) << where << c.path << " " << c.r.w << "x" << c.r.h;
                // Half a pixel of slack on each side covers the rounding of the printed numbers.
                EXPECT_TRUE(c.r.x >= safe.x - 0.5f && c.r.x + c.r.w <= safe.x + safe.w + 0.5f && c.r.y >= safe.y - 0.5f &&
                            c.r.y + c.r.h <= safe.y + safe.h + 0.5f)
                    << where << c.path << " runs off the safe area";
                // Starting at i + 1 compares each pair once and never a control with itself.
                for (std::size_t j = i + 1; j < touch.size(); ++j)
                    EXPECT_FALSE(overlap(c.r, touch[j].r)) << where << c.path << " overlaps " << touch[j].path;
            }
            });
        }
    }
}

TEST(PhoneScreens, EveryTextFitsItsBoxAndReads) {
    // One context serves all the cases, because the font atlas and the text measuring need a
    // current one.
    ImGuiContext* imgui = ImGui::CreateContext();
    for (const Screen& s : kScreens) {
        for (const Panel& p : kPanels) {
            on(s, p.route, [&](World& w, app::Console&, std::ostringstream&) {
                front::ImGuiPass pass;
                // The atlas belongs to the shared context, so the fonts of the case before are
                // dropped before this pass loads its own.
                ImGui::GetIO().Fonts->Clear();
                pass.load_fonts(&w.assets());
                ImGui::GetIO().Fonts->Build();
                const std::string where = std::string(p.what) + " on " + s.name + ": ";
                for (const UiDrawItem& item : EventSystem::of(w).draw_list()) {
                    if (item.kind != UiDrawItem::Kind::Text) continue;
                    // The cast is valid only because items of other kinds were skipped just above.
                    const auto& t = static_cast<const Text&>(*item.component);
                    if (t.text.find_first_not_of(" \n") == std::string::npos) continue;
                    const GuiRect& r = item.rect;
                    // Sets the text at this screen's scale within the width of its box, so the
                    // height compared below includes wrapped lines.
                    const front::TextSetting set = pass.setting(t, ui_scale(t.object(), s.w, s.h), r.w);
                    const std::string what = where + t.object().path() + " \"" + t.text.substr(0, 40) + "\" ";
                    EXPECT_LE(set.extent.x, r.w + 1) << what << "is wider than its box";
                    EXPECT_LE(set.extent.y, r.h + 1) << what << "runs out of its box: " << set.extent.y << " > " << r.h;
                    EXPECT_GE(ui_display().mm(set.cap_height), kCapMm) << what << "capitals are " << ui_display().mm(set.cap_height) << " mm";
                }
            });
        }
    }
    ImGui::DestroyContext(imgui);
}

}  // namespace
}  // namespace vt::test
