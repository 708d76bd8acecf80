// Fights in the arena scene with the shipped enemies: no stall behind a crate stack,
// cover when shot, the reaction window, a Scout flanking a camping player, and bodies
// that come to rest on the floor. Each test places the player and one enemy at the
// arena's stations and plays on the manual clock; the timings it measures are printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "app/host.h"
#include "game/combat/character_damage.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/physics_query.h"
#include "platform/kit/ragdoll.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/console_run.h"

namespace vt::test {
namespace {

constexpr float kEye = 0.7f;  // the player's camera above its capsule centre

class ArenaFight : public ::testing::Test {
protected:
    void SetUp() override {
        host_.reset();  // a case of a table starts on a fresh run
        host_ = std::make_unique<app::Host>(headless_options({}), true);
        std::string error;
        ASSERT_TRUE(host_->load("Arena", error)) << error;
        world().frame();  // the navigation mesh
    }

    World& world() { return host_->world(); }
    double now() { return world().time().time; }
    Vec3 station(const std::string& name) {
        Object* o = world().find_path("Stations/" + name);
        EXPECT_TRUE(o) << name;
        return o ? o->transform().position() : Vec3{};
    }
    KitPlayer& player() { return *KitPlayer::instance(); }
    Vec3 player_eyes() { return player().object().transform().position() + Vec3{0, kEye, 0}; }

    void place_player(const std::string& at) {
        player().object().transform().set_position(station(at));
        world().frame();
    }
    // An enemy of `kind` at station `at`, facing the player (turned away when `away`).
    EnemyAI* spawn(const std::string& kind, const std::string& at, bool away = false) {
        Vec3 p = station(at);
        Vec3 to = kit::flat(player().object().transform().position() - p).normalized();
        Object* e = world().instantiate("Enemies/" + kind, p, Quat::look_rotation(away ? to * -1.0f : to));
        EXPECT_TRUE(e) << kind;
        return e ? e->get_component<EnemyAI>() : nullptr;
    }
    // What the game does to an enemy the player hurt: it hunts the player unseen.
    void alert(EnemyAI& ai) {
        ai.target = player().object().handle();
        ai.target_eye_height = 1.8f * 0.25f;
        ai.damaged = true;
        ai.attacked_by_player = true;
    }
    // Turns the player's view to `p` and fires the gun once.
    void shoot_at(const Vec3& p) {
        MouseLook* look = world().find_component<MouseLook>();
        Vec3 d = p - player_eyes();
        look->rotation_x = std::atan2(d.x, d.z) * kRad2Deg;
        look->rotation_y = std::atan2(d.y, kit::flat(d).length()) * kRad2Deg;
        look->apply_rotation();
        ASSERT_TRUE(world().find_component<WeaponBehavior>()->fire());
    }
    // Whether the level (not a body) stands between the player's eyes and `p`.
    bool hidden_from_player(const Vec3& p) {
        Vec3 from = player_eyes(), d = p - from;
        KitHit h;
        return kit_raycast(world(), from, d.normalized(), d.length(), -1, &player().object(), h) && !h.body;
    }
    // Runs frames until `done` or `limit` scaled seconds; the seconds it took, or -1.
    template <class F>
    double until(double limit, F done) {
        double start = now();
        while (now() - start < limit) {
            world().frame();
            if (done()) return now() - start;
        }
        return -1;
    }

    std::unique_ptr<app::Host> host_;
};

void report(const std::string& what, double seconds) { std::printf("[timing] %s: %.2f s\n", what.c_str(), seconds); }

TEST_F(ArenaFight, NoStallBehindACrateStack) {
    struct Case {
        const char* kind;
        float player_z, enemy_z;  // on the west station's line, the stack between (z -1.2..1.2)
    };
    for (const Case& c : {Case{"Grunt", -5, 3}, Case{"Grunt", -2.9f, 1.9f}, Case{"Heavy", -5, 3}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.enemy_z - c.player_z << " m");
        SetUp();
        player().object().transform().set_position({-18, 0.91f, c.player_z});
        world().frame();
        Object* e = world().instantiate(std::string("Enemies/") + c.kind, {-18, 0, c.enemy_z},
                                        Quat::look_rotation({0, 0, -1}));
        EnemyAI* ai = e->get_component<EnemyAI>();
        world().frame();
        ASSERT_TRUE(hidden_from_player(ai->transform().position() + Vec3{0, 1.6f, 0})) << "the stack hides it";
        alert(*ai);
        const Vec3 start = ai->transform().position();
        double moved = until(1.2, [&] { return distance(ai->transform().position(), start) > 0.5f; });
        EXPECT_GE(moved, 0) << "still standing where it lost sight after 1.2 s";
        double fired = until(10, [&] { return ai->attack->shots_fired > 0; });
        EXPECT_GE(fired, 0) << "never came round the stack to shoot";
        report(std::string(c.kind) + " behind the stack starts moving", moved);
        report(std::string(c.kind) + " behind the stack fires after moving", fired);
        EXPECT_FALSE(hidden_from_player(ai->transform().position() + Vec3{0, ai->eye_height, 0}));
    }
}

TEST_F(ArenaFight, TheFirstShotComesAReactionTimeAfterFirstSight) {
    for (const char* kind : {"Grunt", "Heavy", "Scout"}) {
        SCOPED_TRACE(kind);
        SetUp();
        place_player("OpenPlayer");
        // Straight ahead of the player, inside every kind's attack range.
        Object* e = world().instantiate(std::string("Enemies/") + kind, {0, 0, 21}, Quat::look_rotation({0, 0, -1}));
        EnemyAI* ai = e->get_component<EnemyAI>();
        double seen = until(2, [&] { return ai->hunting_player; });
        ASSERT_GE(seen, 0) << "did not see the player";
        double sight_at = now();
        double shot = until(2, [&] { return ai->attack->shots_fired > 0; });
        ASSERT_GE(shot, 0);
        report(std::string(kind) + " reaction", shot);
        EXPECT_GE(shot, 0.3 - 1e-6);
        EXPECT_LE(shot, 0.8 + 1.0 / 60);
        EXPECT_NEAR(ai->ready_at() - sight_at, ai->reaction_time(), 1e-6);
    }
}

TEST_F(ArenaFight, AimFallsWithDistanceAndWithTheTargetsSpeed) {
    place_player("OpenPlayer");
    EnemyAI* ai = spawn("Grunt", "OpenEnemy");
    EnemyAttack& gun = *ai->attack.get();
    EXPECT_GT(gun.hit_chance(5), gun.hit_chance(25));
    EXPECT_GT(gun.hit_chance(10, 0), gun.hit_chance(10, 2.5f));
    EXPECT_GT(gun.hit_chance(10, 2.5f), gun.hit_chance(10, 5));
    EXPECT_FLOAT_EQ(gun.hit_chance(10, 50), gun.hit_chance(10, 5)) << "no worse than the full penalty";
}

TEST_F(ArenaFight, ShotAtItRunsToCoverAndFiresFromIt) {
    double taken[3] = {};  // seconds from the shot until it went for cover
    int i = 0;
    for (const char* kind : {"Scout", "Grunt", "Heavy"}) {
        SCOPED_TRACE(kind);
        SetUp();
        place_player("YardPlayer");
        Object* e = world().instantiate(std::string("Enemies/") + kind, {14, 0, 0}, Quat::look_rotation({0, 0, -1}));
        EnemyAI* ai = e->get_component<EnemyAI>();
        ASSERT_GE(until(3, [&] { return ai->state() == EnemyAI::State::Attack; }), 0) << "did not fight in the open";
        ASSERT_FALSE(hidden_from_player(ai->transform().position() + Vec3{0, ai->cover_height, 0}));
        // A near miss, a metre beside its head.
        shoot_at(ai->transform().position() + Vec3{1.2f, 1.7f, 0});
        double started = until(2.05, [&] { return ai->state() == EnemyAI::State::Cover; });
        ASSERT_GE(started, 0) << "did not go for cover within 2 s";
        double reached = until(3, [&] {
            return kit::flat(ai->transform().position() - ai->cover_point()).length() < 0.35f;
        });
        ASSERT_GE(reached, 0) << "never reached cover";
        report(std::string(kind) + " goes for cover after a near miss", started);
        report(std::string(kind) + " reaches cover after a near miss", started + reached);
        taken[i++] = started;
        EXPECT_TRUE(hidden_from_player(ai->transform().position() + Vec3{0, ai->cover_height, 0}));
        int before = ai->attack->shots_fired;
        double fired = until(5, [&] { return ai->attack->shots_fired > before; });
        EXPECT_GE(fired, 0) << "never fired from cover";
        EXPECT_EQ(ai->state(), EnemyAI::State::Cover) << "fired as a peek from its cover";
        report(std::string(kind) + " first peek shot after reaching cover", fired);
    }
    EXPECT_LT(taken[0], taken[2]) << "the Heavy holds its ground longer than the Scout";
}

TEST_F(ArenaFight, AHitSendsItToCoverToo) {
    place_player("YardPlayer");
    Object* e = world().instantiate("Enemies/Grunt", {14, 0, 0}, Quat::look_rotation({0, 0, -1}));
    EnemyAI* ai = e->get_component<EnemyAI>();
    ASSERT_GE(until(3, [&] { return ai->state() == EnemyAI::State::Attack; }), 0);
    // At the chest: 0.9 m up on the centre line passes between the thighs of the jointed body.
    shoot_at(ai->transform().position() + Vec3{0, 1.3f, 0});
    EXPECT_LT(e->get_component<CharacterDamage>()->hitPoints, 100) << "the shot hit";
    double covered = until(4, [&] { return ai->state() == EnemyAI::State::Cover; });
    EXPECT_GE(covered, 0);
    EXPECT_LE(covered, 2.0);
}

TEST_F(ArenaFight, AScoutFlanksACampingPlayer) {
    place_player("CampPlayer");
    EnemyAI* ai = spawn("Scout", "CampEnemy");
    world().frame();
    const Vec3 target = player().object().transform().position();
    ASSERT_TRUE(hidden_from_player(ai->transform().position() + Vec3{0, 1.2f, 0})) << "the bunker hides the player";
    alert(*ai);
    const Vec3 from = kit::flat(ai->transform().position() - target).normalized();
    double flanked = until(15, [&] { return ai->attack->shots_fired > 0; });
    ASSERT_GE(flanked, 0) << "never found an angle on the camping player";
    report("Scout flanks and fires at a camping player", flanked);
    Vec3 now_from = kit::flat(ai->transform().position() - target).normalized();
    float angle = std::acos(std::clamp(dot(from, now_from), -1.0f, 1.0f)) * kRad2Deg;
    EXPECT_GT(angle, 45) << "fired from another angle";
    EXPECT_EQ(player().object().transform().position(), target) << "the player never moved";
}

// A kill by the player with its push, as the gun deals it.
void kill(Object& enemy, const Vec3& from) {
    auto* cd = enemy.get_component<CharacterDamage>();
    Object* chest = enemy.find_child("chest");
    ASSERT_TRUE(cd && chest);
    Vec3 dir = (chest->transform().position() - from).normalized();
    cd->ApplyDamage(1000, dir, from, KitPlayer::instance()->object().handle(), true, false,
                    chest->get_component<Rigidbody>(), 0);
}

TEST_F(ArenaFight, ABodyLiesStillOnTheFloorAfterAKillAndSleeps) {
    struct Case {
        const char* kind;
        Vec3 at;  // the OpenEnemy station, or beside a crate of the yard
    };
    for (const Case& c : {Case{"Grunt", {0, 0, 22}}, Case{"Heavy", {0, 0, 22}}, Case{"Grunt", {19, 0, 10}}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " at (" << c.at.x << ", " << c.at.z << ")");
        SetUp();
        place_player("OpenPlayer");
        Object* e = world().instantiate(std::string("Enemies/") + c.kind, c.at, Quat::look_rotation({0, 0, -1}));
        world().frame();
        kill(*e, player_eyes());
        const double killed = now();
        std::vector<Rigidbody*> parts;
        for (int i = 0; i < Ragdoll::kBones; ++i)
            if (Object* o = e->find_path(Ragdoll::bone_name(i)))
                if (Rigidbody* b = o->get_component<Rigidbody>()) parts.push_back(b);
        ASSERT_EQ(parts.size(), static_cast<std::size_t>(Ragdoll::kParts));
        double limp = until(0.2, [&] {
            for (Rigidbody* b : parts)
                if (b->is_kinematic) return false;
            return true;
        });
        ASSERT_GE(limp, 0) << "the game let the parts go";
        float highest = 0;
        // How far any part's centre strays in the next `seconds` (world units).
        auto strays = [&](double seconds) {
            std::vector<Vec3> from;
            for (Rigidbody* b : parts) from.push_back(b->transform().position());
            float most = 0;
            until(seconds, [&] {
                for (std::size_t k = 0; k < parts.size(); ++k) {
                    Vec3 p = parts[k]->transform().position();
                    highest = std::max(highest, p.y);
                    most = std::max(most, distance(p, from[k]));
                }
                return false;
            });
            return most;
        };
        // At rest: no part strays 3 cm in half a second.
        double rest = -1;
        while (rest < 0 && now() - killed < 4) {
            double t = now() - killed;
            if (strays(0.5) < 0.03f) rest = t;
        }
        ASSERT_GE(rest, 0) << "still moving 4 s after the kill";
        report(std::string(c.kind) + " body at rest after the kill", rest);
        EXPECT_LE(rest, 2.5);
        until(3 - (now() - killed), [] { return false; });
        EXPECT_LT(strays(0.5), 0.02f) << "not lying still 3 s after the kill";
        EXPECT_LT(highest, 2.2f) << "thrown up into the air";
        for (Rigidbody* b : parts) {
            Vec3 p = b->transform().position();
            SCOPED_TRACE(b->object().name());
            EXPECT_LT(p.y, 0.45f) << "not lying on the floor";
            EXPECT_GT(p.y, 0.0f) << "sunk into the floor";
            KitHit h;  // a part sunk into a prop has the prop's surface just above it
            EXPECT_FALSE(kit_raycast(world(), p + Vec3{0, 0.01f, 0}, {0, 1, 0}, 3, -1, e, h) && !h.body &&
                         h.distance < 0.05f) << "inside a prop";
        }
        double asleep = until(4, [&] {
            for (Rigidbody* b : parts)
                if (!b->is_sleeping()) return false;
            return true;
        });
        ASSERT_GE(asleep, 0) << "not asleep 7 s after the kill";
        report(std::string(c.kind) + " body asleep after the kill", now() - killed);
        Object* hips = e->find_child("hips");
        std::printf("[timing] %s hips height at rest: %.2f m\n", c.kind, hips->transform().position().y);
    }
}

}  // namespace
}  // namespace vt::test
