#pragma once
// The headless run the level benchmarks measure: the shipped game on the manual clock, a
// throwaway profile, seed 1 and a quiet log, so every figure starts from the same game.
#include "app/host.h"
#include "platform/engine/log.h"

namespace vt::bench {

inline app::Options shipped_run_options() {
    Log::get().set_echo(false);
    app::Options options;
    options.headless = true;
    options.store = ":memory:";
    options.seed = 1;
    return options;
}

}  // namespace vt::bench
