// Console commands of the phone's screen and life cycle: touch, controls, background /
// foreground, low-memory and lose-context.
#include <cstdio>

#include "app/console.h"
#include "app/life_cycle.h"
#include "platform/front/desktop_front.h"
#include "platform/front/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace vt::app {

namespace {

std::string rect_line(const std::string& path, const GuiRect& r, bool touch) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d %d %d %d", static_cast<int>(r.x + 0.5f), static_cast<int>(r.y + 0.5f),
                  static_cast<int>(r.w + 0.5f), static_cast<int>(r.h + 0.5f));
    return path + buf + (touch ? " touch" : "");
}

// A HUD element: an image straight under a screen canvas that holds something (a box
// with its texts), short of a full-screen panel; a control says so itself.
bool hud_element(const UiDrawItem& item, float sw, float sh) {
    const Object& o = item.component->object();
    const Object* parent = o.parent();
    if (item.kind != UiDrawItem::Kind::Image || !parent || !parent->get_component<Canvas>() || parent->parent()) return false;
    return o.child_count() > 0 && !(item.rect.w >= sw && item.rect.h >= sh);
}

void touch(Console& c, const std::vector<Arg>& a) {
    if (a.empty() || (a[0].text != "up" && a.size() != 4) || (a[0].text == "up" && a.size() != 2))
        return c.fail("usage: touch down|move|up ID X Y (X, Y from 0 to 1; up takes no X Y)");
    auto id = parse_int(a[1].text);
    if (!id) return c.fail("touch: the finger ID is a whole number: " + a[1].text);
    World& w = c.world();
    front::TouchControls& t = front::TouchControls::of(w);
    if (a[0].text == "up") return t.up(w, *id);
    auto x = parse_float(a[2].text), y = parse_float(a[3].text);
    if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1) return c.fail("touch: X and Y run from 0 to 1 across and down the screen");
    const Vec2 at{*x * w.gui().screen_width(), *y * w.gui().screen_height()};
    if (a[0].text == "down") t.down(w, *id, at);
    else if (a[0].text == "move") t.move(w, *id, at);
    else c.fail("touch takes down, move or up");
}

void controls(Console& c, const std::vector<Arg>& a) {
    if (!c.expect_args(a, 0, 0, "controls")) return;
    World& w = c.world();
    EventSystem& events = EventSystem::of(w);
    std::vector<UiDrawItem> items;
    events.draw_list(items);
    for (const UiDrawItem& item : items) {
        const bool control = item.kind == UiDrawItem::Kind::Button || item.kind == UiDrawItem::Kind::Toggle ||
                             item.kind == UiDrawItem::Kind::Slider;
        if (!control && !hud_element(item, w.gui().screen_width(), w.gui().screen_height())) continue;
        // A button's image is drawn as the button: list the object once.
        if (!control && item.component->object().get_component<Selectable>()) continue;
        // A control under a panel shows through its dimmer but takes no touches there.
        const GuiRect& r = item.rect;
        const bool reached = control && events.control_at({r.x + r.w / 2, r.y + r.h / 2}) == item.component;
        c.print(rect_line(item.component->object().path(), r, reached));
    }
    // The stick and fire button are drawn once the run takes touches; without them a
    // window plays by mouse and keyboard and shows neither.
    if (front::level_running(w) && front::TouchControls::of(w).shown())
        for (const auto& ctl : front::TouchControls::layout(w.gui().screen_width(), w.gui().screen_height()))
            c.print(rect_line(ctl.path, ctl.rect, true));
}

}  // namespace

void add_screen_commands(Console& con) {
    con.add("touch", touch);
    con.add("controls", controls);
    con.add("background", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "background")) return;
        if (!LifeCycle::of(c.world()).enter_background(c.world())) c.fail("the store or the statistics queue could not be saved");
    });
    con.add("foreground", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "foreground")) return;
        LifeCycle::of(c.world()).enter_foreground(c.world());
    });
    con.add("low-memory", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "low-memory")) return;
        on_low_memory();
    });
    con.add("lose-context", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "lose-context")) return;
        const auto& lose = window_services().lose_context;
        if (!lose) return c.fail("lose-context needs a window: a headless run has no GL context");
        if (!lose()) c.fail("the GL context or some of its objects could not be made again (see the log)");
    });
}

}  // namespace vt::app
