#include "app/console.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt::app {

Console::Console(Host& host, std::ostream& out) : host_(host), out_(out) {
    add_kernel_commands(*this);
    add_service_commands(*this);
}

namespace {
// Every answer is one line: a label or a message that holds line breaks prints them as \n.
std::string one_line(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        if (ch == '\n') out += "\\n";
        else if (ch != '\r') out += ch;
    }
    return out;
}
}  // namespace

void Console::print(const std::string& line) { out_ << one_line(line) << '\n'; }

void Console::fail(const std::string& message) {
    out_ << "error: " << one_line(message) << '\n';
    failed_ = true;
}

bool Console::expect_args(const std::vector<Arg>& a, std::size_t min, std::size_t max, const char* usage) {
    if (a.size() >= min && a.size() <= max) return true;
    fail(std::string("usage: ") + usage);
    return false;
}

std::vector<Arg> Console::split(const std::string& line, std::string& error) {
    std::vector<Arg> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        Arg a;
        if (line[i] == '"') {
            a.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    a.text += line[i++];
                } else if (ch == '"') {
                    closed = true;
                    break;
                } else {
                    a.text += ch;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return {};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') a.text += line[i++];
        }
        out.push_back(std::move(a));
    }
    return out;
}

bool Console::parse_value(const Arg& a, OpArg& out) {
    if (a.quoted) {
        out = a.text;
        return true;
    }
    if (a.text == "true" || a.text == "false") {
        out = a.text == "true";
        return true;
    }
    const std::string& t = a.text;
    if (t.empty()) return false;
    char* end = nullptr;
    if (t.find('.') != std::string::npos) {
        float f = std::strtof(t.c_str(), &end);
        if (end && *end == '\0') {
            out = f;
            return true;
        }
        return false;
    }
    long v = std::strtol(t.c_str(), &end, 10);
    if (end && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX) {
        out = static_cast<int>(v);
        return true;
    }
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
    return std::visit(V{}, r.value);
}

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

Object* Console::resolve_target(const std::string& target, std::string& error) {
    std::size_t dot = target.find('.');
    if (dot != std::string::npos && target.find('/') == std::string::npos) {
        std::string cls = target.substr(0, dot), fname = target.substr(dot + 1);
        if (const TypeInfo* t = TypeRegistry::get().find(cls)) {
            const FieldInfo* f = t->field(fname);
            if (!f) {
                error = cls + " has no field " + fname;
                return nullptr;
            }
            Component* c = find_component(cls, false);
            if (!c) {
                error = "no live " + cls;
                return nullptr;
            }
            Object* o = f->target ? f->target(*c) : nullptr;
            if (!o) error = cls + "." + fname + " is not set";
            return o;
        }
    }
    Object* o = world().find_path(target);
    if (!o) error = "no object at " + target;
    return o;
}

bool Console::execute(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;
    std::string error;
    auto args = split(line, error);
    if (!error.empty()) {
        fail(error);
        out_.flush();
        return false;
    }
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

int Console::run(std::istream& in) {
    std::string line;
    // The game's own quit (the exit panel's Yes) ends the run as it closes the window.
    while (!quit_ && !host_.quit_requested() && std::getline(in, line)) execute(line);
    out_.flush();
    return failed_ ? 1 : 0;
}

namespace {
std::string autoplay_script(const Host& h) {
    std::string dir = h.options().content.empty() ? default_content_dir() : h.options().content;
    return dir + "/scripts/autoplay.txt";
}
}  // namespace

int run_headless(const Options& given, std::istream& in, std::ostream& out) {
    Options options = given;
    if (options.autoplay) {
        // The demo plays a fresh profile of its own unless a store is named, so that it
        // never spends the player's coins and tells the same story on every run; its
        // transcript is the output, the log stays in memory for log-has.
        if (options.store.empty()) options.store = ":memory:";
        Log::get().set_echo(false);
    }
    Host host(options, true);
    Console console(host, out);
    if (options.autoplay || !options.script.empty()) {
        std::string path = options.autoplay ? autoplay_script(host) : options.script;
        std::ifstream f(path);
        if (!f) {
            out << "error: cannot read " << path << '\n';
            return 1;
        }
        return console.run(f);
    }
    return console.run(in);
}

}  // namespace vt::app
