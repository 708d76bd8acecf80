// The launch resolution, the custom multiples, one registered scaler, and ScaleSetting.
#include <climits>
#include <vector>

#include "game/settings/resolution_scaler.h"
#include "platform/engine/reflect.h"
#include "tests/game/settings/settings_fixture.h"

namespace vt::test {
namespace {

// Worlds here are built on the test's own "settings" content folder, not the shipped one; the
// scenes "LaterScaler" and "Empty" are loaded from it.
class ResolutionScalerTest : public SettingsTest {
protected:
    ResolutionScalerTest() : SettingsTest(fixtures("settings")) {}

    // The component goes onto an inactive object so that its scale is in place before
    // set_active(true) runs the launch step. On an active object add_component would run that step
    // at once with the default scale, as the test with the "Plain" object relies on.
    ResolutionScaler* scaler(float scale = ResolutionScaler::kDefaultScale) {
        Object* o = world().create_object("Scaler");
        o->set_active(false);
        auto* s = o->add_component<ResolutionScaler>();
        s->resolutionScale = scale;
        o->set_active(true);
        return s;
    }
    // A new run: the scaler of the old world is gone with it.
    void new_world() {
        // The old world is destroyed before the next one is made, so its scaler is no longer the
        // instance when the next scaler starts. The raw clock pointer is taken before the move,
        // because the world owns the clock afterwards.
        world_.reset();
        auto clock = std::make_unique<ManualClock>(1.0 / 60.0);
        clock_ = clock.get();
        world_ = std::make_unique<World>(std::move(clock), content_);
    }
};

TEST_F(ResolutionScalerTest, LaunchRendersAtTheScaledDisplaySizeTruncated) {
    struct Case {
        int w, h;
        float scale;
        Resolution expected;
    };
    // With 0.7f, which is slightly below 0.7, the exact product with 1000 is about 699.99999 and
    // would truncate to 699. Float arithmetic rounds it to 700 first.
    const std::vector<Case> cases{{1080, 2340, 0.75f, {810, 1755}},
                                  {1081, 2340, 0.75f, {810, 1755}},  // 810.75 truncated
                                  {1000, 2000, 0.7f, {700, 1400}},   // in float, as the sizes are kept
                                  {1080, 2340, 1, {1080, 2340}}};
    for (const Case& c : cases) {
        // Each case needs its own world, because a second scaler beside a living first one leaves
        // the screen alone.
        new_world();
        device_services().reset();
        screen().set_display(c.w, c.h);
        ResolutionScaler* s = scaler(c.scale);
        EXPECT_EQ(screen().resolution(), c.expected) << c.w << " x " << c.scale;
        EXPECT_TRUE(screen().fullscreen());
        EXPECT_EQ(screen().target_frame_rate(), 60);
        EXPECT_EQ(ResolutionScaler::instance(), s);
        EXPECT_FLOAT_EQ(s->defaultResolutionWidth, static_cast<float>(c.w));
        EXPECT_TRUE(s->object().persistent());
    }
}

TEST_F(ResolutionScalerTest, TheScaleIsThreeQuartersUnlessTheSceneSaysOtherwise) {
    screen().set_display(1080, 2340);
    world().create_object("Plain")->add_component<ResolutionScaler>();
    EXPECT_EQ(screen().resolution(), (Resolution{810, 1755}));
}

TEST_F(ResolutionScalerTest, AScaleOutsideItsRangeIsLoggedAndReplacedByTheDefault) {
    screen().set_display(1000, 2000);
    // Used as given, 3 would ask for 3000 x 6000; the default 0.75 gives 750 x 1500.
    scaler(3);
    EXPECT_TRUE(logged("ResolutionScaler at Scaler: field resolutionScale 3 is outside"));
    EXPECT_EQ(screen().resolution(), (Resolution{750, 1500}));
}

TEST_F(ResolutionScalerTest, ALaterScalerChangesNothingAndEndsWithItsScene) {
    screen().set_display(1080, 2340);
    ResolutionScaler* first = scaler();
    // These values differ from what a launch sets (810 x 1755 at 60), so a second launch step
    // would show up in the checks below.
    screen().set_resolution(640, 480, false);
    screen().set_target_frame_rate(30);

    ASSERT_TRUE(world().load_scene_now("LaterScaler"));
    auto* later = world().find_path("LaterScaler")->get_component<ResolutionScaler>();
    EXPECT_EQ(screen().resolution(), (Resolution{640, 480}));
    EXPECT_EQ(screen().target_frame_rate(), 30);
    EXPECT_EQ(ResolutionScaler::instance(), first);
    // Zero means that the later scaler did not record the display size either.
    EXPECT_FLOAT_EQ(later->defaultResolutionWidth, 0);
    EXPECT_FALSE(later->object().persistent());

    // The handle is taken while the component still exists. After the scene change it tests false,
    // whereas the raw pointer could no longer be used.
    Handle<ResolutionScaler> gone = later->handle<ResolutionScaler>();
    ASSERT_TRUE(world().load_scene_now("Empty"));
    EXPECT_FALSE(gone);
    EXPECT_EQ(ResolutionScaler::instance(), first);
}

TEST_F(ResolutionScalerTest, CustomResolutionsAreWholeMultiplesOfTheRecordedDisplay) {
    screen().set_display(1080, 2340);
    ResolutionScaler* s = scaler();
    screen().set_display(500, 500);  // a later change of the display is not followed
    // Called by name here and directly below, so both ways in are covered. The multiple applies to
    // the recorded 1080 x 2340 and not to the scaled 810 x 1755.
    call_op(*s, "SetResolutionCustom", 1);
    EXPECT_EQ(screen().resolution(), (Resolution{1080, 2340}));
    EXPECT_TRUE(screen().fullscreen());
    s->SetResolutionCustom(2);
    EXPECT_EQ(screen().resolution(), (Resolution{2160, 4680}));
}

TEST_F(ResolutionScalerTest, ACustomMultipleWithNoValidSizeIsRefusedByTheScreen) {
    screen().set_display(1080, 2340);
    ResolutionScaler* s = scaler();
    // Zero and -1 give no positive size, and INT_MAX times 1080 does not fit an int. The launch
    // resolution has to survive each of them.
    for (int bad : {0, -1, INT_MAX}) {
        s->SetResolutionCustom(bad);
        EXPECT_EQ(screen().resolution(), (Resolution{810, 1755})) << bad;
    }
    EXPECT_TRUE(logged("Screen: resolution 0 x 0 refused"));
}

TEST_F(ResolutionScalerTest, ScaleSetupShrinksTheObjectInPlace) {
    Object* o = world().create_object("Badge");
    o->transform().set_local_position({1, 2, 3});
    // The scale becomes tiny but not zero, and the object stays active where it was.
    call_op(*o->add_component<ScaleSetting>(), "ScaleSetup");
    EXPECT_EQ(o->transform().local_scale(), (Vec3{0.0001f, 0.0001f, 0.0001f}));
    EXPECT_EQ(o->transform().local_position(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(o->active_self());
}

}  // namespace
}  // namespace vt::test
