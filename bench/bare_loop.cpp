#include "bench/bare_loop.h"

#include <memory>
#include <vector>

#include "bench/ratio_report.h"

namespace vt::bench {

namespace {

struct BareBase {
    virtual ~BareBase() = default;
    virtual void tick() = 0;
};
struct BareSpin final : BareBase {
    float angle = 0;
    // Out of line, so the call stays a call even where the type is known.
    [[gnu::noinline]] void tick() override { angle += 1.0f; }
};

}  // namespace

void BM_BareVirtualLoop10k(benchmark::State& state) {
    // One block of objects, side by side: where a program's heap has been churned (a
    // booted game) scattered objects would make the yardstick a measure of that heap.
    std::vector<BareSpin> storage(10000);
    std::vector<BareBase*> objects;
    objects.reserve(storage.size());
    for (BareSpin& s : storage) objects.push_back(&s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(objects.data());
        for (BareBase* o : objects) o->tick();
        benchmark::ClobberMemory();
    }
}

void register_bare_loop() {
    static const bool registered = [] {
        benchmark::RegisterBenchmark(kBareLoop, BM_BareVirtualLoop10k)->Unit(benchmark::kMicrosecond);
        return true;
    }();
    (void)registered;
}

std::function<std::string(const std::string&)> against_bare_loop() {
    register_bare_loop();
    return against(kBareLoop);
}

}  // namespace vt::bench
