#pragma once
// The yardstick of every benchmark program here: a virtual call on each of 10,000
// heap objects. A program that includes this runs BM_BareVirtualLoop10k beside its own
// figures, so each reads as a ratio on any machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace vt::bench {

struct BareBase {
    virtual ~BareBase() = default;
    virtual void tick() = 0;
};
struct BareSpin final : BareBase {
    float angle = 0;
    // Out of line, so the call stays a call even where the type is known.
    [[gnu::noinline]] void tick() override { angle += 1.0f; }
};

inline void BM_BareVirtualLoop10k(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> objects;
    for (int i = 0; i < 10000; ++i) objects.push_back(std::make_unique<BareSpin>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(objects.data());
        for (auto& o : objects) o->tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareVirtualLoop10k)->Unit(benchmark::kMicrosecond);

}  // namespace vt::bench
