// Console commands that only need the engine kernel.
#include <cmath>

#include "app/console.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt::app {

namespace {

bool parse_number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

void run_real_seconds(Console& c, double seconds) {
    double target = c.world().time().real_time + seconds;
    while (c.world().time().real_time + 1e-9 < target) c.world().frame();
}

// A failed scene change names the content reader's refusal when there was one.
std::string with_reason(const std::string& error, const std::string& reason) {
    return reason.empty() ? error : error + ": " + reason;
}

// The text of a label object: the first component with a "text" field.
bool label_text(Object* o, std::string& out) {
    for (auto& comp : o->components()) {
        if (!comp->type_info() || comp->destroyed()) continue;
        if (const FieldInfo* f = comp->type_info()->field("text")) {
            out = f->format(*comp);
            return true;
        }
    }
    return false;
}

}  // namespace

void add_kernel_commands(Console& con) {
    con.add("boot", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "boot")) return;
        std::size_t mark = Log::get().lines().size();
        std::string err;
        if (!c.host().boot(err)) c.fail(with_reason(err, c.content_error_since(mark)));
    });
    con.add("load", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "load NAME")) return;
        long before = c.world().scene_loads();
        std::size_t mark = Log::get().lines().size();
        c.world().load_scene(a[0].text);
        c.world().frame();
        if (c.world().scene_loads() == before)
            c.fail(with_reason("scene " + a[0].text + " was not loaded", c.content_error_since(mark)));
    });
    con.add("frames", [](Console& c, const std::vector<Arg>& a) {
        double n;
        if (!c.expect_args(a, 1, 1, "frames N")) return;
        if (!parse_number(a[0].text, n) || n < 0 || n != std::floor(n)) return c.fail("frames takes a whole number");
        c.world().run_frames(static_cast<int>(n));
    });
    con.add("wait", [](Console& c, const std::vector<Arg>& a) {
        double s;
        if (!c.expect_args(a, 1, 1, "wait S")) return;
        if (!parse_number(a[0].text, s) || s < 0) return c.fail("wait takes seconds");
        run_real_seconds(c, s);
    });
    con.add("until-scene", [](Console& c, const std::vector<Arg>& a) {
        double s = 30;
        if (!c.expect_args(a, 1, 2, "until-scene NAME [S]")) return;
        if (a.size() == 2 && (!parse_number(a[1].text, s) || s < 0)) return c.fail("until-scene takes seconds");
        std::size_t mark = Log::get().lines().size();
        std::string err;
        if (!c.host().run_until_scene(a[0].text, s, err)) c.fail(with_reason(err, c.content_error_since(mark)));
    });
    con.add("scene", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "scene")) c.print(c.world().active_scene());
    });
    con.add("call", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 2, "call CLASS.OP [ARG]")) return;
        std::size_t dot = a[0].text.find('.');
        if (dot == std::string::npos) return c.fail("call takes CLASS.OP");
        std::string cls = a[0].text.substr(0, dot), op = a[0].text.substr(dot + 1);
        const TypeInfo* t = TypeRegistry::get().find(cls);
        if (!t) return c.fail("unknown class " + cls);
        const OpInfo* info = t->op(op);
        if (!info) return c.fail(cls + " has no operation " + op);
        OpArg arg;
        if (a.size() == 2 && !Console::parse_value(a[1], arg)) return c.fail("bad argument " + a[1].text);
        if (!coerce_arg(info->arg, arg)) return c.fail(cls + "." + op + " takes " + arg_kind_name(info->arg));
        Component* comp = c.find_component(cls, true);
        if (!comp) return c.fail("no live, enabled " + cls);
        OpResult r = call_op(*comp, op, arg);
        if (r.routine.valid()) {
            comp->start_routine(std::move(r.routine));
            return;
        }
        std::string out = Console::format_result(r);
        if (!std::holds_alternative<std::monostate>(r.value)) c.print(out);
    });
    con.add("field", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "field CLASS.FIELD")) return;
        std::size_t dot = a[0].text.find('.');
        if (dot == std::string::npos) return c.fail("field takes CLASS.FIELD");
        std::string cls = a[0].text.substr(0, dot), fname = a[0].text.substr(dot + 1);
        const TypeInfo* t = TypeRegistry::get().find(cls);
        if (!t) return c.fail("unknown class " + cls);
        const FieldInfo* f = t->field(fname);
        if (!f) return c.fail(cls + " has no field " + fname);
        Component* comp = c.find_component(cls, false);
        if (!comp) return c.fail("no live " + cls);
        c.print(f->format(*comp));
    });
    con.add("active", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "active CLASS.FIELD|PATH")) return;
        std::string err;
        Object* o = c.resolve_target(a[0].text, err);
        if (!o) return c.fail(err);
        c.print(o->active_in_hierarchy() ? "true" : "false");
    });
    con.add("text", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "text CLASS.FIELD|PATH")) return;
        std::string err;
        Object* o = c.resolve_target(a[0].text, err);
        if (!o) return c.fail(err);
        std::string text;
        if (!label_text(o, text)) return c.fail(o->path() + " has no text label");
        c.print(text);
    });
    con.add("static", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "static NAME")) return;
        const auto* f = StaticRegistry::get().find(a[0].text);
        if (!f) return c.fail("unknown game-wide value " + a[0].text);
        c.print((*f)());
    });
    con.add("timescale", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "timescale")) c.print(format_float(c.world().time_scale()));
    });
    con.add("log-has", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "log-has TEXT")) return;
        c.print(Log::get().contains(a[0].text) ? "true" : "false");
    });
    con.add("echo", [](Console& c, const std::vector<Arg>& a) {
        std::string s;
        for (std::size_t i = 0; i < a.size(); ++i) s += (i ? " " : "") + a[i].text;
        c.print(s);
    });
    con.add("screenshot", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "screenshot FILE.png")) return;
        auto& h = screenshot_handler();
        if (!h) return c.fail("no window to take a screenshot of");
        h(a[0].text);
    });
    con.add("quit", [](Console& c, const std::vector<Arg>&) { c.request_quit(); });
}

}  // namespace vt::app
