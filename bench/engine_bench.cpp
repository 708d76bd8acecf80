// One frame of the kernel under load: per-frame hooks, and routines waiting on scaled time.
#include <benchmark/benchmark.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

struct Spin : vt::Component {
    float angle = 0;
    void on_frame() override { angle += 1.0f; }
};

struct Waiter : vt::Component {
    int wakes = 0;
    vt::Routine loop() {
        for (;;) {
            co_await vt::wait_seconds(1000.0);
            ++wakes;
        }
    }
};

void BM_Frame10kPerFrameHooks(benchmark::State& state) {
    vt::World world;
    for (int i = 0; i < 10000; ++i) world.create_object("o")->add_component<Spin>();
    world.frame();
    for (auto _ : state) world.frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kPerFrameHooks)->Unit(benchmark::kMicrosecond);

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
