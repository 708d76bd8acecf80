#pragma once
// The headless run the level benchmarks measure: the shipped game on the manual clock, a
// throwaway profile, seed 1 and a quiet log, so every figure starts from the same game.
#include <benchmark/benchmark.h>

#include <string>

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

// The shipped level just started in `host` (its first batch of enemies spawned); null,
// with the benchmark skipped, when the game does not boot.
inline World* start_shipped_level(app::Host& host, benchmark::State& state) {
    std::string error;
    if (!host.boot(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    World& w = host.world();
    w.load_scene("GamePlay");
    w.frame();
    w.run_frames(5);
    return &w;
}

}  // namespace vt::bench
