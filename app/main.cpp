#include <cstdlib>
#include <iostream>

#include "app/console.h"
#include "app/options.h"

int main(int argc, char** argv) {
    vt::app::Options options;
    std::string error;
    if (!vt::app::parse_options(argc, argv, options, error)) {
        std::cerr << "vantorr: " << error << '\n' << vt::app::usage();
        return 2;
    }
    // Without a window front end (or a display) the game runs headless; the main job
    // then plays the shipped demo script.
    if (!options.headless) {
        options.headless = true;
        if (options.script.empty()) options.autoplay = true;
    }
    return vt::app::run_headless(options, std::cin, std::cout);
}
