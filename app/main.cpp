#include <cstdlib>
#include <iostream>

#include "app/console.h"
#include "app/options.h"
#include "platform/front/desktop_front.h"

int main(int argc, char** argv) {
    vt::app::Options options;
    std::string error;
    if (!vt::app::parse_options(argc, argv, options, error)) {
        std::cerr << "vantorr: " << error << '\n' << vt::app::usage();
        return 2;
    }
    // A window where a display exists; elsewhere the game runs headless and the main
    // job plays the shipped demo script.
    if (!options.headless && !options.autoplay && vt::front::display_available()) {
        int status = vt::app::run_windowed(options);
        if (status >= 0) return status;
        std::cerr << "vantorr: no window could be opened; running headless\n";
    }
    if (!options.headless && options.script.empty()) options.autoplay = true;
    options.headless = true;
    return vt::app::run_headless(options, std::cin, std::cout);
}
