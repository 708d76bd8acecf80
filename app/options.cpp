/*
 * Turns the command line into a run of the game and an exit status. The parser fills an Options
 * and stops at the first error; the path check then looks at the named files before a store lock
 * is taken. After that the run goes to a window where one can be had, and otherwise to the
 * headless console. Options is the state passed along, and run_main still changes it after
 * parsing, when no window is available.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/console.h"
#include "platform/engine/parse.h"
#include "platform/front/desktop_front.h"
#include "app/host.h"
#include "platform/store/store.h"
#include "platform/store/store_lock.h"

namespace vt::app {

namespace {
template <class T>
bool number(const std::string& s, T& out) {
    // from_chars stops at the first character it cannot use, so the end must be checked too: "60x"
    // parses as 60 but leaves p before the x and is refused. Empty text and a value too large for
    // T come back as an error in ec.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "W" SEP "H" ... with every part a whole number from `low` up.
template <std::size_t N>
bool numbers(const std::string& s, char sep, int low, std::array<int, N>& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // The last part takes the rest of the text. "1280x720" gives 0 to 4, then 5 to 8; with too
        // few separators find returns npos and the text is refused.
        std::size_t end = i + 1 == N ? s.size() : s.find(sep, start);
        if (end == std::string::npos) return false;
        auto n = parse_int(std::string_view(s).substr(start, end - start));
        if (!n || *n < low) return false;
        out[i] = *n;
        // Not past the end while parts remain, as a separator was found at end: "1280x" leaves an
        // empty last part, not a substr that throws.
        start = end + 1;
    }
    return true;
}
}  // namespace

const char* usage() {
    return "usage: vantorr [OPTION]...\n"
           "  --headless             the console on standard input, no window\n"
           "  --autoplay             play the demo script and print its transcript\n"
           "  --script FILE          read console commands from FILE (a regular file or a pipe)\n"
           "  --store PATH|:memory:  the stored-settings file (default: the per-user data folder)\n"
           "  --seed N               seed of the random source (default: from the clock)\n"
           "  --fps N                frame time 1/N seconds, N from 1 to 1000 (default 60)\n"
           "  --api-level N          the Android API level the bridge reports (default 33)\n"
           "  --no-bridge            the bridge is unavailable\n"
           "  --memory-mb N          system memory the device reports\n"
           "  --model NAME           device model text (default Desktop)\n"
           "  --offline              the internet is not reachable\n"
           "  --content DIR|PACK     the content folder, or a content pack file\n"
           "  --size WxH             window size in pixels\n"
           "  --dpi N                screen density in dots per inch\n"
           "  --safe-area L,T,R,B    insets in pixels taken from each side\n"
           "  --touch                on-screen touch controls\n"
           "  --gles                 draw through OpenGL ES 3.0\n"
           "  --help, -h             print this and exit\n"
           "The window options (--size to --gles) are accepted and ignored by a headless run.\n";
}

bool parse_options(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i onto the value, so the loop does not read it as an option; whatever follows is
        // taken, even text that starts with dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // A value that fails its check: the message names what the option takes.
        auto bad = [&](const char* takes) {
            // A missing value has already set its own message, which is kept.
            if (error.empty()) error = a + " takes " + takes;
            return false;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--gles") o.gles = true;
        else if (a == "--no-bridge") o.no_bridge = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--store") {
            // Empty would quietly mean the per-user store.
            if (!value(o.store) || o.store.empty()) return bad("a file path or :memory:");
        }
        else if (a == "--content") { if (!value(o.content)) return false; }
        else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return bad("a file path");
        }
        else if (a == "--model") { if (!value(o.model)) return false; }
        else if (a == "--seed") {
            std::uint64_t s;
            // Read as unsigned, so a minus sign is refused.
            if (!value(v) || !number(v, s)) return bad("a number");
            o.seed = s;
        } else if (a == "--fps") {
            int f;
            // Host divides 1 by this for its frame time, so zero must not get through.
            if (!value(v) || !number(v, f) || f <= 0 || f > 1000) return bad("1 to 1000");
            o.fps = f;
        } else if (a == "--api-level") {
            int n;
            if (!value(v) || !number(v, n)) return bad("a number");
            o.api_level = n;
        } else if (a == "--memory-mb") {
            int n;
            // Zero counts as a given value, distinct from the empty optional, with which Host sets
            // no memory size.
            if (!value(v) || !number(v, n) || n < 0) return bad("a number");
            o.memory_mb = n;
        } else if (a == "--size") {
            std::array<int, 2> wh{};
            if (!value(v) || !numbers(v, 'x', 1, wh)) return bad("WxH in pixels, e.g. 1280x720");
            o.size = std::pair{wh[0], wh[1]};
        } else if (a == "--dpi") {
            std::optional<float> d;
            // The checks run left to right: d is assigned only once a value was read, and
            // dereferenced only once it parsed.
            if (!value(v) || !(d = parse_float(v)) || *d <= 0) return bad("a density above 0");
            o.dpi = *d;
        } else if (a == "--safe-area") {
            std::array<int, 4> ltrb{};
            if (!value(v) || !numbers(v, ',', 0, ltrb)) return bad("L,T,R,B in pixels, e.g. 0,40,0,20");
            o.safe_area = ltrb;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::string check_option_paths(const Options& o) {
    namespace fs = std::filesystem;
    if (!o.store.empty() && o.store != ":memory:") {
        std::string why = store_file_problem(o.store);
        if (!why.empty()) return "--store " + o.store + ": " + why + "; it is left as it is";
    }
    if (!o.script.empty()) {
        std::error_code ec;
        // With ec given, status reports a failure in its result instead of throwing; it also
        // follows links, so a link to a regular file passes.
        fs::file_status st = fs::status(o.script, ec);
        if (!fs::exists(st)) return "--script " + o.script + ": no such file";
        // A folder reads as empty and a device (the zero device) without end.
        if (!fs::is_regular_file(st) && !fs::is_fifo(st)) return "--script " + o.script + ": not a regular file or a pipe";
    }
    return {};
}

int run_main(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        err << "vantorr: " << error << '\n' << usage();
        return 2;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    if (std::string why = check_option_paths(options); !why.empty()) {
        err << "vantorr: " << why << '\n';
        return 2;
    }
    // A window where a display exists; elsewhere the game runs headless and the main
    // job plays the shipped demo script.
    const bool window = !options.headless && !options.autoplay && front::display_available();
    // Has to come before the store path is worked out: with autoplay set and no --store the path
    // is ":memory:", so the demo does not lock the per-user file.
    if (!window && !options.headless && options.script.empty()) options.autoplay = true;
    // One copy of the game at a time on a store: a second one would write back values
    // the first has changed since (see StoreLock).
    StoreLock lock;
    const std::string store = store_path_for(options);
    // The lock lives until run_main returns, so it covers the window run and a headless one after
    // it. Only InUse stops the run; other results go on.
    if (lock.take(store) == StoreLock::InUse) {
        err << "vantorr: the store " << store << " is in use by another copy of the game; close that one first "
            << "(this copy has changed nothing)\n";
        return 3;
    }
    if (window) {
        // run_windowed gives -1 when the front end does not open; a status from zero up is the
        // result of a run and ends the program here.
        int status = run_windowed(options);
        if (status >= 0) return status;
        err << "vantorr: no window could be opened; running headless\n";
        if (options.script.empty()) options.autoplay = true;
    }
    options.headless = true;
    return run_headless(options, in, out);
}

}  // namespace vt::app
