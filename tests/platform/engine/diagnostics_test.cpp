/*
 * Checks the messages that help find a fault in scene data or code. A lookup with a bad index
 * gives null and logs the object's path, the field and the index; a failed assertion aborts or
 * logs, depending on the build. The tests compare both the returned pointer and the log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

struct Holder : Component {};

class DiagnosticsTest : public test::WorldTest {};

TEST_F(DiagnosticsTest, SceneEntryNamesComponentObjectFieldAndIndex) {
    Object* o = world().create_object("Level");
    Object* child = world().create_object("Controller", o);
    Holder* h = child->add_component<Holder>();
    std::vector<int> counts{4, 5};
    struct Case { long long index; const int* want; };
    // The index is tested at its full 64 bits: 1 << 40 cut down to 32 bits would become 0 and
    // wrongly give the first entry.
    for (Case c : {Case{0, &counts[0]}, Case{1, &counts[1]}, Case{2, nullptr}, Case{-1, nullptr},
                   Case{1LL << 40, nullptr}}) {
        Log::get().clear();
        EXPECT_EQ(scene_entry(*h, std::as_const(counts), c.index, "NumberofEnemys"), c.want) << c.index;
        EXPECT_EQ(logged("at Level/Controller: field NumberofEnemys has no entry"), c.want == nullptr) << c.index;
    }
}

// For an array of handles the result is the target object itself. Null then has two causes, which
// the message keeps apart: entry 1 exists but is unset, while entry 2 lies beyond the two held.
TEST_F(DiagnosticsTest, SceneEntryOfAReferenceArrayGivesItsTargetAndTellsAnEmptyEntry) {
    Object* owner = world().create_object("Menu");
    Holder* h = owner->add_component<Holder>();
    Object* panel = world().create_object("Panel");
    std::vector<Handle<Object>> panels{panel->handle(), Handle<Object>()};
    struct Case { long long index; Object* want; const char* error; };
    for (Case c : {Case{0, panel, nullptr}, Case{1, nullptr, " at Menu: field panels entry 1 is not set"},
                   Case{2, nullptr, " at Menu: field panels has no entry 2 (it holds 2)"}}) {
        Log::get().clear();
        EXPECT_EQ(scene_entry(*h, panels, c.index, "panels"), c.want) << c.index;
        if (c.error) EXPECT_TRUE(logged(c.error)) << c.index;
        else EXPECT_TRUE(Log::get().lines().empty());
    }
}

TEST_F(DiagnosticsTest, AFailedAssertStopsDebugBuildsAndIsLoggedInRelease) {
    if (VT_ASSERTS_ABORT) {
        // The death test runs the statement in a child process, so the message is matched against
        // that child's error output and not against this program's log.
        EXPECT_DEATH(VT_ASSERT(1 + 1 == 3, "arithmetic broke: ", 42), "arithmetic broke: 42");
    } else {
        VT_ASSERT(1 + 1 == 3, "arithmetic broke: ", 42);
        EXPECT_TRUE(logged("assertion failed: 1 + 1 == 3"));
        EXPECT_TRUE(logged("arithmetic broke: 42"));
    }
    VT_ASSERT(true, "never");
    EXPECT_FALSE(logged("never"));
}

}  // namespace
}  // namespace vt
