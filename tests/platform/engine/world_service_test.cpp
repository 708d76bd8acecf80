#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace vt {
namespace {

int g_alive = 0;

struct CountingService : WorldSystem {
    CountingService() { ++g_alive; }
    ~CountingService() override { --g_alive; }
    void frame_begin(double) override { ++frames; }
    int frames = 0;
};

// Makes another service from inside the frame's walk over the systems.
struct MakerService : WorldSystem {
    void frame_begin(double) override { World::current().service<CountingService>(); }
};

class WorldServiceTest : public test::WorldTest {};

TEST_F(WorldServiceTest, OneServicePerTypeRunsInFramesAndEndsWithItsWorld) {
    CountingService& a = world().service<CountingService>();
    EXPECT_EQ(&a, &world().service<CountingService>());
    world().run_frames(2);
    EXPECT_EQ(a.frames, 2);
    EXPECT_EQ(g_alive, 1);
    world_.reset();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(WorldServiceTest, AServiceMadeWhileSystemsRunIsSafeAndRunsThatFrame) {
    world().service<MakerService>();
    world().frame();  // makes the counting service during this walk, which then reaches it
    world().frame();
    EXPECT_EQ(world().service<CountingService>().frames, 2);
}

}  // namespace
}  // namespace vt
