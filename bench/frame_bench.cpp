// What one frame costs, each figure beside a bare loop of the same shape (a virtual call
// on each of 10,000 heap objects) run in the same program, so the result reads as a
// ratio on any machine: the summary after the usual table gives every median in bare
// loops (of CPU time, which a wait for a busy core does not inflate). Defaults: 5
// repetitions in random order, medians reported.
//
//   BM_BareVirtualLoop10k        the baseline
//   BM_Frame10kPerFrameHooks     10,000 components with an on_frame hook, nothing else
//   BM_LevelSteadyFrame          the shipped "GamePlay" level, headless, settled: the
//                                player stands, the two enemies think at their posts
//                                (those already facing the player fire); counts heap
//                                allocations per frame (operator new is replaced below)
//   BM_KitFrame200Enemies        200 hunting enemies around walls, the player's gun firing
//   BM_KitFrameEnemies/N/B       the same with N enemies, spread (B=0) or bunched at one
//                                spawn point (B=1): the summary gives the growth exponent
//   BM_SurvivalCrowd/N           the shipped survival level, one wave of N enemies drawn
//                                over 78 extra spawn points, every one hunting the
//                                (unkillable) player: the summary gives N against 100
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/host.h"
#include "bench/shipped_run.h"
#include "bench/bare_loop.h"
#include "bench/profile_zone.h"
#include "bench/ratio_report.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "game/level/my_wave_manager.h"
#include "game/menus/main_menu_controller.h"
#include "platform/kit/animator.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

// --- heap allocations of the whole program, counted

namespace {
std::atomic<long> g_allocations{0};

void* counted_alloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* counted_alloc(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return counted_alloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_alloc(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted_alloc(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return counted_alloc(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// --- the kernel: per-frame hooks only

struct Spin : vt::Component {
    float angle = 0;
    void on_frame() override { angle += 1.0f; }
};

void BM_Frame10kPerFrameHooks(benchmark::State& state) {
    vt::World world;
    for (int i = 0; i < 10000; ++i) world.create_object("o")->add_component<Spin>();
    world.frame();
    for (auto _ : state) world.frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kPerFrameHooks)->Unit(benchmark::kMicrosecond);

// --- the shipped level, settled

void BM_LevelSteadyFrame(benchmark::State& state) {
    vt::app::Host host(vt::bench::shipped_run_options(), true);
    vt::World* level = vt::bench::start_shipped_level(host, state);
    if (!level) return;
    vt::World& w = *level;
    // The shipped enemies patrol and soon find an idle player; held at their posts and
    // blind here, so that the frame measured is the quiet one: they think, nobody moves.
    for (vt::EnemyAI* ai : w.find_components<vt::EnemyAI>()) {
        ai->patrols = false;
        ai->sight_range = ai->awareness_range = ai->hearing_range = 0;
    }
    w.run_frames(600);  // ten seconds: the level has started and everything has settled
    vt::Walker* walker = w.find_component<vt::Walker>();
    vt::Object* player = walker ? &walker->object() : nullptr;
    vt::Vec3 before = player ? player->transform().position() : vt::Vec3{};
    auto shots_fired = [&w] {
        int n = 0;
        for (vt::EnemyAttack* a : w.find_components<vt::EnemyAttack>()) n += a->shots_fired;
        return n;
    };
    const int shots_before = shots_fired();
    long allocations = g_allocations.load();
    vt::bench::profile_start();
    for (auto _ : state) w.frame();
    vt::bench::profile_stop();
    allocations = g_allocations.load() - allocations;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocations);
    // Enemies already facing the player keep firing from their posts: each shot plays
    // its sound, so the count covers the audio path too.
    state.counters["enemy_shots"] = shots_fired() - shots_before;
    // What the level was doing, so the figure is known to be the quiet frame it claims.
    int enemies = 0, moving = 0;
    for (vt::NavAgent* a : w.find_components<vt::NavAgent>()) {
        ++enemies;
        moving += a->moving();
    }
    state.counters["components"] = static_cast<double>(w.components().size());
    state.counters["time_scale"] = w.time_scale();
    state.counters["enemies"] = enemies;
    state.counters["enemies_moving"] = moving;
    state.counters["player_moved"] = player ? vt::distance(before, player->transform().position()) : -1;
}
// A fixed count of frames: 2,000 frames (33 s) after the 10 s of warm-up stay inside the
// level's quiet spell; a longer run meets later batches of enemies, which find the player.
BENCHMARK(BM_LevelSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// --- a crowded level: enemies thinking, steering and shooting, each with two limb
// colliders on kinematic rigid bodies, around walls on one floor, with the player's
// weapon casting its aim ray every frame

struct BenchReceiver : vt::Component, vt::DamageReceiver {
    float hp = 100;
    void apply_damage(const vt::Hit& hit) override { hp -= hit.damage; }
    float hit_points() const override { return hp; }
};

vt::Object* box(vt::World& w, const std::string& name, vt::Vec3 pos, vt::Vec3 size) {
    vt::Object* o = w.create_object(name);
    o->transform().set_position(pos);
    o->add_component<vt::BoxCollider>()->size = size;
    return o;
}

void limb(vt::World& w, vt::Object* enemy, const char* name, vt::Vec3 at, float mult) {
    vt::Object* l = w.create_object(name, enemy);
    l->set_tag("Flesh");
    l->transform().set_local_position(at);
    l->add_component<vt::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    l->add_component<vt::Rigidbody>()->is_kinematic = true;
    l->add_component<vt::LimbHit>()->damage_multiplier = mult;
}

std::unique_ptr<vt::World> crowded_level(int enemies, bool bunched) {
    vt::Log::get().set_echo(false);
    auto w = std::make_unique<vt::World>(std::make_unique<vt::ManualClock>(1.0 / 60.0));
    box(*w, "Floor", {0, -0.5f, 0}, {200, 1, 200});
    for (int i = 0; i < 8; ++i) box(*w, "Wall", {-40.0f + 10.0f * i, 2, 20}, {6, 4, 1});
    w->create_object("Registry")->add_component<vt::EnemyRegistry>();

    vt::Object* p = w->create_object("Player");
    p->transform().set_position({0, 0.91f, 0});
    p->add_component<vt::Walker>();
    vt::Object* cam = w->create_object("Camera", p);
    cam->set_tag("MainCamera");
    cam->transform().set_local_position({0, 0.7f, 0});
    cam->add_component<vt::Camera>();
    cam->add_component<vt::MouseLook>();
    vt::Object* rack = w->create_object("Weapons", cam);
    rack->add_component<vt::PlayerWeapons>();
    vt::Object* gun = w->create_object("Gun", rack);
    auto* wb = gun->add_component<vt::WeaponBehavior>();
    wb->manual_fire = false;
    wb->aim_origin = cam->handle();
    auto* player = p->add_component<vt::KitPlayer>();
    player->hit_points = player->max_hit_points = 1e9f;  // the crowd keeps shooting all run

    for (int i = 0; i < enemies; ++i) {
        vt::Object* e = w->create_object("Enemy");
        vt::Vec3 at = bunched ? vt::Vec3{-10, 0, 30}
                              : vt::Vec3{-50.0f + 5.0f * static_cast<float>(i % 20), 0, 30.0f + 4.0f * static_cast<float>(i / 20)};
        e->transform().set_position(at);
        e->transform().set_euler({0, 180, 0});
        e->add_component<BenchReceiver>();
        e->add_component<vt::Animator>();
        e->add_component<vt::NavAgent>();
        e->add_component<vt::EnemyAttack>();
        limb(*w, e, "Body", {0, 0.9f, 0}, 1);
        limb(*w, e, "Head", {0, 1.7f, 0}, 3);
        // Every one of them alerted, as if the player had hit it: the whole crowd hunts.
        auto* ai = e->add_component<vt::EnemyAI>();
        ai->target = p->handle();
        ai->target_eye_height = 0.45f;
        ai->damaged = true;
    }
    w->frame();
    return w;
}

void crowd_frames(benchmark::State& state, int enemies, bool bunched) {
    auto w = crowded_level(enemies, bunched);
    // 15 s in: the front of the crowd has arrived and shoots, the rest press on.
    w->run_frames(900);
    long allocations = g_allocations.load();
    vt::bench::profile_start();
    for (auto _ : state) w->frame();
    vt::bench::profile_stop();
    allocations = g_allocations.load() - allocations;
    // What the crowd was doing at the end, so the figure is known to be a busy frame.
    int chasing = 0, attacking = 0, shots = 0;
    for (vt::EnemyAI* ai : w->find_components<vt::EnemyAI>()) {
        chasing += ai->state() == vt::EnemyAI::State::Chase;
        attacking += ai->state() == vt::EnemyAI::State::Attack;
        if (vt::EnemyAttack* a = ai->attack.get()) shots += a->shots_fired;
    }
    state.counters["chasing"] = chasing;
    state.counters["attacking"] = attacking;
    state.counters["shots"] = shots;
    state.counters["touching_pairs"] = vt::PhysicsWorld::of(*w).touching_pair_count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_KitFrame200Enemies(benchmark::State& state) { crowd_frames(state, 200, false); }
BENCHMARK(BM_KitFrame200Enemies)->Unit(benchmark::kMillisecond);

void BM_KitFrameEnemies(benchmark::State& state) {
    crowd_frames(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_KitFrameEnemies)->ArgsProduct({{10, 50, 100, 200}, {0, 1}})->Unit(benchmark::kMillisecond);

// --- the survival level of the shipped game with one large wave, every enemy hunting

// Enemies are drawn over the level's spawn points; this many more (13 about each of the
// six shipped ones) spread a wave of hundreds over the floor as a real crowd would be.
constexpr int kExtraSpawnsPerPoint = 13;
constexpr int kSurvivalMode = 6;  // MainMenuController::ModeNo of survival

void BM_SurvivalCrowd(benchmark::State& state) {
    const int wave = static_cast<int>(state.range(0));
    vt::app::Host host(vt::bench::shipped_run_options(), true);
    std::string error;
    if (!host.boot(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vt::World& w = host.world();
    MainMenuController::ModeNo = kSurvivalMode;
    w.load_scene("GamePlay");
    w.frame();
    w.run_frames(5);  // the level's start: the wave manager has collected its spawn points
    MyWaveManager* waves = MyWaveManager::Instance.get();
    vt::KitPlayer* player = vt::KitPlayer::instance();
    if (!waves || !player) {
        state.SkipWithError("no survival wave manager or no player");
        return;
    }
    player->hit_points = player->max_hit_points = 1e9f;  // the wave keeps shooting all run
    const std::vector<vt::Handle<vt::Object>> shipped = waves->SpawnerNodes;
    for (const vt::Handle<vt::Object>& node : shipped) {
        const vt::Object* n = node.get();
        if (!n) continue;
        for (int k = 0; k < kExtraSpawnsPerPoint; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kExtraSpawnsPerPoint;
            const float r = 1.5f + 0.5f * static_cast<float>(k % 3);
            vt::Object* extra = w.create_object("ExtraSpawn");
            extra->set_tag("enemyspawner");
            extra->transform().set_position(n->transform().position() + vt::Vec3{r * std::cos(a), 0, r * std::sin(a)});
            waves->SpawnerNodes.push_back(extra->handle());
        }
    }
    waves->totalEnemies = wave;
    w.run_frames(60 * 6);  // the first wave starts 5 s in
    vt::Object& target = player->object();
    int enemies = 0;
    for (vt::EnemyAI* ai : w.find_components<vt::EnemyAI>()) {
        ai->target = target.handle();
        ai->target_eye_height = 0.45f;
        ai->damaged = true;
        ++enemies;
    }
    w.run_frames(60 * 10);  // ten seconds of the hunt: the front arrives, the rest press on
    long allocations = g_allocations.load();
    vt::bench::profile_start();
    for (auto _ : state) w.frame();
    vt::bench::profile_stop();
    allocations = g_allocations.load() - allocations;
    int chasing = 0, attacking = 0, on_mesh = 0, far = 0;
    for (vt::EnemyAI* ai : w.find_components<vt::EnemyAI>()) {
        chasing += ai->state() == vt::EnemyAI::State::Chase;
        attacking += ai->state() == vt::EnemyAI::State::Attack;
        if (vt::NavAgent* a = ai->nav_agent.get()) {
            on_mesh += a->on_mesh();
            far += a->far();
        }
    }
    int awake = 0;
    for (vt::Rigidbody* r : w.find_components<vt::Rigidbody>()) awake += !r->is_kinematic && !r->is_sleeping();
    state.counters["enemies"] = enemies;
    state.counters["bodies_awake"] = awake;
    state.counters["chasing"] = chasing;
    state.counters["attacking"] = attacking;
    state.counters["on_mesh"] = on_mesh;
    state.counters["far_agents"] = far;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    MainMenuController::ModeNo = 0;
}
BENCHMARK(BM_SurvivalCrowd)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- the summary: medians in bare loops, and how the crowd's cost grows

// Growth exponent between successive crowd sizes: 1 is linear.
void print_crowd_growth(const vt::bench::Medians& medians) {
    for (int b = 0; b < 2; ++b) {
        std::printf("crowd growth, %s:", b ? "bunched" : "spread");
        double prev_t = 0, prev_n = 0;
        for (int n : {10, 50, 100, 200}) {
            auto it = medians.find("BM_KitFrameEnemies/" + std::to_string(n) + "/" + std::to_string(b));
            if (it == medians.end()) continue;
            double t = it->second.ns;
            if (prev_t > 0) std::printf("  n^%.2f to %d", std::log(t / prev_t) / std::log(n / prev_n), n);
            prev_t = t;
            prev_n = n;
        }
        std::printf("\n");
    }
    auto survival = [&medians](int n) {
        auto it = medians.find("BM_SurvivalCrowd/" + std::to_string(n) + "/iterations:200");
        return it == medians.end() ? 0.0 : it->second.ns;
    };
    if (survival(100) > 0) {
        std::printf("survival frame against 100 enemies:");
        for (int n : {200, 400, 800})
            if (survival(n) > 0) std::printf("  %d: %.2fx", n, survival(n) / survival(100));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return vt::bench::run_with_ratios(argc, argv,
                                      {.baseline_of = vt::bench::against_bare_loop(),
                                       .columns = {"allocs_per_frame", "allocs"},
                                       .more = print_crowd_growth});
}
