// The small scene behaviours: distortion effect, switches, rotators, camera facing,
// the frame-rate label and the turntables.
#include <gtest/gtest.h>

#include "game/scene/distortion_effect.h"
#include "game/scene/fps_display.h"
#include "game/scene/rotators.h"
#include "game/scene/switches.h"
#include "game/scene/turntable.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"
#include "tests/support/game_fixture.h"

namespace vt::test {
namespace {

// Fixture for the behaviours that need a world. TurntableTest extends it, while the helpers here
// serve the distortion and rotator tests.
class SceneBehaviourTest : public GameTest {
protected:
    // Builds an effect object with a hidden child as its visuals and hands the child back through
    // the second argument. The child starts inactive so that a later active state can only come
    // from playEffect().
    distortion_effect* make_distortion(const std::string& name, Object** visuals) {
        Object* o = world().create_object(name);
        auto* d = o->add_component<distortion_effect>();
        *visuals = world().create_object("Visuals", o);
        (*visuals)->set_active(false);
        d->Effect = (*visuals)->handle();
        return d;
    }
    // Euler z of an object turned about its own z only, in (-180, 180].
    static float roll(const Object& o) {
        // The angle may come back as a full-circle value: 320 is turned into -40, so a negative
        // turn can be compared directly.
        float z = o.transform().euler().z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(SceneBehaviourTest, ASecondDistortionEffectRemovesItselfAndTheFirstKeepsServing) {
    Object* v1 = nullptr;
    Object* v2 = nullptr;
    distortion_effect* first = make_distortion("First", &v1);
    distortion_effect* second = make_distortion("Second", &v2);
    // The duplicate is gone after this frame, so the checks on which component remains have to
    // follow it.
    world().frame();
    EXPECT_EQ(distortion_effect::live(), first);
    // The component is looked up again through its object, because the pointer named second may no
    // longer be used once the component has removed itself.
    EXPECT_EQ(world().find_path("Second")->get_component<distortion_effect>(), nullptr);
    EXPECT_NE(world().find_path("Second"), nullptr);  // its object stays
    (void)second;
    first->playEffect();
    EXPECT_TRUE(v1->active_self());
}

TEST_F(SceneBehaviourTest, TheNextScenesFirstEffectTakesOverOnceTheOldOneIsGone) {
    Object* v1 = nullptr;
    distortion_effect* old_one = make_distortion("Old", &v1);
    world().frame();
    // After the following frame old_one and v1 point to destroyed objects and must not be used.
    world().destroy(&old_one->object());
    world().frame();
    EXPECT_EQ(distortion_effect::live(), nullptr);
    Object* v2 = nullptr;
    distortion_effect* next = make_distortion("Next", &v2);
    // No frame runs between creation and this check: with no live effect left, the new one
    // registers as soon as it is added.
    EXPECT_EQ(distortion_effect::live(), next);
}

TEST_F(SceneBehaviourTest, OverlappingPlaysAreCutShortByTheEarliest) {
    Object* visuals = nullptr;
    distortion_effect* d = make_distortion("Effect", &visuals);
    world().frame();
    d->playEffect();  // t = 0
    run_seconds(2);
    d->playEffect();  // t = 2
    // Now t = 2.95, just before the three seconds of the first play run out.
    run_seconds(0.95);
    EXPECT_TRUE(visuals->active_self());
    // The second play neither cancels nor extends the first wait, so the visuals vanish about one
    // second after it began instead of three.
    run_seconds(0.1);  // t = 3.05: the first wait is over
    EXPECT_FALSE(visuals->active_self());
    run_seconds(2.5);  // the second wait hides it again at 5
    EXPECT_FALSE(visuals->active_self());
    d->playEffect();
    // Stopping hides the visuals within the call, with no frame needed, although the wait of this
    // play has not run out.
    d->StopEffect();
    EXPECT_FALSE(visuals->active_self());
}

TEST_F(SceneBehaviourTest, GameObjectOffWaitsAfreshAfterEachEnable) {
    Object* o = world().create_object("Flash");
    o->add_component<GameObjectOff>()->Time = 1;
    run_seconds(0.6);
    o->set_active(false);
    // Off and on again with no frame between must still restart the wait. If the first one counted
    // on, the object would be off after the next 0.6 s.
    o->set_active(true);
    run_seconds(0.6);
    EXPECT_TRUE(o->active_self());  // 1.2 s since the first enable, 0.6 since the second
    // This brings the second wait to 1.05 s, just past its limit of 1.
    run_seconds(0.45);
    EXPECT_FALSE(o->active_self());
}

TEST_F(SceneBehaviourTest, DisableObjectSwitchesItsObjectOffWhenCalled) {
    Object* o = world().create_object("Panel");
    auto* d = o->add_component<disableobject>();
    // Called by its registered name, so the test also fails if the method is no longer bound under
    // that name.
    call_op(*d, "_le");
    EXPECT_FALSE(o->active_self());
}

TEST_F(SceneBehaviourTest, RotatorsTurnByAFixedStepPerFrameWhateverTheFrameTime) {
    Object* pickup = world().create_object("Pickup");
    pickup->add_component<RotatePickUp>()->speed = 2;
    Object* spinner = world().create_object("Spinner");
    spinner->add_component<RotateScript>();
    world().run_frames(10);
    // The second ten frames are much longer than the default ones but must add the same angle. A
    // step scaled by frame time would give a different total.
    clock_->set_frame_seconds(0.2);
    world().run_frames(10);
    // 20 frames of 2 degrees in the negative direction give -40.
    EXPECT_NEAR(roll(*pickup), -40, 1e-3f);
    // The spinner keeps its default step, half a degree per frame, so 20 frames give 10.
    EXPECT_NEAR(roll(*spinner), 10, 1e-3f);
}

TEST_F(SceneBehaviourTest, ParentNullDetachesKeepingTheWorldPose) {
    Object* parent = world().create_object("Parent");
    parent->transform().set_position({1, 2, 3});
    // The parent is moved, turned and scaled, so a child that merely kept its local values would
    // end up in a visibly different pose.
    parent->transform().set_euler({0, 90, 0});
    parent->transform().set_local_scale({2, 2, 2});
    Object* child = world().create_object("Child", parent);
    child->transform().set_local_position({1, 0, 0});
    child->transform().set_local_scale({1, 3, 1});
    // Position and rotation are taken while the child is still attached, since the frame below
    // detaches it.
    const Vec3 at = child->transform().position();
    const Quat rot = child->transform().rotation();
    child->add_component<ParentNull>();
    world().frame();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_LT(distance(child->transform().position(), at), 1e-5f);
    EXPECT_LT(angle_between(child->transform().rotation(), rot), 0.01f);
    // Without a parent the local scale has to carry the parent's factor of 2 as well: 1, 3, 1
    // becomes 2, 6, 2.
    EXPECT_EQ(child->transform().local_scale(), (Vec3{2, 6, 2}));
}

TEST_F(SceneBehaviourTest, LookAtCamTurnsAboutTheVerticalToFaceAwayFromTheCamera) {
    Object* cam = world().create_object("Camera");
    cam->add_component<Camera>();
    // Seen from the sign the camera is 10 along x and 4 higher. Only the horizontal part counts,
    // so facing away means forward = (-1, 0, 0), with no tilt.
    cam->transform().set_position({10, 5, 0});
    Object* sign = world().create_object("Sign");
    sign->transform().set_position({0, 1, 0});
    sign->add_component<LookAtCam>();
    world().frame();
    const Vec3 f = sign->transform().forward();
    EXPECT_NEAR(f.x, -1, 1e-4f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(sign->transform().up().y, 1, 1e-4f);
    // The horizontal offset is now zero and gives no direction, so the sign must keep its last
    // heading.
    cam->transform().set_position({0, 9, 0});  // straight above: nothing to face
    world().frame();
    EXPECT_NEAR(sign->transform().forward().x, -1, 1e-4f);
}

TEST_F(SceneBehaviourTest, FpsDisplayAveragesRealFrameTimeAndDrawsItsLabel) {
    EXPECT_EQ(FPSDisplay::Label(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.05f), "50.0 ms (20 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.0125f), "12.5 ms (80 fps)");
    Object* o = world().create_object("Fps");
    auto* fps = o->add_component<FPSDisplay>();
    world().set_time_scale(0);  // the average is of real time
    world().frame();
    // The average starts at 0 and moves a tenth of the way to the real frame time in each frame,
    // so the first frame gives 0.1 x 1/60.
    EXPECT_NEAR(fps->deltaTime, 0.1f / 60, 1e-7f);
    // The remaining gap shrinks by a factor of 0.9 per frame, so after 300 more it is far below
    // the tolerance.
    world().run_frames(300);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6f);
    // Headless, on the null drawer, it draws nothing; a drawer of its own stands for a screen.
    world().frame();
    EXPECT_TRUE(world().null_gui().labels.empty());
    NullGui screen;
    screen.height = 1080;
    screen.width = 1920;
    // The world is given a pointer to a local object, so it is taken away again right after the
    // one frame that draws.
    world().set_gui(&screen);
    world().frame();
    world().set_gui(nullptr);
    // Exactly one label is expected from the one frame, and front() below needs it to exist.
    ASSERT_EQ(screen.labels.size(), 1u);
    const NullGui::Label& l = screen.labels.front();
    EXPECT_EQ(l.text, "16.7 ms (60 fps)");
    EXPECT_EQ(l.font_size, 21);  // 1080 x 2 / 100, truncated
    EXPECT_EQ(l.rect.x, 0);
    EXPECT_EQ(l.rect.y, 0);
    EXPECT_EQ(l.rect.w, 1920);
    // The label spans the full width and is as high as its font size.
    EXPECT_EQ(l.rect.h, 21);
    EXPECT_EQ(l.color, (Color{0, 0, 0.5f, 1}));
}

class TurntableTest : public SceneBehaviourTest {
protected:
    // The base set-up has to run first, because creating the model needs the world.
    void SetUp() override {
        SceneBehaviourTest::SetUp();
        model = world().create_object("Model");
        table = model->add_component<Spinner>();
    }
    // The same folding as in roll(), about y: a turn of -2 that reads as 358 comes back as -2.
    float yaw() const {
        float y = model->transform().euler().y;
        return y > 180 ? y - 360 : y;
    }
    // One frame with the pointer pressed (first frame) or held, and "Mouse X" = a.
    void drag_frame(float a) {
        // Pressing again without a release counts as holding, so only the first call after a
        // release is a press frame.
        world().input().press_pointer({100, 100});
        world().input().set_axis("Mouse X", a);
        world().frame();
    }
    // This also runs a frame, so further calls with the pointer already up simply advance the
    // coasting by one frame each.
    void release() {
        world().input().release_pointer({100, 100});
        world().frame();
    }
    Object* model = nullptr;
    Spinner* table = nullptr;
};

TEST_F(TurntableTest, NeverDraggedItTurnsHalfADegreePerFrame) {
    // With no drag the speed stays at 0.5, so 20 frames turn the model by 10 degrees in the
    // starting direction.
    world().run_frames(20);
    EXPECT_NEAR(yaw(), 10, 1e-3f);
    EXPECT_EQ(table->i_direction, 1);
}

TEST_F(TurntableTest, APressStopsItThenItPicksUpInStepsInTheLastDirection) {
    world().run_frames(4);
    drag_frame(0);  // the press frame: speed 0, no turn
    EXPECT_EQ(table->f_difX, 0);
    const float at_press = yaw();
    release();      // coasting: 0.05
    release();      // 0.10
    // The turn is the sum of the two coasting speeds, 0.05 + 0.10.
    EXPECT_NEAR(yaw() - at_press, 0.15f, 1e-4f);
    // The speed climbs by 0.05 per frame until it reaches 0.5. Rounding can leave the tenth step
    // just short and cause one more, so the checks below accept anything from 0.5 to 0.55.
    world().run_frames(20);
    EXPECT_GE(table->f_difX, 0.5f - 1e-4f);
    EXPECT_LE(table->f_difX, 0.55f + 1e-4f);
}

TEST_F(TurntableTest, DraggingTurnsByMinusThePreviousPlusTheCurrentAxisValue) {
    // The press frame itself does not turn the model; it only begins the drag.
    drag_frame(0);    // press
    drag_frame(2);    // f_lastX 0 < 2: turn -2, f_lastX := -2
    EXPECT_NEAR(yaw(), -2, 1e-3f);
    EXPECT_EQ(table->i_direction, -1);
    // The turn is f_lastX minus the axis value, and f_lastX then becomes the negated axis value.
    // Here -2 - (-5) = 3, which takes the yaw from -2 to 1.
    drag_frame(-5);   // -2 > -5: turn +3, f_lastX := 5
    EXPECT_NEAR(yaw(), 1, 1e-3f);
    EXPECT_EQ(table->i_direction, 1);
    release();        // coasting from 3 degrees: 2.95 in the positive direction
    // The last drag speed of 3 falls by 0.05 in the first free frame, so the yaw becomes 1 + 2.95.
    EXPECT_NEAR(yaw(), 3.95f, 1e-3f);
    // The next drag starts from the f_lastX the previous one left (5).
    drag_frame(0);
    // The press frame before this one left f_lastX at 5 and did not turn the model, so 5 - 1 = 4
    // is added to 3.95.
    drag_frame(1);    // 5 > 1: turn +4
    EXPECT_NEAR(yaw(), 7.95f, 1e-3f);
}

}  // namespace
}  // namespace vt::test
