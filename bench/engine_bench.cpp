// One frame of the kernel under load: routines waiting on scaled time (per-frame hooks
// are measured in frame_bench), beside a bare loop over as many objects (a virtual call
// on each of 10,000) run in the same program.
#include <benchmark/benchmark.h>

#include "bench/bare_loop.h"
#include "bench/ratio_report.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

struct Waiter : vt::Component {
    int wakes = 0;
    vt::Routine loop() {
        for (;;) {
            co_await vt::wait_seconds(1000.0);
            ++wakes;
        }
    }
};

void BM_Frame10kScaledWaits(benchmark::State& state) {
    vt::World world;
    for (int i = 0; i < 10000; ++i) {
        auto* w = world.create_object("o")->add_component<Waiter>();
        w->start_routine(w->loop());
    }
    world.frame();
    for (auto _ : state) world.frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kScaledWaits)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::run_with_ratios(argc, argv, {.baseline_of = vt::bench::against_bare_loop()});
}
