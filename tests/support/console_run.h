#pragma once
// Runs a console script headless against the shipped content (or another folder)
// and returns what it printed, for scenario tests.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "tests/support/content.h"
#include "platform/engine/log.h"

namespace vt::test {

struct ConsoleResult {
    std::string out;
    int status = 0;
    // The printed lines, without the final newline.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// A fresh headless run's options: a store of its own, a fixed seed, a quiet log.
inline app::Options headless_options(app::Options options) {
    Log::get().set_echo(false);
    Log::get().clear();
    options.headless = true;
    if (options.store.empty()) options.store = ":memory:";
    if (!options.seed) options.seed = 1;
    if (options.content.empty()) options.content = shipped_content();
    return options;
}

inline ConsoleResult run_console(const std::string& script, app::Options options = {}) {
    options = headless_options(std::move(options));
    std::istringstream in(script);
    std::ostringstream out;
    ConsoleResult r;
    r.status = app::run_headless(options, in, out);
    r.out = out.str();
    return r;
}

// One console line of a scenario and what it must print: `out` is the query's one
// line, where '*' stands for any text ("error: *" for any error line), or nothing at
// all when empty (an action). A command of several lines is a route of actions played
// in turn. `why` names what the check shows.
struct Step {
    Step(std::string c, std::optional<std::string> o = std::nullopt, std::string w = {})
        : command(std::move(c)), out(std::move(o)), why(std::move(w)) {}
    std::string command;
    std::optional<std::string> out;
    std::string why;
};

// Whether `text` matches `pattern`, whose '*' stands for any run of characters.
inline bool glob_match(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Plays the steps one at a time on a fresh headless run and names every step whose
// output differs, with its line number, command and purpose.
inline ::testing::AssertionResult plays(const std::vector<Step>& steps, app::Options options = {}) {
    options = headless_options(std::move(options));
    app::Host host(options, true);
    std::ostringstream out;
    app::Console console(host, out);
    std::string faults;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        std::string cmd = s.command;
        while (!cmd.empty() && cmd.back() == '\n') cmd.pop_back();
        for (char& ch : cmd) ch = ch == '\n' ? ';' : ch;
        std::string where = "step " + std::to_string(i + 1) + " `" + cmd + "`" + (s.why.empty() ? "" : " (" + s.why + ")");
        if (console.quit() || host.quit_requested()) {
            faults += where + ": the run had already ended\n";
            break;
        }
        std::size_t mark = out.str().size();
        std::istringstream lines(s.command);
        for (std::string line; std::getline(lines, line) && !console.quit() && !host.quit_requested();)
            console.execute(line);
        std::string got = out.str().substr(mark);
        std::string want = s.out ? *s.out + "\n" : "";
        bool one_line = !got.empty() && got.find('\n') == got.size() - 1;
        auto shown = [](const std::string& t) {
            return t.empty() ? std::string("nothing") : "\"" + t.substr(0, t.size() - (t.back() == '\n')) + "\"";
        };
        bool matches = s.out ? one_line && glob_match(*s.out, got.substr(0, got.size() - 1)) : got.empty();
        if (!matches) faults += where + ": printed " + shown(got) + ", expected " + shown(want) + "\n";
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}

}  // namespace vt::test
