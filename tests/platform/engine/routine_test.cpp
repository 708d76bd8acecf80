/*
 * Checks when routines started on a component take their steps and what ends them. Stepper's
 * routines leave their progress in steps and ticks, while the tests advance a world by frames or
 * seconds and compare. Some waits follow the time scale and others run in real time; frames last
 * 1/60 s, so a wait can be pinned to the exact frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "tests/support/test_types.h"
#include "tests/support/world_fixture.h"

namespace vt {

class Stepper : public Component {
public:
    std::vector<std::string> steps;
    int ticks = 0;
    Routine scaled_then_real() {
        steps.push_back("begin");
        co_await wait_seconds(0.5);
        steps.push_back("scaled");
        co_await wait_real(0.5);
        steps.push_back("real");
    }
    Routine real_only() {
        co_await wait_real(1.0);
        steps.push_back("real");
    }
    // Has no end of its own, so the tests can use it to show what stops a routine from outside.
    Routine every_frame() {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    }
    void Tick() { steps.push_back("tick@" + std::to_string(world().time().frame)); }
    // An operation may return a Routine; call_op_and_start is what sets this one going.
    Routine Wait() {
        co_await wait_seconds(1.0);
        steps.push_back("waited");
    }
};

VT_COMPONENT(Stepper) {
    VT_OP(Tick);
    VT_OP(Wait);
}
VT_TEST_REGISTER(Stepper);

namespace {

class RoutineTest : public test::WorldTest {
protected:
    Stepper* make(const std::string& name = "S") { return world().create_object(name)->add_component<Stepper>(); }
};

TEST_F(RoutineTest, FirstStepRunsBeforeTheStartingCallReturns) {
    Stepper* s = make();
    s->start_routine(s->scaled_then_real());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZeroWhileRealWaitsGoOn) {
    Stepper* a = make("A");
    Stepper* b = make("B");
    world().set_time_scale(0);
    a->start_routine(a->scaled_then_real());
    // Both routines wait while the scale is zero. The real wait of 1 s ends within the 2 s run,
    // but the scaled wait makes no progress and still needs its full 0.5 s afterwards.
    b->start_routine(b->real_only());
    run_seconds(2.0);
    EXPECT_EQ(a->steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(b->steps, (std::vector<std::string>{"real"}));
    world().set_time_scale(1);
    run_seconds(0.5);  // 30 frames of 1/60 s: exactly the scaled wait
    EXPECT_EQ(a->steps.back(), "scaled");
    run_seconds(0.5);
    EXPECT_EQ(a->steps.back(), "real");
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheExactFrame) {
    Stepper* s = make();
    s->start_routine(s->scaled_then_real());
    // A wait of 0.5 s is 30 frames, so after 29 only "begin" is recorded and the next frame adds
    // "scaled".
    world().run_frames(29);
    EXPECT_EQ(s->steps.size(), 1u);
    world().frame();
    EXPECT_EQ(s->steps.size(), 2u);
}

// A second world that has run for 10 s beside this one (a test beside a run) does not
// time this world's waits.
TEST_F(RoutineTest, WaitsAreTimedByTheirOwnWorldsClock) {
    World other;
    other.run_frames(600);
    Stepper* s = make();
    s->start_routine(s->scaled_then_real());
    // The other world also advances after the start, so a wait that used the clock of whichever
    // world ran last would be timed wrongly here.
    other.frame();
    world().run_frames(29);
    EXPECT_EQ(s->steps.size(), 1u);
    world().frame();
    EXPECT_EQ(s->steps.back(), "scaled");
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDeactivated) {
    Stepper* s = make();
    s->start_routine(s->every_frame());
    world().run_frames(3);
    int seen = s->ticks;
    s->object().set_active(false);
    world().run_frames(3);
    s->object().set_active(true);
    world().run_frames(3);
    // Deactivation ends the routine instead of pausing it: reactivating the object does not bring
    // the ticks back, and the routine would have to be started again.
    EXPECT_EQ(s->ticks, seen);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Stepper* s = make();
    s->object().set_active(false);
    s->start_routine(s->scaled_then_real());
    EXPECT_TRUE(s->steps.empty());
    EXPECT_TRUE(logged("the object is inactive"));
}

TEST_F(RoutineTest, RoutineMadeByOneComponentRunsOnAnotherAndEndsWithEither) {
    Stepper* maker = make("Maker");
    Stepper* host = make("Host");
    host->start_routine(maker->every_frame());
    world().run_frames(2);
    // One tick comes from the starting call itself and two from the frames.
    EXPECT_EQ(maker->ticks, 3);
    host->object().set_active(false);  // the owner's object decides its life
    world().run_frames(2);
    EXPECT_EQ(maker->ticks, 3);

    host->object().set_active(true);
    host->start_routine(maker->every_frame());
    world().destroy(&maker->object());  // its body reads the maker: it ends too
    world().run_frames(3);
    // A count of zero shows that the routine is gone from the scheduler, not merely idle, although
    // its host is still active.
    EXPECT_EQ(world().scheduler().running_count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunByNameInScaledTimeAndEndWithTheirComponent) {
    Stepper* s = make();
    s->invoke("Tick", 0.5f);
    // The scale drops to zero after the call was scheduled, so the delay must follow the scale as
    // it changes and not a finish time fixed at the start.
    world().set_time_scale(0);
    run_seconds(1.0);
    EXPECT_TRUE(s->steps.empty());
    world().set_time_scale(1);
    run_seconds(0.5);
    ASSERT_EQ(s->steps.size(), 1u);

    Stepper* gone = make("Gone");
    gone->invoke("Tick", 0.1f);
    EXPECT_TRUE(gone->is_invoking("Tick"));
    // Destroyed before its 0.1 s is up. The earlier call on s has already run, so the zero count
    // below speaks for this pending one.
    world().destroy(&gone->object());
    run_seconds(0.5);
    EXPECT_EQ(world().scheduler().running_count(), 0u);

    s->invoke("NoSuchOp", 0.1f);
    EXPECT_TRUE(logged("has no operation NoSuchOp"));
}

TEST_F(RoutineTest, OperationsReturningRoutinesStartThroughTheRegistry) {
    Stepper* s = make();
    call_op_and_start(*s, "Wait");
    run_seconds(1.0);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"waited"}));
}

}  // namespace
}  // namespace vt
