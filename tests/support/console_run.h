#pragma once
// Runs a console script headless against the shipped content (or another folder)
// and returns what it printed, for scenario tests.
#include <sstream>
#include <string>

#include "app/console.h"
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

inline ConsoleResult run_console(const std::string& script, app::Options options = {}) {
    Log::get().set_echo(false);
    Log::get().clear();
    options.headless = true;
    if (options.store.empty()) options.store = ":memory:";
    if (!options.seed) options.seed = 1;
    std::istringstream in(script);
    std::ostringstream out;
    ConsoleResult r;
    r.status = app::run_headless(options, in, out);
    r.out = out.str();
    return r;
}

}  // namespace vt::test
