// What navigation costs, beside a bare loop (a virtual call on each of 10,000 heap
// objects) run in the same program, so each figure reads as a ratio on any machine.
//
//   BM_BareVirtualLoop10k          the baseline
//   BM_NavMeshBuildGamePlay/V      the mesh of the shipped "GamePlay" level with
//                                  environment variant V shown: gathering its static
//                                  colliders and building (what a level load adds)
//   BM_CrowdFrame200               one frame of 200 agents crossing a walled floor as a
//                                  crowd, nothing else in the world
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "bench/shipped_run.h"
#include "bench/bare_loop.h"
#include "bench/profile_zone.h"
#include "bench/ratio_report.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"

namespace {

const char* const kVariants[] = {"Warehouse", "Courtyard", "Bunker"};

void BM_NavMeshBuildGamePlay(benchmark::State& state) {
    vt::app::Host host(vt::bench::shipped_run_options(), true);
    std::string error;
    if (!host.boot(error) || !host.load("GamePlay", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vt::World& w = host.world();
    const auto v = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < 3; ++i)
        if (vt::Object* env = w.find_path(std::string("Environments/") + kVariants[i])) env->set_active(i == v);
    vt::nav::MeshSettings settings = vt::nav::NavWorld::of(w).settings;
    vt::nav::BuildStats stats;
    double gather_ms = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        vt::nav::Geometry g = vt::nav::static_geometry(w);
        gather_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        auto mesh = vt::nav::NavMesh::build(g, settings, stats);
        benchmark::DoNotOptimize(mesh.get());
    }
    state.SetLabel(kVariants[v]);
    state.counters["polygons"] = stats.polygons;
    state.counters["tiles"] = stats.tiles;
    state.counters["gather_ms"] = gather_ms;
}
BENCHMARK(BM_NavMeshBuildGamePlay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CrowdFrame200(benchmark::State& state) {
    vt::Log::get().set_echo(false);
    vt::World w(std::make_unique<vt::ManualClock>(1.0 / 60.0));
    auto box = [&w](vt::Vec3 pos, vt::Vec3 size) {
        vt::Object* o = w.create_object("Box");
        o->transform().set_position(pos);
        o->add_component<vt::BoxCollider>()->size = size;
    };
    box({0, -0.5f, 0}, {120, 1, 120});
    for (int i = 0; i < 8; ++i) box({-40.0f + 10.0f * static_cast<float>(i), 2, 0}, {6, 4, 1});
    std::vector<vt::NavAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        vt::Object* o = w.create_object("Agent");
        o->transform().set_position(
            {-50.0f + 5.0f * static_cast<float>(i % 20), 0, 20.0f + 3.0f * static_cast<float>(i / 20)});
        agents.push_back(o->add_component<vt::NavAgent>());
    }
    w.frame();
    for (vt::NavAgent* a : agents) a->set_destination({0, 0, -30});
    w.run_frames(300);  // five seconds: the crowd presses through the gaps
    vt::bench::profile_start();
    for (auto _ : state) w.frame();
    vt::bench::profile_stop();
    int on_mesh = 0;
    for (vt::NavAgent* a : agents) on_mesh += a->on_mesh();
    state.counters["on_mesh"] = on_mesh;
}
BENCHMARK(BM_CrowdFrame200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::run_with_ratios(argc, argv, {.baseline_of = vt::bench::against_bare_loop()});
}
