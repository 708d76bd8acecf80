#pragma once
// A world on the kit fixtures (tests/fixtures/kit: sounds, enemy template, test level)
// with the kit's hooks cleared, plus builders for a player, walls and enemy limbs.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/world_fixture.h"

namespace vt::test {

// The game's enemy damage component, as far as the kit sees it.
class TestReceiver : public Component, public DamageReceiver {
public:
    float hp = 100;
    std::vector<vt::Hit> hits;
    void apply_damage(const vt::Hit& h) override {
        hits.push_back(h);
        hp -= h.damage;
    }
    float hit_points() const override { return hp; }
};

class KitTest : public WorldTest {
protected:
    KitTest() : WorldTest(fixtures("kit")) {}
    void SetUp() override {
        WorldTest::SetUp();
        kit_hooks() = {};
        if (NullAudioBackend* a = audio().null_backend()) a->clear();
    }
    void TearDown() override {
        kit_hooks() = {};
        WorldTest::TearDown();
    }

    NullAudioBackend& sounds() { return *audio().null_backend(); }
    int sounds_at_point(const std::string& clip) {
        int n = 0;
        for (const auto& e : sounds().entries())
            if (e.kind == NullAudioBackend::Entry::Kind::AtPoint && e.clip == clip) ++n;
        return n;
    }

    // A static box (wall, floor) centred at `pos` with full extents `size`.
    Object* box(const std::string& name, Vec3 pos, Vec3 size) {
        Object* o = world().create_object(name);
        o->transform().set_position(pos);
        o->add_component<BoxCollider>()->size = size;
        return o;
    }

    // The player: capsule centre at `pos` standing on a floor, camera 0.7 above looking
    // along +z, and `weapons` weapons under the camera (the first shown).
    KitPlayer* make_player(Vec3 pos = {0, 0.91f, 0}, int weapons = 1) {
        box("Floor", {pos.x, pos.y - 0.91f - 0.5f, pos.z}, {60, 1, 60});
        Object* p = world().create_object("Player");
        p->transform().set_position(pos);
        p->add_component<Walker>();
        Object* cam = world().create_object("Camera", p);
        cam->set_tag("MainCamera");
        cam->transform().set_local_position({0, 0.7f, 0});
        cam->add_component<Camera>();
        cam->add_component<MouseLook>();
        Object* rack = world().create_object("Weapons", cam);
        rack->add_component<PlayerWeapons>();
        for (int i = 0; i < weapons; ++i) {
            Object* w = world().create_object("Gun" + std::to_string(i), rack);
            auto* wb = w->add_component<WeaponBehavior>();
            wb->manual_fire = false;
            wb->aim_origin = cam->handle();
        }
        return p->add_component<KitPlayer>();
    }
    Object* camera_of(KitPlayer* p) { return p->object().find_child("Camera"); }
    WeaponBehavior* gun_of(KitPlayer* p, int i = 0) {
        Object* w = p->object().find_path("Camera/Weapons/Gun" + std::to_string(i));
        return w ? w->get_component<WeaponBehavior>() : nullptr;
    }

    // An enemy body with a receiver and one limb: a box at `pos` tagged "Flesh" with a
    // kinematic rigid body, as living enemies' limbs are.
    LimbHit* make_limb(Vec3 pos, TestReceiver** receiver = nullptr, const std::string& tag = "Flesh") {
        Object* body = world().create_object("Enemy");
        body->transform().set_position(pos);
        auto* r = body->add_component<TestReceiver>();
        if (receiver) *receiver = r;
        Object* limb = world().create_object("Head", body);
        limb->set_tag(tag);
        limb->add_component<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
        limb->add_component<Rigidbody>()->is_kinematic = true;
        return limb->add_component<LimbHit>();
    }
};

}  // namespace vt::test
