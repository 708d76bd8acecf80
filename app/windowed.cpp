// The windowed run: the same host and game as the headless one, on the real clock,
// drawn by the desktop front end. A --script runs its console commands in the window.
#include <fstream>
#include <iostream>

#include "app/console.h"
#include "platform/engine/log.h"
#include "platform/front/desktop_front.h"

namespace vt::app {

namespace {
std::function<bool(const std::string&)> g_screenshot;
}

std::function<bool(const std::string&)>& screenshot_handler() { return g_screenshot; }

int run_windowed(const Options& options) {
    Host host(options, false);
    front::DesktopFront front;
    front::FrontConfig cfg;
    cfg.touch = options.touch;
    if (!front.open(cfg)) return -1;
    front.attach(host.world());
    g_screenshot = [&front](const std::string& path) {
        front.screenshot(path);
        return true;
    };
    int status = 0;
    if (!options.script.empty()) {
        std::ifstream f(options.script);
        if (!f) {
            std::cout << "error: cannot read " << options.script << '\n';
            g_screenshot = nullptr;
            return 1;
        }
        Console console(host, std::cout);
        status = console.run(f);
        host.world().frame();  // presents the last frame, and saves a pending screenshot
    } else {
        std::string error;
        if (!host.boot(error, 60)) {
            log_error("boot: ", error);
            status = 1;
        } else {
            front.run(host.world(), [&host] { return host.quit_requested(); });
        }
    }
    log_info("front: mean frame time ", front.mean_frame_ms(), " ms, ", front.mean_play_frame_ms(), " ms in a level");
    g_screenshot = nullptr;
    return status;
}

}  // namespace vt::app
