/*
 * Checks how the navigation system and canvas are looked up and which labels reach the screen. The
 * hooks are shared global state, so the fixture resets them around each test. The drawing test
 * places elements at known distances from the player, runs frames and reads the labels that the
 * null GUI recorded.
 */
#include <gtest/gtest.h>

#include "platform/engine/object.h"
#include "platform/hudnav/hud_navigation.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

class HudNavigationTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        hudnav_hooks() = {};
    }
    void TearDown() override {
        // The fallbacks capture raw component pointers, so they go before the world that owns
        // those components.
        hudnav_hooks() = {};
        WorldTest::TearDown();
    }
};

TEST_F(HudNavigationTest, InstancesFallBackToTheGameHookOnlyWhenNoneIsLive) {
    EXPECT_EQ(HudNavigationSystem::instance(), nullptr);
    EXPECT_EQ(HudNavigationCanvas::instance(), nullptr);

    // The game's level controller holds objects whose components never registered
    // (their object was never active).
    Object* fallback = world().create_object("FallbackNav");
    // Must come before the components are added, or they would register at once as the live
    // instances.
    fallback->set_active(false);
    auto* held_sys = fallback->add_component<HudNavigationSystem>();
    auto* held_canvas = fallback->add_component<HudNavigationCanvas>();
    EXPECT_EQ(HudNavigationSystem::instance(), nullptr);
    hudnav_hooks().fallback_system = [held_sys] { return held_sys; };
    hudnav_hooks().fallback_canvas = [held_canvas] { return held_canvas; };
    EXPECT_EQ(HudNavigationSystem::instance(), held_sys);
    EXPECT_EQ(HudNavigationCanvas::instance(), held_canvas);

    // Both hooks are still set here, so this shows that a registered component wins over them.
    Object* live = world().create_object("Nav");
    auto* sys = live->add_component<HudNavigationSystem>();
    auto* canvas = live->add_component<HudNavigationCanvas>();
    EXPECT_EQ(HudNavigationSystem::instance(), sys);
    EXPECT_EQ(HudNavigationCanvas::instance(), canvas);
}

TEST_F(HudNavigationTest, CanvasDrawsLiveElementsInRangeWithTheirDistance) {
    Object* nav = world().create_object("Nav");
    auto* sys = nav->add_component<HudNavigationSystem>();
    nav->add_component<HudNavigationCanvas>();
    Object* player = world().create_object("Player");
    sys->player = player->handle();

    Object* near = world().create_object("Near");
    near->transform().set_position({0, 0, 12});
    near->add_component<HudNavigationElement>()->label = "Goal";
    Object* far = world().create_object("Far");
    far->transform().set_position({0, 0, 500});
    far->add_component<HudNavigationElement>();
    Object* gone = world().create_object("Gone");
    gone->add_component<HudNavigationElement>();
    world().destroy(gone);
    world().frame();  // the destruction takes effect at the end of this frame
    world().frame();

    ASSERT_EQ(world().null_gui().labels.size(), 1u);
    EXPECT_EQ(world().null_gui().labels[0].text, "Goal 12m");
    // Near and Far: being out of range stops the drawing, not the membership. Only the destroyed
    // element has left the list.
    EXPECT_EQ(sys->elements().size(), 2u);

    // Deactivating the object also takes its element off the list, which leaves Far alone.
    near->set_active(false);
    world().frame();
    EXPECT_TRUE(world().null_gui().labels.empty());
    EXPECT_EQ(sys->elements().size(), 1u);
}

}  // namespace
}  // namespace vt
