// What the kit tells its onlookers about the player's shots and the hurt it takes.
#include <gtest/gtest.h>

#include "platform/kit/enemy_attack.h"
#include "platform/kit/kit_events.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

// Collects the reported player shots in order. The observers are global and this one captures the
// fixture, so TearDown must clear them before the fixture is gone.
class KitEventsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        kit_events() = {};
        kit_events().on_player_shot = [this](const PlayerShot& s) { shots.push_back(s); };
    }
    void TearDown() override {
        kit_events() = {};
        KitTest::TearDown();
    }
    std::vector<PlayerShot> shots;
};

TEST_F(KitEventsTest, ShotsReportWhatTheyMetAfterTheHitTookEffect) {
    KitPlayer* p = make_player();
    WeaponBehavior* gun = gun_of(p);
    // The receiver has 100 points: the first shot leaves 40 and the second brings it to -20, so
    // only the second is a kill.
    gun->damage = 60;
    TestReceiver* r = nullptr;
    LimbHit* head = make_limb({0, 1.7f, 5}, &r);
    head->head_shot_sound = "headshot";
    world().frame();

    ASSERT_TRUE(gun->fire());  // a head hit that leaves it standing
    // The gun needs a pause between shots before fire() succeeds again.
    run_seconds(0.3);
    ASSERT_TRUE(gun->fire());  // the killing one
    // Clears the line of fire, so that the next shot reaches the wall behind.
    head->object().set_active(false);
    Object* wall = box("Wall", {0, 1.7f, 9}, {6, 6, 1});
    run_seconds(0.3);
    ASSERT_TRUE(gun->fire());  // the level
    wall->set_active(false);
    run_seconds(0.3);
    ASSERT_TRUE(gun->fire());  // nothing in range

    ASSERT_EQ(shots.size(), 4u);
    EXPECT_TRUE(shots[0].hit && shots[0].flesh && shots[0].head);
    EXPECT_FALSE(shots[0].kill);
    EXPECT_TRUE(shots[1].kill);
    // The limb is centred at z = 5 and 0.6 deep, so its near face is at 4.7.
    EXPECT_NEAR(shots[1].point.z, 4.7f, 0.05f);
    EXPECT_TRUE(shots[2].hit);
    EXPECT_FALSE(shots[2].flesh);
    // The wall's normal points back at the shooter, against the shot's +z direction.
    EXPECT_NEAR(shots[2].normal.z, -1, 1e-3);
    // A miss is reported too, and still carries its direction.
    EXPECT_FALSE(shots[3].hit);
    EXPECT_NEAR(shots[3].direction.z, 1, 1e-3);
}

TEST_F(KitEventsTest, AnEnemyShotReportsItsLineAndTheHurtWhereItCameFrom) {
    KitPlayer* p = make_player();
    Object* enemy = world().create_object("Shooter");
    auto* attack = enemy->add_component<EnemyAttack>();
    // Full accuracy, so the shot's line ends exactly at the aimed point, which is compared without
    // tolerance below.
    attack->accuracy = 1;
    attack->damage = 7;
    world().frame();
    std::vector<EnemyShot> lines;
    float hurt = 0;
    Vec3 from{};
    kit_events().on_enemy_shot = [&](const EnemyShot& s) { lines.push_back(s); };
    kit_events().on_player_hurt = [&](float amount, Vec3 at) {
        hurt += amount;
        from = at;
    };
    ASSERT_TRUE(attack->shoot(p->object(), {3, 1.6f, 4}, {0, 1.5f, 0}, enemy->handle()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].to, (Vec3{0, 1.5f, 0}));
    EXPECT_FLOAT_EQ(hurt, 7);
    // The hurt is reported with the point the shot was fired from, not the point where it landed.
    EXPECT_EQ(from, (Vec3{3, 1.6f, 4}));
}

TEST_F(KitEventsTest, WithoutObserversNothingIsCalledAndTheShotIsTheSame) {
    // Drops the observer that SetUp installed, so `shots` must stay empty although the gun fires
    // and the limb is hit.
    kit_events() = {};
    KitPlayer* p = make_player();
    TestReceiver* r = nullptr;
    make_limb({0, 1.7f, 5}, &r);
    world().frame();
    EXPECT_TRUE(gun_of(p)->fire());
    EXPECT_EQ(r->hits.size(), 1u);
    // Called directly as well, since no enemy fires in this test; with no observer set, both must
    // simply return.
    notify_enemy_shot({}, {});
    notify_player_hurt(5, {});
    EXPECT_TRUE(shots.empty());
}

}  // namespace
}  // namespace vt::test
