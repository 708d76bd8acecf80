// Console commands of the phone's screen and life cycle: background / foreground,
// low-memory and lose-context.
#include "app/console.h"
#include "app/life_cycle.h"

namespace vt::app {

void add_screen_commands(Console& con) {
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
