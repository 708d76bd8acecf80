// Console commands that wait for the game: a script waits for what it needs instead of
// guessing how long a menu, an ad or a load takes.
#include <algorithm>

#include "app/console.h"
#include "platform/engine/object.h"

namespace vt::app {

void add_wait_commands(Console& con) {
    con.add("until-active", [](Console& c, const std::vector<Arg>& a) {
        double limit = std::min(30.0, c.max_seconds());
        if (!c.expect_args(a, 1, 2, "until-active CLASS.FIELD|PATH [S]")) return;
        if (a.size() == 2 && !c.seconds_arg(a[1], limit)) return;
        const double start = c.world().time().real_time;
        std::string err;
        for (;;) {
            // Looked up each frame: the object may be made or replaced while waiting.
            err.clear();
            Object* o = c.resolve_target(a[0].text, err);
            if (o && o->active_in_hierarchy()) return;
            if (c.world().time().real_time - start >= limit - 1e-9) break;
            c.world().frame();
        }
        c.fail(a[0].text + " not active after " + format_float(limit) + " s" + (err.empty() ? "" : " (" + err + ")"));
    });
}

}  // namespace vt::app
