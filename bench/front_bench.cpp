// The renderer's CPU side per enemy: gathering the shipped level's draw list (the walk of
// the scene, the figures' poses and joint matrices, their guns) with extra enemies stood
// in view, against the same level without them, beside the bare loop run in this program.
// The "parts" figures draw the figures as the stand-in parts instead of the skinned models.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/host.h"
#include "bench/bare_loop.h"
#include "bench/ratio_report.h"
#include "bench/shipped_run.h"
#include "platform/engine/world.h"
#include "platform/front/draw_list.h"
#include "platform/front/model_asset.h"
#include "platform/kit/enemy_ai.h"

namespace {

constexpr int kExtra = 24;

void gather_level(benchmark::State& state, bool skinned) {
    const int extra = static_cast<int>(state.range(0));
    vt::app::Host host(vt::bench::shipped_run_options(), true);
    vt::World* level = vt::bench::start_shipped_level(host, state);
    if (!level) return;
    vt::World& w = *level;
    for (int i = 0; i < extra; ++i)
        w.instantiate(i % 3 == 0 ? "Enemies/Heavy" : i % 3 == 1 ? "Enemies/Scout" : "Enemies/Grunt",
                      {-12.0f + static_cast<float>(i % 8) * 3, 0, 8.0f + static_cast<float>(i / 8) * 3}, vt::Quat{});
    w.run_frames(30);
    for (vt::EnemyAI* ai : w.find_components<vt::EnemyAI>()) {
        ai->patrols = false;
        ai->sight_range = ai->awareness_range = ai->hearing_range = 0;
    }
    vt::front::ModelLibrary library;
    library.load(w.assets());
    vt::front::DrawList list;
    list.models = skinned ? &library : nullptr;
    double t = w.time().time;
    for (auto _ : state) {
        list.gather(w, t, 1.0f / 60);
        t += 1.0 / 60;
        benchmark::DoNotOptimize(list.joints.data());
    }
    state.counters["enemies"] = static_cast<double>(w.find_components<vt::EnemyAI>().size());
}

void BM_GatherSkinned(benchmark::State& state) { gather_level(state, true); }
void BM_GatherParts(benchmark::State& state) { gather_level(state, false); }
BENCHMARK(BM_GatherSkinned)->Arg(0)->Arg(kExtra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GatherParts)->Arg(0)->Arg(kExtra)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::run_with_ratios(
        argc, argv,
        {.baseline_of = vt::bench::against_bare_loop(),
         .columns = {"enemies"},
         .more = [](const vt::bench::Medians& m) {
             // Each extra enemy's share: the difference over the count added.
             for (const char* f : {"BM_GatherSkinned", "BM_GatherParts"}) {
                 auto a = m.find(std::string(f) + "/0"), b = m.find(std::string(f) + "/" + std::to_string(kExtra));
                 if (a == m.end() || b == m.end()) continue;
                 std::printf("%s: %.2f us per enemy\n", f, (b->second.ns - a->second.ns) / kExtra / 1000.0);
             }
         }});
}
