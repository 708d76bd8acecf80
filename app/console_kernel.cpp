// Console commands that only need the engine kernel.
#include <algorithm>

#include "app/console.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt::app {

namespace {

// Runs frames until `seconds` more of real time have passed.
void run_real_seconds(Console& c, double seconds) {
    // The target is a point on the engine's own clock, so the wait lasts as many frames as that
    // clock needs. At real_time 2.0 a wait of 0.5 runs until 2.5; the 1e-9 in the loop avoids one
    // extra frame when the sum falls just short through rounding. A wait of 0 runs no frame.
    double target = c.world().time().real_time + seconds;
    while (c.world().time().real_time + 1e-9 < target) c.world().frame();
}

// The overload of `op` that `arg` selects (an int may go to a float form).
bool resolve_op(const TypeInfo& t, const std::string& op, OpArg& arg, std::string& error) {
    if (t.op_for(op, arg)) return true;
    // An empty list of accepted forms means the class has no operation of that name; otherwise the
    // name is right and the argument is wrong, and the message says which forms fit.
    std::string takes = t.op_takes(op);
    error = takes.empty() ? t.name + " has no operation " + op : t.name + "." + op + " takes " + takes;
    return false;
}

// The class of `command`'s [PATH:]CLASS.MEMBER argument (`member` is OP or FIELD);
// nullptr with the failure printed.
const TypeInfo* member_class(Console& c, const char* command, const char* member, const Arg& a, MemberRef& m) {
    // Fills `m` as well as finding the class, but does not check that the member exists: `call`
    // and `field` each do that in their own way.
    if (!parse_member(a.text, m)) {
        c.fail(std::string(command) + " takes CLASS." + member + " or PATH:CLASS." + member);
        return nullptr;
    }
    const TypeInfo* t = TypeRegistry::get().find(m.cls);
    if (!t) c.fail("unknown class " + m.cls);
    return t;
}

// ARG of `call`: @PATH names an object, anything else is a plain value.
bool call_arg(Console& c, const Arg& a, OpArg& out) {
    // Quotes switch the object form off: @Door is the object at path Door, while "@Door" in quotes
    // is a plain string of five characters.
    if (!a.quoted && !a.text.empty() && a.text[0] == '@') {
        Object* o = c.world().find_path(a.text.substr(1));
        if (!o) {
            c.fail("no object at " + a.text.substr(1));
            return false;
        }
        out = o->handle();
        return true;
    }
    if (parse_call_value(a, out)) return true;
    c.fail("bad argument " + a.text);
    return false;
}

// A failed scene change names the content reader's refusal when there was one.
std::string with_reason(const std::string& error, const std::string& reason) {
    return reason.empty() ? error : error + ": " + reason;
}

// The text of a label object: the first component with a "text" field.
bool label_text(Object* o, std::string& out) {
    // The order of the components decides when several have such a field, and destroyed ones still
    // in the list are passed over.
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
        // Taken before the boot, so that content_error_since looks only at what this boot logged
        // and does not blame an older error.
        std::size_t mark = Log::get().lines().size();
        std::string err;
        // The default of 30 s is cut to the console's limit: with a limit of 10 s the boot gets
        // 10.
        if (!c.host().boot(err, std::min(30.0, c.max_seconds())))
            c.fail(with_reason(err, c.content_error_since(mark)));
    });
    con.add("load", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "load NAME")) return;
        std::size_t mark = Log::get().lines().size();
        std::string err;
        if (!c.host().load(a[0].text, err)) c.fail(with_reason(err, c.content_error_since(mark)));
    });
    con.add("frames", [](Console& c, const std::vector<Arg>& a) {
        // Left unset on purpose of the chain below: run_frames is reached only after
        // frame_count_arg has returned true and written it.
        int n;
        if (c.expect_args(a, 1, 1, "frames N") && c.frame_count_arg(a[0], n)) c.world().run_frames(n);
    });
    con.add("wait", [](Console& c, const std::vector<Arg>& a) {
        double s;
        if (c.expect_args(a, 1, 1, "wait S") && c.seconds_arg(a[0], s)) run_real_seconds(c, s);
    });
    con.add("until-scene", [](Console& c, const std::vector<Arg>& a) {
        // The default holds unless a second argument is given, which seconds_arg then writes over
        // it or refuses with its own message.
        double s = std::min(30.0, c.max_seconds());
        if (!c.expect_args(a, 1, 2, "until-scene NAME [S]")) return;
        if (a.size() == 2 && !c.seconds_arg(a[1], s)) return;
        std::size_t mark = Log::get().lines().size();
        std::string err;
        if (!c.host().run_until_scene(a[0].text, s, err)) c.fail(with_reason(err, c.content_error_since(mark)));
    });
    con.add("scene", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "scene")) c.print(c.world().active_scene());
    });
    con.add("call", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 2, "call [PATH:]CLASS.OP [ARG]")) return;
        MemberRef m;
        const TypeInfo* t = member_class(c, "call", "OP", a[0], m);
        if (!t) return;
        // Without an ARG this stays default-constructed, and resolve_op looks for an overload that
        // accepts it.
        OpArg arg;
        if (a.size() == 2 && !call_arg(c, a[1], arg)) return;
        std::string err;
        // The operation and its argument are settled against the class before a component is
        // sought, so a wrong name or type is reported even when the scene holds no such component.
        if (!resolve_op(*t, m.name, arg, err)) return c.fail(err);
        // Asks for an enabled component, but that counts only for an address without a path; a
        // component named by its path is called even when disabled.
        Component* comp = c.resolve_component(m, true, err);
        if (!comp) return c.fail(err);
        OpResult r = call_op(*comp, m.name, arg);
        // An operation that hands back a routine is started on its component, and the command ends
        // there without waiting for it or printing a value.
        if (r.routine.valid()) {
            comp->start_routine(std::move(r.routine));
            return;
        }
        // An operation without a result prints no line at all, so a program driving the console
        // must not wait for one.
        if (!std::holds_alternative<std::monostate>(r.value)) c.print(Console::format_result(r));
    });
    con.add("field", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "field [PATH:]CLASS.FIELD")) return;
        MemberRef m;
        const TypeInfo* t = member_class(c, "field", "FIELD", a[0], m);
        if (!t) return;
        // Looked up in the class as written in the address, unlike in resolve_target, which asks
        // the type of the component it found.
        const FieldInfo* f = t->field(m.name);
        if (!f) return c.fail(m.cls + " has no field " + m.name);
        std::string err;
        // Disabled components can be read too, since only `call` asks for an enabled one.
        Component* comp = c.resolve_component(m, false, err);
        if (!comp) return c.fail(err);
        c.print(f->format(*comp));
    });
    con.add("pos", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "pos PATH")) return;
        Object* o = c.world().find_path(a[0].text);
        if (!o) return c.fail("no object at " + a[0].text);
        c.print(FieldTraits<Vec3>::format(o->transform().position()));
    });
    con.add("active", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "active CLASS.FIELD|PATH")) return;
        std::string err;
        // The argument may be a reference field or a path; resolve_target tells them apart and
        // explains a miss in `err`.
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
        // The registry holds functions that produce the text, so the value is the one at the
        // moment of the command.
        c.print((*f)());
    });
    con.add("timescale", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "timescale")) c.print(format_float(c.world().time_scale()));
    });
    con.add("log-has", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "log-has TEXT")) return;
        // A text that is not found prints false and is no failure, so it leaves the exit status
        // alone.
        c.print(Log::get().contains(a[0].text) ? "true" : "false");
    });
    con.add("echo", [](Console& c, const std::vector<Arg>& a) {
        std::string s;
        // The arguments are joined again with single spaces, so quotes vanish and runs of blanks
        // outside them shrink: echo a   "b c" prints a b c.
        for (std::size_t i = 0; i < a.size(); ++i) s += (i ? " " : "") + a[i].text;
        c.print(s);
    });
    con.add("screenshot", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "screenshot FILE.png")) return;
        auto& h = screenshot_handler();
        // The handler is empty unless a window shows the run, and calling an empty std::function
        // would throw.
        if (!h) return c.fail("no window to take a screenshot of");
        if (!h(a[0].text)) c.fail("cannot write the screenshot " + a[0].text);
    });
    // Only raises a flag: run sees it before it reads the next line, so the current command
    // finishes normally.
    con.add("quit", [](Console& c, const std::vector<Arg>&) { c.request_quit(); });
}

}  // namespace vt::app
