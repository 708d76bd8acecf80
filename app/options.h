#pragma once
// Command-line options of build/bin/vantorr.
#include <cstdint>
#include <optional>
#include <string>

namespace vt::app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool touch = false;
    std::string store;                 // empty: the per-user data folder; ":memory:"
    std::optional<std::uint64_t> seed; // empty: from the clock
    int fps = 60;
    int api_level = 33;
    bool no_bridge = false;
    std::optional<int> memory_mb;
    std::string model = "Desktop";
    bool offline = false;
    std::string content;  // empty: the built-in folder
    std::string script;
};

// False with `error` set on an unknown option or a bad value.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);
const char* usage();

}  // namespace vt::app
