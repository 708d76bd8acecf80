// One frame of a crowded level: 200 enemies thinking, steering and shooting, each with
// two limb colliders on kinematic rigid bodies, around walls on one floor, with the
// player's weapon casting its aim ray every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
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
#include "platform/physics/rigidbody.h"

namespace {

struct BenchReceiver : vt::Component, vt::DamageReceiver {
    float hp = 100;
    void apply_damage(float d, vt::Vec3, vt::Vec3, vt::Handle<vt::Object>, bool, bool, vt::Rigidbody*, float) override {
        hp -= d;
    }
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

std::unique_ptr<vt::World> crowded_level(int enemies) {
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
        e->transform().set_position({-50.0f + 5.0f * static_cast<float>(i % 20), 0, 30.0f + 4.0f * static_cast<float>(i / 20)});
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

void BM_KitFrame200Enemies(benchmark::State& state) {
    auto w = crowded_level(200);
    // 15 s in: the front of the crowd has arrived and shoots, the rest press on.
    w->run_frames(900);
    for (auto _ : state) w->frame();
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
}
BENCHMARK(BM_KitFrame200Enemies)->Unit(benchmark::kMillisecond);

}  // namespace
