#pragma once
// Command-line options of build/bin/vantorr.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace vt::app {

struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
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
    // Window options; a headless run accepts and ignores them.
    std::optional<std::pair<int, int>> size;    // --size WxH, pixels
    std::optional<float> dpi;                   // --dpi N
    std::optional<std::array<int, 4>> safe_area;  // --safe-area L,T,R,B, pixels
    bool touch = false;
    bool gles = false;
};

// False with `error` set on an unknown option or a bad value.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);
// Every option, a line each.
const char* usage();

// Empty when the files the options name may be used; otherwise why not. Checked before
// anything is opened, so a refused run touches nothing.
std::string check_option_paths(const Options& options);

// The whole program: options, refusals (usage errors exit 2, a store in use by another
// copy of the game exits 3), then the window or the headless console.
int run_main(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vt::app
