#include "app/options.h"

#include <charconv>
#include <cstring>

namespace vt::app {

namespace {
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* usage() {
    return "usage: vantorr [--headless] [--autoplay] [--script FILE] [--store PATH|:memory:] [--seed N]\n"
           "               [--fps N] [--api-level N] [--no-bridge] [--memory-mb N] [--model NAME]\n"
           "               [--offline] [--content DIR] [--touch]\n";
}

bool parse_options(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--no-bridge") o.no_bridge = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--store") { if (!value(o.store)) return false; }
        else if (a == "--content") { if (!value(o.content)) return false; }
        else if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--model") { if (!value(o.model)) return false; }
        else if (a == "--seed") {
            std::uint64_t s;
            if (!value(v) || !number(v, s)) return error = error.empty() ? "--seed takes a number" : error, false;
            o.seed = s;
        } else if (a == "--fps") {
            int f;
            if (!value(v) || !number(v, f) || f <= 0 || f > 1000) return error = error.empty() ? "--fps takes 1 to 1000" : error, false;
            o.fps = f;
        } else if (a == "--api-level") {
            int n;
            if (!value(v) || !number(v, n)) return error = error.empty() ? "--api-level takes a number" : error, false;
            o.api_level = n;
        } else if (a == "--memory-mb") {
            int n;
            if (!value(v) || !number(v, n) || n < 0) return error = error.empty() ? "--memory-mb takes a number" : error, false;
            o.memory_mb = n;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace vt::app
