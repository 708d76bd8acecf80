// Fuzzes the headless console's command parser and commands: each input is a script of
// console lines played on a fresh headless run of the shipped content (or the folder
// named by VANTORR_CONTENT). A run is cheap: the world, services and game-wide values are
// made anew for every input, so an input replays alone as it ran, but the parsed
// templates (most of what a boot or a level load costs) are shared by every run of the
// process, the content being read-only. One input stays fast: at most kMaxLines lines,
// and no command runs the game for more than half a second of its time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_file.h"

namespace {

constexpr std::size_t kMaxBytes = 16384;
constexpr int kMaxLines = 64;
constexpr double kMaxSecondsPerCommand = 0.5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxBytes) return 0;
    std::string script(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (std::size_t i = 0; i < script.size(); ++i)
        if (script[i] == '\n' && ++lines == kMaxLines) {
            script.resize(i + 1);
            break;
        }

    vt::Log::get().set_echo(false);
    vt::Log::get().clear();
    vt::app::Options options;
    options.headless = true;
    options.store = ":memory:";
    options.seed = 1;
    options.content = VT_DEFAULT_CONTENT_DIR;
    static const auto templates =
        std::make_shared<vt::TemplateCache>(std::make_shared<const vt::Assets>(options.content));
    vt::app::Host host(options, true, templates);
    std::ostringstream out;
    vt::app::Console console(host, out);
    console.set_max_seconds(kMaxSecondsPerCommand);
    std::istringstream in(script);
    console.run(in);
    return 0;
}
