// Aim assist: the dead band, the turn toward the collider's centre line, scaled colliders.
#include <gtest/gtest.h>

#include "game/combat/aim_assist.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tests/game/combat/combat_fixture.h"

namespace vt::test {
namespace {

constexpr int kAimLayer = 9;

class AimAssistTest : public CombatTest {
protected:
    // The camera looks along +z from x = `x`, one unit up.
    AimAssist* make_assist(float x) {
        make_player({x, 0.3f, -5});
        auto* assist = camera->add_component<AimAssist>();
        assist->layerMask = layer_bit(kAimLayer);
        return assist;
    }
    Object* make_target(Vec3 at, Vec3 scale = {1, 1, 1}, Object* parent = nullptr) {
        Object* o = world().create_object("AimTarget", parent);
        o->set_layer(kAimLayer);
        o->transform().set_local_position(at);
        o->transform().set_local_scale(scale);
        o->add_component<BoxCollider>()->is_trigger = true;
        return o;
    }
    // The change of the look's horizontal angle over one frame.
    float one_frame_turn() {
        const float before = look->rotation_x;
        world().frame();
        return look->rotation_x - before;
    }
};

TEST_F(AimAssistTest, CorrectsByOneStepAtAndBeyondTheDeadBandEdges) {
    struct Case {
        float offset;
        float turn;
    };
    const Case cases[] = {
        {0.05f, -0.35f}, {-0.05f, 0.35f}, {0.3f, -0.35f}, {-0.3f, 0.35f},
        {0.049f, 0}, {-0.049f, 0}, {0, 0}, {5, 0},  // 5: nothing under the crosshair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        fresh();
        make_assist(c.offset);
        make_target({0, 1, 0});
        // The first frame: a correction turns the view, which moves the next frame's ray.
        EXPECT_FLOAT_EQ(one_frame_turn(), c.turn);
    }
}

TEST_F(AimAssistTest, NothingOnTheAimLayersLeavesTheLastHitAndTheAngle) {
    AimAssist* assist = make_assist(0.2f);
    Object* target = make_target({0, 1, 0});
    world().frame();
    ASSERT_EQ(assist->col.get(), target);
    const Vec3 last = assist->target;
    target->set_active(false);
    EXPECT_EQ(one_frame_turn(), 0);
    EXPECT_EQ(assist->col.get(), target);
    EXPECT_EQ(assist->target, last);
}

TEST_F(AimAssistTest, AScaledColliderMeasuresTheHitInItsOwnUnits) {
    // Hit at x 0.3: 0.2 from the collider's centre, 0.1 of its own units at scale 2,
    // while its position (0.1) is in its parent's units: d = 0.1 - 0.1 = 0.
    AimAssist* assist = make_assist(0.3f);
    Object* parent = world().create_object("Enemy");
    make_target({0.1f, 1, 0}, {2, 1, 1}, parent);
    world().frame();
    EXPECT_NEAR(assist->target.x, 0.1f, 1e-5f);
    EXPECT_NEAR(assist->origin.x, 0.1f, 1e-5f);
    EXPECT_EQ(one_frame_turn(), 0);
}

TEST_F(AimAssistTest, TurnsTowardAnEnemyFacingThePlayerUntilItDies) {
    make_assist(0.15f);
    CharacterDamage* enemy = spawn("Ragdoller", {0, 0, 0}, {0, 180, 0});
    world().frame();
    EXPECT_FLOAT_EQ(one_frame_turn(), -0.35f);  // the enemy stands to the left
    kill(*enemy);
    EXPECT_EQ(one_frame_turn(), 0);
}

}  // namespace
}  // namespace vt::test
