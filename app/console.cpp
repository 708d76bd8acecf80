/*
 * Turns lines of text into actions on a running game. A line from the autoplay asset, a script
 * file or the given stream is split into arguments, its first word picks a handler from the
 * command map, and the handler answers through print or fail. Failure travels as a flag and not as
 * a return value: fail raises it, execute isolates it for one line, and run turns the sum into the
 * exit status. The resolve helpers turn typed addresses into live components and objects and leave
 * a miss in an error string, which the caller must hand to fail.
 */
#include "app/console.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt::app {

Console::Console(Host& host, std::ostream& out) : host_(host), out_(out) {
    add_kernel_commands(*this);
    add_service_commands(*this);
    add_wait_commands(*this);
    add_screen_commands(*this);
}

namespace {
// Every answer is one line: a label or a message that holds line breaks prints them as \n.
std::string one_line(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // The two characters backslash and n stand for the break, while a carriage return is
        // dropped, so a CR LF pair also ends up as one \n.
        if (ch == '\n') out += "\\n";
        else if (ch != '\r') out += ch;
    }
    return out;
}
}  // namespace

void Console::print(const std::string& line) { out_ << one_line(line) << '\n'; }

void Console::fail(const std::string& message) {
    out_ << "error: " << one_line(message) << '\n';
    // Raising the flag does not stop the handler: it has to return by itself after calling fail.
    failed_ = true;
}

bool Console::expect_args(const std::vector<Arg>& a, std::size_t min, std::size_t max, const char* usage) {
    if (a.size() >= min && a.size() <= max) return true;
    fail(std::string("usage: ") + usage);
    return false;
}

std::string Console::format_result(const OpResult& r) {
    struct V {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return format_float(f); }
        std::string operator()(const std::string& s) const { return s; }
    };
    // std::visit needs an overload for every alternative of the value; monostate, an operation
    // without a result, gives an empty text.
    return std::visit(V{}, r.value);
}

// `mark` is the number of log lines before the operation, hence the index of the first one after
// it: with 12 lines logged before, the scan starts at lines[12]. The content directory in the text
// is what tells a content error from other errors.
std::string Console::content_error_since(std::size_t mark) const {
    const auto lines = Log::get().lines();
    const std::string& dir = host_.world().content_dir();
    for (std::size_t i = mark; i < lines.size(); ++i)
        if (lines[i].level == LogLevel::Error && lines[i].text.find(dir) != std::string::npos) return lines[i].text;
    return {};
}

Component* Console::find_component(const std::string& type, bool enabled_only) {
    for (Component* c : world().all_components()) {
        if (!c->type_info() || !c->type_info()->is_a(type)) continue;
        if (enabled_only && !c->is_active_and_enabled()) continue;
        return c;
    }
    return nullptr;
}

Component* Console::resolve_component(const MemberRef& m, bool enabled_only, std::string& error) {
    // The class is checked before any object is sought, so a misspelt name is reported as unknown
    // and not as having no live component.
    const TypeInfo* t = TypeRegistry::get().find(m.cls);
    if (!t) {
        error = "unknown class " + m.cls;
        return nullptr;
    }
    if (m.path.empty()) {
        Component* c = find_component(m.cls, enabled_only);
        if (!c) error = std::string(enabled_only ? "no live, enabled " : "no live ") + m.cls;
        return c;
    }
    Object* o = world().find_path(m.path);
    if (!o) {
        error = "no object at " + m.path;
        return nullptr;
    }
    for (auto& c : o->components())
        if (!c->destroyed() && c->type_info() && c->type_info()->is_a(m.cls)) return c.get();
    error = "no " + m.cls + " on " + m.path;
    return nullptr;
}

Object* Console::resolve_target(const std::string& target, std::string& error) {
    MemberRef m;
    // A class name before the dot (or a PATH: before it) makes a field address; anything
    // else is an object path.
    if (parse_member(target, m) && (!m.path.empty() || TypeRegistry::get().find(m.cls))) {
        Component* c = resolve_component(m, false, error);
        if (!c) return nullptr;
        // The field is looked up in the type of the component found, not in the class written in
        // the address.
        const FieldInfo* f = c->type_info()->field(m.name);
        if (!f) {
            error = m.cls + " has no field " + m.name;
            return nullptr;
        }
        // A field that has no target function ends in the same "is not set" message as a reference
        // that is null.
        Object* o = f->target ? f->target(*c) : nullptr;
        if (!o) error = m.cls + "." + m.name + " is not set";
        return o;
    }
    Object* o = world().find_path(target);
    if (!o) error = "no object at " + target;
    return o;
}

bool Console::frame_count_arg(const Arg& a, int& frames) {
    auto n = parse_int(a.text);
    if (!n || *n < 0) {
        fail("frames takes a whole number");
        return false;
    }
    // The small slack keeps a count that lands exactly on the limit from being refused by
    // rounding. With a limit of 60 s and frames of 0.5 s, 120 frames pass and 121, which make 60.5
    // s, do not.
    if (*n * host_.frame_seconds() > max_seconds_ + 1e-9) {
        fail(a.text + " frames run longer than " + format_float(max_seconds_) + " s");
        return false;
    }
    frames = *n;
    return true;
}

bool Console::seconds_arg(const Arg& a, double& seconds) {
    auto s = parse_double(a.text);
    if (!s || *s < 0) {
        fail("not a duration in seconds: " + a.text);
        return false;
    }
    seconds = *s;
    // `seconds` is already overwritten when this refuses, so a caller must not use it after a
    // false.
    if (seconds > max_seconds_) {
        fail(a.text + " s is longer than " + format_float(max_seconds_) + " s");
        return false;
    }
    return true;
}

bool Console::execute(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and comments succeed without touching failed_; a # counts only as the first
    // character that is not a blank.
    if (first == std::string::npos || line[first] == '#') return true;
    std::string error;
    auto args = split_line(line, error);
    if (!error.empty()) {
        fail(error);
        out_.flush();
        return false;
    }
    // The line holds something other than blanks here, so a split without an error gives at least
    // one argument and front() exists.
    std::string name = args.front().text;
    args.erase(args.begin());
    if (name == "ads" && !args.empty()) {
        name = "ads " + args.front().text;  // "ads shown", "ads fill", ...
        args.erase(args.begin());
    }
    auto it = commands_.find(name);
    bool before = failed_;
    failed_ = false;
    if (it == commands_.end()) fail("unknown command " + name);
    else it->second(*this, args);
    bool ok = !failed_;
    failed_ = before || failed_;
    out_.flush();
    return ok;
}

namespace {
// One line of `in` into `line`, at most kMaxLineBytes of it; the rest of a longer line is
// read and dropped, and `too_long` set. False at the end of the input.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        // Kept as an int: narrowed to char, a byte 0xFF could not be told from the end of the
        // input.
        const int ch = buf->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a line break still counts as a line; only an end with nothing
            // before it gives false.
            return any;
        }
        any = true;
        if (ch == '\n') return true;
        if (line.size() < Console::kMaxLineBytes) line += static_cast<char>(ch);
        else too_long = true;
    }
}
}  // namespace

// The quit checks stand before read_line in the condition, so after a quit no further line is
// taken from the input, where a read could block.
int Console::run(std::istream& in) {
    std::string line;
    bool too_long = false;
    // The game's own quit (the exit panel's Yes) ends the run as it closes the window.
    for (std::size_t n = 1; !quit_ && !host_.quit_requested() && read_line(in, line, too_long); ++n) {
        if (!too_long) {
            execute(line);
            continue;
        }
        // Called outside execute, so nothing resets the flag and the run ends with status 1,
        // though the lines after this one still run.
        fail("line " + std::to_string(n) + " is longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped");
        out_.flush();
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

int run_headless(const Options& given, std::istream& in, std::ostream& out) {
    Options options = given;
    if (options.autoplay) {
        // The demo's transcript is the output (on a store of its own, store_path_for);
        // the log stays in memory for log-has.
        Log::get().set_echo(false);
    }
    // Built after the echo is switched off, so what its construction logs is not echoed either.
    Host host(options, true);
    Console console(host, out);
    if (options.autoplay) {
        // The demo script is content: it comes through the same reader as the scenes.
        std::string text, error;
        if (!host.world().assets().read("scripts/autoplay.txt", text, error)) {
            out << "error: cannot read " << error << '\n';
            return 1;
        }
        std::istringstream f(text);
        return console.run(f);
    }
    // Autoplay has returned by now, so it wins when a script is given as well.
    if (!options.script.empty()) {
        std::ifstream f(options.script);
        if (!f) {
            out << "error: cannot read " << options.script << '\n';
            return 1;
        }
        return console.run(f);
    }
    return console.run(in);
}

}  // namespace vt::app
