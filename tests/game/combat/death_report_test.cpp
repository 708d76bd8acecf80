// How a death is reported: the level counters, reinforcements and completion, survival,
// the distortion effect, and the plain death with and without a dead body.
#include <gtest/gtest.h>

#include "game/scene/distortion_effect.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/remove_body.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/combat/combat_fixture.h"

namespace vt::test {
namespace {

// Adds scene pieces that only the death reports need to the shared combat set-up.
class DeathReportTest : public CombatTest {
protected:
    // The component sits on the parent and switches a hidden child. The child is returned, so
    // tests read its active flag for whether the effect was shown and its parent's position for
    // where.
    Object* make_distortion() {
        Object* o = world().create_object("Distortion");
        auto* d = o->add_component<distortion_effect>();
        Object* visuals = world().create_object("Visuals", o);
        visuals->set_active(false);
        d->Effect = visuals->handle();
        return visuals;
    }
    Object* dead_body() {
        for (Object* r : world().roots())
            if (r->name() == "DeadBody" && !r->destroyed()) return r;
        return nullptr;
    }
};

// Follows a level of three kills: two enemies at the start, one reinforcement after both are dead,
// completion after the third. Each report is checked just before and just after half a second, as
// the reaction to a death is delayed by about that long.
TEST_F(DeathReportTest, BatchesOfTwoThenTheLastOneThenCompletion) {
    make_player();
    Object* effect = make_distortion();
    make_controller({3}, {"Ragdoller"}, {4, 0, 6});
    world().frame();
    // This counter covers the whole level, so it is 3 while only two enemies stand in the scene.
    ASSERT_EQ(GameController::enemiesActive, 3);
    ASSERT_EQ(living().size(), 2u);

    kill(*living().at(0));
    EXPECT_EQ(GameController::enemiesActive, 2);
    EXPECT_EQ(GameController::enemiesLeft, 1);
    EXPECT_EQ(gc()->EnemykillCount, 1);
    EXPECT_EQ(kill_text->text, "1");
    EXPECT_TRUE(effect->active_self());
    // The visuals' parent has moved from the origin to the enemy's spawn point, where it died.
    EXPECT_EQ(effect->parent()->transform().position(), (Vec3{4, 0, 6}));
    run_seconds(0.55);
    EXPECT_TRUE(logged("LOG 2"));
    EXPECT_EQ(living().size(), 1u);  // one of the batch is still alive: no reinforcement

    kill(*living().at(0));
    EXPECT_EQ(GameController::enemiesLeft, 0);
    // At 0.4 s nothing has been spawned yet; the further 0.15 s brings the time to 0.55 s, past
    // the delay.
    run_seconds(0.4);
    EXPECT_EQ(living().size(), 0u);
    run_seconds(0.15);
    EXPECT_TRUE(logged("LOG 1"));
    EXPECT_EQ(living().size(), 1u);  // a batch of one: one enemy still to kill
    // The batch counter is back at 2 although one enemy was spawned. The end of the level
    // therefore shows in enemiesActive, which is 0 after the next kill.
    EXPECT_EQ(GameController::enemiesLeft, 2);

    kill(*living().at(0));
    EXPECT_EQ(GameController::enemiesActive, 0);
    EXPECT_EQ(kill_text->text, "3");
    run_seconds(0.4);
    EXPECT_FALSE(gc()->level_completed());
    run_seconds(0.15);
    EXPECT_TRUE(gc()->level_completed());
    EXPECT_TRUE(logged("Completa"));
    // Exactly two such messages: LOG 2 for the first death and LOG 1 for the second. The last
    // death logs the completion instead.
    EXPECT_EQ(Log::get().count_containing("LOG "), 2u);
}

// The report runs on the level controller, so an enemy swapped for its dead body in the
// frame of its death is still counted toward completion and reinforcements.
TEST_F(DeathReportTest, PlainDeathsAreCountedWithAndWithoutADeadBody) {
    for (bool with_body : {true, false}) {
        SCOPED_TRACE(with_body ? "with a dead body" : "without a dead body");
        // Each pass needs its own scene and counters, so the player and the controller are made
        // again below.
        fresh();
        make_player();
        make_controller({3}, {"Plain"}, {0, 0, 5});
        world().frame();
        auto batch = living();
        ASSERT_EQ(batch.size(), 2u);
        // Only these two enemies lose their template. The reinforcement arrives later and is not
        // part of this batch.
        for (CharacterDamage* cd : batch)
            if (!with_body) cd->deadReplacement = {};
        Object* first = &batch.at(0)->object();
        NavAgent* nav = first->get_component<NavAgent>();
        // Gives the enemy somewhere to go, so that the cleared destination checked below is the
        // work of its death and not just the initial state.
        nav->set_destination({0, 0, -10});
        kill(*batch.at(0));
        // Both deaths fall before the next frame, so neither report may get lost when the enemies
        // are swapped in that frame.
        kill(*batch.at(1));
        world().frame();
        if (with_body) {
            EXPECT_EQ(count_named("Plain"), 0);
            EXPECT_EQ(count_named("DeadBody"), 2);
        } else {
            // With no template the killed enemies stay in the scene under their own name, while
            // living() already leaves them out for lack of health.
            EXPECT_EQ(count_named("Plain"), 2);
            EXPECT_EQ(count_named("DeadBody"), 0);
            EXPECT_FALSE(nav->has_destination);
            // Death drops the destination but leaves the agent and the AI component switched on.
            EXPECT_TRUE(nav->enabled());
            EXPECT_TRUE(first->get_component<EnemyAI>()->enabled());
        }
        // Together with the frame above this passes half a second, enough for the reinforcement.
        run_seconds(0.5);
        ASSERT_EQ(living().size(), 1u);  // the reinforcement of one
        EXPECT_EQ(GameController::enemiesLeft, 2);
        kill(*living().at(0));
        run_seconds(0.6);
        EXPECT_TRUE(gc()->level_completed());
        EXPECT_TRUE(logged("Completa"));
    }
}

TEST_F(DeathReportTest, TheDeadBodyTakesTheEnemysPoseAndItsBodyRemoval) {
    make_player();
    // Position and turn both differ from the defaults, so a body left at the origin or unturned
    // would fail.
    CharacterDamage* cd = spawn("Plain", {3, 0, 4}, {0, 60, 0});
    world().frame();
    Object* head = cd->object().find_child("Head");
    // Copied by value before the kill, in world space, because the enemy is about to be replaced.
    const Vec3 head_at = head->transform().position();
    const Quat head_rot = head->transform().rotation();
    kill(*cd);
    // The body exists as soon as the hit returns. All checks through cd come before the next
    // frame, which removes the enemy; cd must not be used after that.
    Object* body = cd->dead.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform().position(), (Vec3{3, 0, 4}));
    EXPECT_LT(angle_between(body->transform().rotation(), Quat::euler(0, 60, 0)), 0.01f);
    EXPECT_LT(distance(body->find_child("Head")->transform().position(), head_at), 1e-5f);
    EXPECT_LT(angle_between(body->find_child("Head")->transform().rotation(), head_rot), 0.01f);
    RemoveBody* removal = body->get_component<RemoveBody>();
    EXPECT_EQ(cd->RemoveBodyComponent.get(), removal);
    EXPECT_TRUE(removal->enabled());
    EXPECT_FLOAT_EQ(removal->stay_time, 4);
    EXPECT_FALSE(cd->AutoAsistColider->active_self());
    world().frame();
    EXPECT_EQ(count_named("Plain"), 0);
}

// Each case kills a new enemy at the origin with one hit and looks at which parts of its dead body
// move.
TEST_F(DeathReportTest, TheDeadBodyIsPushedByTheShotAlongItsLine) {
    struct Case {
        const char* name;
        Vec3 from;
        Vec3 dir;
        bool explosion;
        const char* pushed;  // the one part pushed, or nullptr for all of them
    };
    // The slanted shot starts at x -1, z -10 and moves 1 sideways for every 10 forward, so it
    // crosses x 0 at z 0, at a constant height of 1.7, where the head is. The straight one passes
    // the same spot at 1.1, at the chest.
    const Case cases[] = {
        {"a straight shot pushes the chest", {0, 1.1f, -10}, {0, 0, 1}, false, "Chest"},
        {"a slanted shot pushes the part it meets", {-1, 1.7f, -10}, Vec3{1, 0, 10}.normalized(), false, "Head"},
        {"an explosion pushes every part", {0, 0, -3}, {0, 0, 1}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        CharacterDamage* cd = spawn("Plain");
        world().frame();
        // Calls ApplyDamage directly, because player_hit would work out its own origin and
        // direction. The attacker is left empty, as this test has no player.
        cd->ApplyDamage(500, c.dir, c.from, {}, true, c.explosion, nullptr, 1);
        Object* body = cd->dead.get();
        ASSERT_NE(body, nullptr);
        for (const char* part : {"Chest", "Head", "Legs"}) {
            // No frame runs between the hit and this check, so gravity has not acted yet and any
            // speed comes from the push.
            Rigidbody* rb = body->find_child(part)->get_component<Rigidbody>();
            // A null name means every part should move. The std::string makes this compare the
            // text and not the pointers.
            const bool expect = !c.pushed || std::string(part) == c.pushed;
            EXPECT_EQ(rb->velocity().length() > 0.1f, expect) << part;
            if (expect && !c.explosion) {
                EXPECT_GT(rb->velocity().z, 0) << part;
            }
            // The explosion starts at ground height, below the parts, so it has to lift them.
            if (expect && c.explosion) {
                EXPECT_GT(rb->velocity().y, 0) << part;
            }
        }
    }
}

TEST_F(DeathReportTest, SurvivalDeathsGoToTheWaveManagerOnly) {
    // Set before the controller is made, so that its level start already runs in this mode.
    MainMenuController::ModeNo = 6;
    make_player();
    Object* effect = make_distortion();
    make_controller({3}, {"Ragdoller"});
    auto* waves = world().create_object("WaveManager")->add_component<MyWaveManager>();
    world().frame();
    ASSERT_TRUE(living().empty());  // survival: the controller spawns nothing
    waves->waveNumber = 1;
    // The wave is set up by hand: three enemies on the books, though only one is spawned to be
    // killed.
    waves->enemies = waves->totalEnemies = 3;
    CharacterDamage* cd = spawn("Ragdoller");
    world().frame();
    kill(*cd);
    EXPECT_EQ(waves->enemies, 2);
    EXPECT_EQ(GameController::enemiesActive, 2);
    EXPECT_EQ(GameController::enemiesLeft, 2);
    EXPECT_EQ(gc()->EnemykillCount, 0);
    EXPECT_FALSE(effect->active_self());
    // Twice the usual report delay, so a level report that was wrongly started would have been
    // logged by now. The search text matches both LOG 1 and LOG 2.
    run_seconds(1);
    EXPECT_FALSE(logged("LOG "));
    EXPECT_FALSE(logged("Completa"));
}

}  // namespace
}  // namespace vt::test
