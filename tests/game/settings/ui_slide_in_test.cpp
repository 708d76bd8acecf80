// Slide-in panels on a 1920 x 1080 screen: where they start, when they move and how.
#include <string>
#include <vector>

#include "game/settings/ui_slide_in.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/settings/settings_fixture.h"

namespace vt::test {
namespace {

// Builds panels from code on the "settings" test content, which also holds the scenes "Slides" and
// "BadSlide".
class SlideInTest : public SettingsTest {
protected:
    SlideInTest() : SettingsTest(fixtures("settings")) {}

    // A panel resting at (10, 20), created inactive and then enabled.
    UI_SlideIn* panel(SlideType type, float smooth, float delay) {
        // The object stays inactive until its rect and fields are set, because enabling reads the
        // resting position and the side to work out the start position.
        Object* o = world().create_object("Panel");
        o->set_active(false);
        // `rect` is replaced on each call, so at() follows the newest panel.
        rect = o->add_component<RectTransform>();
        rect->set_anchored_position({10, 20});
        auto* s = o->add_component<UI_SlideIn>();
        s->slideType = type;
        s->smooth = smooth;
        s->delayTime = delay;
        o->set_active(true);
        return s;
    }
    Vec2 at() const { return rect->anchored_position(); }

    RectTransform* rect = nullptr;
};

TEST_F(SlideInTest, EachSideStartsItsOffsetAwayFromTheRestingPosition) {
    struct Case {
        SlideType type;
        Vec2 start;
    };
    // The offsets come from the 1920 x 1080 screen: from the left the panel starts at x = 10 -
    // 3840 = -3830. The last value names no side, and such a panel starts where it rests.
    const std::vector<Case> cases{
        {SlideType::FromBottom, {10, 20 - 1080}},
        {SlideType::FromTop, {10, 20 + 1080}},
        {SlideType::FromLeft, {10 - 2 * 1920, 20}},  // two widths
        {SlideType::FromRight, {10 + 1920, 20}},
        {static_cast<SlideType>(7), {10, 20}},
    };
    for (const Case& c : cases) {
        UI_SlideIn* s = panel(c.type, 0.5f, 1);
        EXPECT_EQ(at(), c.start) << to_string(c.type);
        EXPECT_EQ(s->anchoredPosition, (Vec2{10, 20}));
        EXPECT_FALSE(s->flag);
    }
}

TEST_F(SlideInTest, TheScreenSizeIsTheRenderResolutionInPixels) {
    // At 800 x 600 two widths are 1600, so x starts at -1590 and not at the -3830 of the default
    // screen.
    screen().set_resolution(800, 600, true);
    panel(SlideType::FromLeft, 0, 0);
    EXPECT_EQ(at(), (Vec2{10 - 1600, 20}));
}

TEST_F(SlideInTest, TheMotionWaitsTheDelayInGameTime) {
    // At half speed a delay of 0.5 s takes 1 s of real time. After 0.95 s the panel still waits;
    // after 1.05 s, or 0.525 s of game time, it has moved, and smooth 1 takes it the whole way in
    // one frame.
    world().set_time_scale(0.5f);
    panel(SlideType::FromRight, 1, 0.5f);
    run_seconds(0.95);  // 0.475 s of game time
    EXPECT_EQ(at().x, 10 + 1920);
    run_seconds(0.1);
    EXPECT_EQ(at().x, 10);
}

TEST_F(SlideInTest, APausedGameWaitsTheDelayInRealTimeAndStillSlidesIn) {
    // Game time stands still at scale 0, so a delay counted in it would never end and the panel
    // would stay off screen.
    world().set_time_scale(0);
    UI_SlideIn* s = panel(SlideType::FromBottom, 1, 0.5f);
    run_seconds(0.45);
    EXPECT_FALSE(s->flag);
    EXPECT_EQ(at().y, 20 - 1080);
    run_seconds(0.1);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(at(), (Vec2{10, 20}));
}

TEST_F(SlideInTest, AZeroDelayMovesFromTheFollowingFrameAtAFixedFractionPerFrame) {
    // Each frame covers half of what is left, so the distance goes 1920, 960, 480.
    UI_SlideIn* s = panel(SlideType::FromRight, 0.5f, 0);
    world().frame();  // the wait ends after this frame's per-frame calls
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(at().x, 10 + 1920);
    world().frame();
    EXPECT_FLOAT_EQ(at().x, 10 + 960);  // k = 0.5 of the way
    world().frame();
    EXPECT_FLOAT_EQ(at().x, 10 + 480);
    EXPECT_EQ(at().y, 20);  // a horizontal panel never moves y
}

TEST_F(SlideInTest, TheSmoothStepClampsItsFactor) {
    struct Case {
        float factor, expected;
    };
    // The curve is 3t² - 2t³: for 0.25 that is 0.1875 - 0.03125 = 0.15625, or 15.625 of 100.
    // Factors below 0 count as 0 and those above 1 as 1.
    for (const Case& c : std::vector<Case>{{-1, 0}, {0, 0}, {0.25f, 15.625f}, {0.5f, 50}, {1, 100}, {3, 100}})
        EXPECT_FLOAT_EQ(UI_SlideIn::SmoothStep(0, 100, c.factor), c.expected) << c.factor;
}

TEST_F(SlideInTest, SmoothOneArrivesOnTheFirstMovingFrameAndZeroNeverMoves) {
    panel(SlideType::FromTop, 1, 0);
    // The first frame ends the wait and the second one moves.
    world().run_frames(2);
    EXPECT_EQ(at(), (Vec2{10, 20}));

    panel(SlideType::FromTop, 0, 0);
    world().run_frames(10);
    EXPECT_EQ(at(), (Vec2{10, 20 + 1080}));
}

TEST_F(SlideInTest, EnablingAgainBeforeSettlingStartsFurtherOut) {
    // With smooth 0 the panel stays at its start, x = 1930. Enabling it again adds the offset to
    // where it is now, not to the resting 10, which gives 3850.
    panel(SlideType::FromRight, 0, 0);
    world().frame();
    rect->object().set_active(false);
    rect->object().set_active(true);
    EXPECT_EQ(at().x, 10 + 2 * 1920);
}

TEST_F(SlideInTest, CloseWindowSendsAVerticalPanelUpForGood) {
    UI_SlideIn* s = panel(SlideType::FromBottom, 1, 0);
    world().run_frames(2);
    s->CloseWindow();
    world().frame();
    // The closed height is 1.25 x 1080 = 1350, whatever the resting height was; x stays as it is.
    EXPECT_EQ(at(), (Vec2{10, 1.25f * 1080}));
    // The next opening eases towards the closed position, not the old one.
    rect->object().set_active(false);
    // Closing has replaced the target itself, so opening again ends at 1350 and not at the old 20.
    rect->object().set_active(true);
    world().run_frames(2);
    EXPECT_EQ(at().y, 1.25f * 1080);
}

TEST_F(SlideInTest, CloseWindowLeavesAHorizontalPanelWhereItRests) {
    UI_SlideIn* s = panel(SlideType::FromLeft, 1, 0);
    world().run_frames(2);
    // Closing sets a new height for panels that slide vertically; one from the left has no such
    // step and keeps its target.
    s->CloseWindow();
    world().run_frames(2);
    EXPECT_EQ(at(), (Vec2{10, 20}));
}

TEST_F(SlideInTest, ScenesGiveTheSideByNameOrNumberAndAnUnknownNameIsRefused) {
    ASSERT_TRUE(world().load_scene_now("Slides"));
    EXPECT_EQ(world().find_path("ByName")->get_component<UI_SlideIn>()->slideType, SlideType::FromRight);
    EXPECT_EQ(world().find_path("ByNumber")->get_component<UI_SlideIn>()->slideType, SlideType::FromLeft);
    // An unknown name fails the whole load instead of falling back to a default side.
    EXPECT_FALSE(world().load_scene_now("BadSlide"));
    EXPECT_TRUE(logged("unknown slide type \"FromSide\""));
}

TEST_F(SlideInTest, WithoutARectTransformThePanelLogsAndNothingBreaks) {
    Object* o = world().create_object("NoRect");
    // The object is active, so the component starts without a rect at once. Three frames take it
    // past the wait and into the moving phase.
    o->add_component<UI_SlideIn>()->smooth = 1;
    world().run_frames(3);
    EXPECT_TRUE(logged("UI_SlideIn at NoRect: rectObject"));
}

}  // namespace
}  // namespace vt::test
