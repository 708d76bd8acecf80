// Physics cost of a level's worth of enemies: 200 animated rigs of 11 kinematic limbs
// that follow their objects every step, the same number falling as ragdolls and then at
// rest, and the
// per-frame casts of aim assist and enemy sight; each beside a bare loop (a virtual call
// on each of 10,000 heap objects) run in the same program.
#include <benchmark/benchmark.h>

#include "bench/bare_loop.h"
#include "bench/profile_zone.h"
#include "bench/ratio_report.h"
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace vt;

constexpr int kEnemies = 200;

Object* limb(World& w, Object* parent, const char* name, const Vec3& local, bool kinematic) {
    Object* o = w.create_object(name, parent);
    o->set_layer(13);
    o->transform().set_local_position(local);
    auto* cap = o->add_component<CapsuleCollider>();
    cap->radius = 0.12f;
    cap->height = 0.5f;
    o->add_component<Rigidbody>()->is_kinematic = kinematic;
    if (auto* up = parent->get_component<Rigidbody>()) {
        auto* j = o->add_component<CharacterJoint>();
        j->connected_body = up->handle<Rigidbody>();
        j->swing_limit = 45;
    }
    return o;
}

struct Level {
    std::unique_ptr<World> world;
    std::vector<Object*> roots;
    explicit Level(bool kinematic) {
        Log::get().set_echo(false);
        world = std::make_unique<World>(std::make_unique<ManualClock>(0.02));
        World& w = *world;
        Object* floor = w.create_object("Floor");
        floor->transform().set_position({0, -0.5f, 0});
        floor->add_component<BoxCollider>()->size = {400, 1, 400};
        for (int i = 0; i < kEnemies; ++i) {
            Object* root = w.create_object("Enemy");
            root->transform().set_position({static_cast<float>(i % 20) * 3.0f - 30, 0, static_cast<float>(i / 20) * 3.0f - 15});
            Object* hips = limb(w, root, "Hips", {0, 1, 0}, kinematic);
            Object* chest = limb(w, hips, "Chest", {0, 0.45f, 0}, kinematic);
            limb(w, chest, "Head", {0, 0.45f, 0}, kinematic);
            for (float side : {-1.0f, 1.0f}) {
                Object* upper_arm = limb(w, chest, "UpperArm", {side * 0.3f, 0.2f, 0}, kinematic);
                limb(w, upper_arm, "LowerArm", {0, -0.45f, 0}, kinematic);
                Object* thigh = limb(w, hips, "Thigh", {side * 0.15f, -0.3f, 0}, kinematic);
                Object* shin = limb(w, thigh, "Shin", {0, -0.45f, 0}, kinematic);
                (void)shin;
            }
            // The aim-assist collider every enemy carries.
            Object* assist = w.create_object("AutoAsist", root);
            assist->set_layer(14);
            assist->transform().set_local_position({0, 1.2f, 0});
            auto* box = assist->add_component<BoxCollider>();
            box->size = {0.6f, 1.8f, 0.4f};
            box->is_trigger = true;
            roots.push_back(root);
        }
        w.frame();
    }
};

void BM_WalkingRigs(benchmark::State& state) {
    Level level(true);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (Object* r : level.roots) r->transform().translate({0.02f, 0, 0.01f * std::sin(t)});
        level.world->frame();  // one physics step per frame at 50 frames per second
    }
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_WalkingRigs)->Unit(benchmark::kMillisecond);

// The first three seconds after 200 enemies went limp at once: collapsing, then at rest.
// The counters say how the bodies ended: parts whose centre is below 0.5 m (lying), and
// the highest centre (none thrown up).
void BM_Ragdolls(benchmark::State& state) {
    double lying = 0, highest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(false);
        state.ResumeTiming();
        vt::bench::profile_start();
        level->world->run_frames(150);
        vt::bench::profile_stop();
        state.PauseTiming();
        lying = highest = 0;
        for (Rigidbody* r : level->world->find_components<Rigidbody>()) {
            const float y = r->transform().position().y;
            lying += y < 0.5f;
            highest = std::max(highest, static_cast<double>(y));
        }
        level.reset();
        state.ResumeTiming();
    }
    state.counters["lying"] = lying;
    state.counters["highest"] = highest;
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_Ragdolls)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the same 200 ragdolls once they came to rest: lying bodies that nothing
// touches. The counter says how many of the 2,200 limbs sleep during the figure.
void BM_Ragdolls200Settled(benchmark::State& state) {
    Level level(false);
    std::vector<Rigidbody*> limbs = level.world->find_components<Rigidbody>();
    auto sleeping = [&limbs] {
        int n = 0;
        for (Rigidbody* r : limbs) n += r->is_sleeping();
        return n;
    };
    // At most 20 s: a pile that never settles shows in the counter, not as a hang.
    for (int f = 0; f < 1000 && sleeping() < static_cast<int>(limbs.size()); f += 50) level.world->run_frames(50);
    vt::bench::profile_start();
    for (auto _ : state) level.world->frame();
    vt::bench::profile_stop();
    state.counters["sleeping"] = sleeping();
    state.counters["limbs"] = static_cast<double>(limbs.size());
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_Ragdolls200Settled)->Unit(benchmark::kMicrosecond);

void BM_SightRays(benchmark::State& state) {
    Level level(true);
    PhysicsWorld& pw = PhysicsWorld::of(*level.world);
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEnemies; ++i) {
            Vec3 from{static_cast<float>(i % 20) * 3.0f - 30, 1.6f, -40};
            hits += pw.raycast(from, {0.05f, -0.02f, 1}, kInfinity, layer_bit(13) | layer_bit(0), hit);
        }
        hits += pw.sphere_cast({0, 1.5f, -40}, 0.2f, {0, 0, 1}, 750, layer_bit(13), hit);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_SightRays)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::run_with_ratios(argc, argv,
                                      {.baseline_of = vt::bench::against_bare_loop(), .columns = {"sleeping", "lying", "highest"}});
}
