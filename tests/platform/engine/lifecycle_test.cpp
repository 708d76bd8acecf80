/*
 * Drives small worlds frame by frame and checks when component hooks run, what handles and lookups
 * see, and how world poses follow the parent chain. Recording components append to one shared
 * list, and the tests compare that list after each step. Creation and enabling run as soon as an
 * active object gets a component, the start hook waits for the next frame, and destruction takes
 * effect at the end of a frame. Many tests therefore run a frame and clear the list before the
 * part they measure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

// Shared by the recording components, so that the order between different objects can be seen.
// Lifecycle tests start with it empty.
std::vector<std::string> g_calls;

// Appends its label and the hook's name each time a hook runs. The label is read at that moment,
// so one set after add_component misses the create and enable entries of an active object, which
// carry the default "r".
class Recorder : public Component {
public:
    std::string label = "r";
    void on_create() override { g_calls.push_back(label + ":create"); }
    void on_enable() override { g_calls.push_back(label + ":enable"); }
    void on_start() override { g_calls.push_back(label + ":start"); }
    void on_physics_step() override { g_calls.push_back(label + ":physics"); }
    void on_frame() override { g_calls.push_back(label + ":frame"); }
    void on_after_frame() override { g_calls.push_back(label + ":after"); }
    void on_gui(ImmediateGui&) override { g_calls.push_back(label + ":gui"); }
    void on_disable() override { g_calls.push_back(label + ":disable"); }
    void on_destroy() override { g_calls.push_back(label + ":destroy"); }
};

class Thrower : public Component {
public:
    int frames = 0;
    void on_frame() override {
        // Thrown after the count goes up, so the count shows how often the hook was entered even
        // though it never finishes.
        ++frames;
        throw std::runtime_error("boom");
    }
};

class LifecycleTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInFrameOrderFromCreationToDestruction) {
    Object* o = world().create_object("A");
    o->add_component<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:create", "r:enable"}));
    g_calls.clear();
    world().frame();  // 1/60 s: no physics step yet (0.02 s)
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:start", "r:frame", "r:after", "r:gui"}));
    g_calls.clear();
    // Two frames of 1/60 s make about 0.033 s, enough for one step of 0.02 s and leaving about
    // 0.013 s. The third frame raises that to 0.03 s, so it has exactly one step as well.
    world().frame();  // accumulator passes 0.02 s
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:physics", "r:frame", "r:after", "r:gui"}));
    g_calls.clear();
    world().destroy(o);
    EXPECT_TRUE(o->handle());  // still there until the end of the frame
    world().frame();
    // The doomed object still goes through a full frame; disable and destroy come after its last
    // gui call.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:physics", "r:frame", "r:after", "r:gui", "r:disable", "r:destroy"}));
}

// A handle follows the object and not its memory: it still works between the destroy call and the
// end of the frame, then reads empty, even if a new object takes the same slot.
TEST_F(LifecycleTest, HandlesReadEmptyAfterTheEndOfTheFrame) {
    Object* o = world().create_object("A");
    Recorder* r = o->add_component<Recorder>();
    Handle<Object> ho = o->handle();
    Handle<Recorder> hr = r->handle<Recorder>();
    world().frame();
    world().destroy(o);
    EXPECT_EQ(ho.get(), o);
    world().frame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    // A new object may reuse the slot; the old handle still reads empty.
    Object* b = world().create_object("B");
    EXPECT_FALSE(ho);
    EXPECT_TRUE(b->handle());
}

TEST_F(LifecycleTest, InactiveObjectsDeferCreationAndDisableComponents) {
    Object* parent = world().create_object("P");
    Object* child = world().create_object("C", parent);
    parent->set_active(false);
    // Under an inactive parent no hook runs yet, so this label is in place in time for the create
    // entry.
    child->add_component<Recorder>()->label = "c";
    EXPECT_TRUE(g_calls.empty());
    world().frame();
    EXPECT_TRUE(g_calls.empty());
    parent->set_active(true);
    // The delayed create and enable run inside set_active itself, without waiting for a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:create", "c:enable"}));
    g_calls.clear();
    parent->set_active(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:disable"}));
    // The child's own flag is untouched by its parent; only the combined state is off.
    EXPECT_TRUE(child->active_self());
    EXPECT_FALSE(child->active_in_hierarchy());
}

// A component made inside on_frame is created and enabled at once, but is left out of the rest of
// the frame that is running. Its start hook comes first in the next frame, even before physics.
TEST_F(LifecycleTest, ComponentsCreatedDuringAFrameJoinTheNextOne) {
    struct Spawner : Component {
        bool done = false;
        void on_frame() override {
            if (done) return;
            // Set before creating anything, so the second frame does not spawn another object.
            done = true;
            struct Named : Recorder {
                // The label has to be set in the constructor, because create and enable run within
                // add_component, before the caller gets the pointer back.
                Named() { label = "n"; }
            };
            world().create_object("New")->add_component<Named>();
        }
    };
    world().create_object("S")->add_component<Spawner>();
    world().frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n:create", "n:enable"}));
    g_calls.clear();
    world().frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n:start", "n:physics", "n:frame", "n:after", "n:gui"}));
}

// A throw ends only that one hook call. The object after it in the scene still gets its frame, and
// the thrower stays enabled, so it is called again in the second frame and its count reaches 2.
TEST_F(LifecycleTest, AnExceptionInOneHookIsLoggedAndTheFrameGoesOn) {
    Object* o = world().create_object("Bad");
    auto* t = o->add_component<Thrower>();
    world().create_object("Good")->add_component<Recorder>();
    world().frame();
    world().frame();
    EXPECT_EQ(t->frames, 2);
    EXPECT_TRUE(logged("on_frame at Bad: boom"));
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:frame"), 2);
}

TEST_F(LifecycleTest, FindByTagSkipsInactiveObjects) {
    Object* a = world().create_object("A");
    a->set_tag("Enemy");
    Object* b = world().create_object("B");
    b->set_tag("Enemy");
    b->set_active(false);
    EXPECT_EQ(world().find_with_tag("Enemy"), a);
    EXPECT_EQ(world().find_all_with_tag("Enemy").size(), 1u);
    EXPECT_EQ(world().find_with_tag("None"), nullptr);
}

// Camera::main() keeps its answer until the activity of the world changes: every
// change below must be seen at the next call.
TEST_F(LifecycleTest, TheMainCameraFollowsActivityTagsOrderAndDestruction) {
    Object* a = world().create_object("A");
    a->add_component<Camera>();
    Object* b = world().create_object("B");
    b->set_tag("MainCamera");
    Camera* cb = b->add_component<Camera>();
    Object* c = world().create_object("C");
    Camera* cc = nullptr;
    // Each step names the camera expected after its change, and the changes add up. A tagged
    // camera wins over an untagged one, the earliest in the scene wins among the tagged ones, and
    // an untagged camera serves when there is none. Tags alone are not enough: C is tagged before
    // it has a camera, and the answer stays B.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"B", [] {}},
        {"A", [&] { b->set_tag("Untagged"); }},
        {"B", [&] { b->set_tag("MainCamera"); }},
        {"A", [&] { cb->set_enabled(false); }},
        {"B", [&] { cb->set_enabled(true); }},
        {"A", [&] { b->set_active(false); }},
        {"B", [&] { b->set_active(true); }},
        {"B", [&] { c->set_tag("MainCamera"); }},  // C has no camera yet
        {"B", [&] { cc = c->add_component<Camera>(); }},  // tagged too, but later in the scene
        {"C", [&] {
             world().destroy(b);
             // Destruction counts only from the end of a frame, so the frame has to run before the
             // camera is asked for.
             world().frame();
         }},
        {"A", [&] { a->set_tag("MainCamera"); }},  // first in the scene now
        {"C", [&] { a->set_parent(c); }},          // A below C: C comes first
        {"A", [&] {
             world().destroy(cc);
             world().frame();
         }},
        {"", [&] {
             // A was moved below C earlier, so destroying C takes A with it and no camera is left.
             world().destroy(c);
             world().frame();
         }},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The camera is read after each step, so an answer kept from the step before would show up
        // as the wrong name.
        steps[i].second();
        Camera* m = Camera::main();
        EXPECT_EQ(m ? m->object().name() : "", steps[i].first) << "step " << i;
    }
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    Object* keep = world().create_object("Keep");
    world().keep_across_loads(keep);
    world().create_object("Lose");
    ASSERT_TRUE(world().load_scene_now("Tagged"));
    EXPECT_TRUE(keep->handle());
    // Only the object marked to be kept survives the load; the unmarked one cannot be found right
    // afterwards.
    EXPECT_EQ(world().find_path("Lose"), nullptr);
    EXPECT_EQ(world().find_path("Keep"), keep);
}

// The parent stands at x = 10, turned 90 degrees about y, which carries the child's local +z onto
// world +x. The child at local (0, 0, 1) therefore lands at (11, 0, 0), and the inverse takes that
// point back to z = 1.
TEST(Transform, WorldPoseFollowsTheParentChain) {
    World w;
    Object* p = w.create_object("P");
    Object* c = w.create_object("C", p);
    p->transform().set_position({10, 0, 0});
    p->transform().set_euler({0, 90, 0});
    c->transform().set_local_position({0, 0, 1});
    Vec3 wp = c->transform().position();
    EXPECT_NEAR(wp.x, 11, 1e-4);
    EXPECT_NEAR(wp.z, 0, 1e-4);
    Vec3 local = p->transform().inverse_transform_point({11, 0, 0});
    EXPECT_NEAR(local.z, 1, 1e-4);
    // The target lies straight along +z from the child, so its world forward must be +z although
    // the parent is turned.
    c->transform().look_at({11, 0, 5});
    EXPECT_NEAR(c->transform().forward().z, 1, 1e-4);
    Vec3 e = Quat::euler(10, 20, 30).euler_angles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    Transform& t = c->transform();
    // This sets the world rotation, which cancels the parent's turn. Had it set the local one, the
    // forward axis after the next line would not be +x.
    t.set_rotation(Quat{});
    t.rotate({0, 90, 0});
    EXPECT_NEAR(t.forward().x, 1, 1e-4);
}

// Each transform of a chain read after every change, against the chain walked afresh.
TEST(Transform, CachedWorldPoseFollowsEveryChangeUpTheChain) {
    World w;
    Object* a = w.create_object("A");
    Object* b = w.create_object("B", a);
    Object* c = w.create_object("C", b);
    Object* other = w.create_object("Other");
    a->transform().set_local_scale({2, 1, 0.5f});
    b->transform().set_local_position({1, 2, 3});
    c->transform().set_local_euler({10, 20, 30});
    other->transform().set_position({5, 0, 0});
    struct Pose {
        Vec3 position, scale;
        Quat rotation;
    };
    // The reference for the cached values: recomputes the pose from local values up to the root. A
    // local position is scaled by the parent, then rotated, then shifted. With the starting
    // values, B at (1, 2, 3) under the scale (2, 1, 0.5) lies at (2, 2, 1.5).
    std::function<Pose(const Object*)> fresh = [&](const Object* o) {
        const Transform& t = o->transform();
        if (!o->parent()) return Pose{t.local_position(), t.local_scale(), t.local_rotation()};
        Pose p = fresh(o->parent());
        return Pose{p.position + p.rotation * scale(t.local_position(), p.scale), scale(p.scale, t.local_scale()),
                    (p.rotation * t.local_rotation()).normalized()};
    };
    struct Change {
        const char* what;
        // The versions of this object and of whatever lies below it after the change must differ
        // from before; those of the others must stay the same.
        Object* moved;  // whose subtree's world pose changes
        std::function<void()> apply;
    };
    // Applied in order on the same four objects, so the tree changes along the way. By the last
    // entry C is under Other and B is a root, which leaves A alone: turning it must no longer
    // touch the other three.
    const Change changes[] = {
        {"root moved", a, [&] { a->transform().set_local_position({0, 1, 0}); }},
        {"middle turned", b, [&] { b->transform().rotate({0, 45, 0}); }},
        {"root scaled", a, [&] { a->transform().set_local_scale({1, 3, 1}); }},
        {"leaf moved in world", c, [&] { c->transform().set_position({4, 4, 4}); }},
        {"leaf under another root", c, [&] { c->set_parent(other, false); }},
        {"middle made a root", b, [&] { b->set_parent(nullptr, true); }},
        {"old root turned", a, [&] { a->transform().set_euler({0, 0, 90}); }},
    };
    const Object* all[] = {a, b, c, other};
    for (const Change& ch : changes) {
        SCOPED_TRACE(ch.what);
        std::vector<std::uint64_t> before;
        // The poses are read before the change so that the caches hold the old values; a cache
        // that is not invalidated then gives a wrong pose below. The version is taken after that
        // read.
        for (const Object* o : all) {
            (void)o->transform().position();  // every cache filled
            before.push_back(o->transform().world_version());
        }
        ch.apply();
        for (std::size_t i = 0; i < 4; ++i) {
            const Object* o = all[i];
            Pose want = fresh(o);
            EXPECT_EQ(o->transform().position(), want.position) << o->name();
            EXPECT_EQ(o->transform().rotation(), want.rotation) << o->name();
            EXPECT_EQ(o->transform().lossy_scale(), want.scale) << o->name();
            bool under = false;
            // Climbs from the object itself to its root, through the parents as they stand after
            // the change, so the moved object counts as part of its own subtree.
            for (const Object* p = o; p; p = p->parent()) under |= p == ch.moved;
            if (under) EXPECT_NE(o->transform().world_version(), before[i]) << o->name();
            else EXPECT_EQ(o->transform().world_version(), before[i]) << o->name();
        }
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Classes that override some hooks only: each pass calls only those that override its
// hook, in scene order, and the rest cost nothing.
struct FrameOnly : Component {
    std::string label = "f";
    void on_frame() override { g_calls.push_back(label + ":frame"); }
};
// Overrides nothing itself. The inherited on_frame must still count, both in the mask below and in
// the frame pass.
struct FrameOnlyToo : FrameOnly {};
class PrivateGui : public Component {
    void on_gui(ImmediateGui&) override { g_calls.push_back("p:gui"); }
};
static_assert(hooks_of<Component>() == 0);
static_assert(hooks_of<FrameOnly>() == kHookFrame);
static_assert(hooks_of<FrameOnlyToo>() == kHookFrame);
// Recorder overrides the creation, enable, start, disable and destroy hooks too, yet the mask
// holds only the four that are called in repeated passes.
static_assert(hooks_of<Recorder>() == (kHookFrame | kHookPhysicsStep | kHookAfterFrame | kHookGui));
static_assert(hooks_of<PrivateGui>() == kHookGui, "an override that cannot be named still counts");

// Hooks are grouped by pass, and within a pass they follow scene order. Objects that do not
// override a hook leave no trace in its pass, and the inactive one is absent from the lists.
TEST_F(LifecycleTest, EachPassCallsWhatOverridesItsHookInSceneOrder) {
    world().create_object("A")->add_component<Recorder>()->label = "a";
    auto* f = world().create_object("F")->add_component<FrameOnlyToo>();
    world().create_object("P")->add_component<PrivateGui>();
    Object* off = world().create_object("Off");
    off->add_component<FrameOnly>()->label = "off";
    world().create_object("C")->add_component<Recorder>()->label = "c";
    off->set_active(false);
    // This frame takes the one-time start hooks and brings the time close enough to a physics step
    // that the next, measured frame contains one.
    world().frame();
    g_calls.clear();
    world().frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:physics", "c:physics", "a:frame", "f:frame", "c:frame", "a:after",
                                                 "c:after", "a:gui", "p:gui", "c:gui"}));
    // Destroyed: out of its pass at the end of the frame, called no more.
    world().destroy(f);
    off->set_active(true);
    world().frame();
    g_calls.clear();
    world().frame();
    // The object activated late takes its place by scene order, before C, and not at the end of
    // the pass.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:physics", "c:physics", "a:frame", "off:frame", "c:frame", "a:after", "c:after", "a:gui",
                                                 "p:gui", "c:gui"}));
}

// Activating a root must mark the objects below it active before any create hook runs. If hooks
// ran while the tree was still being walked, the root's on_create would find its child inactive.
TEST_F(LifecycleTest, ActivationHooksSeeTheWholeSubtreeActive) {
    struct Checker : Component {
        bool child_active_at_create = false;
        // Needs a first child to exist, so the test adds one before it activates the root.
        void on_create() override { child_active_at_create = object().child(0)->active_in_hierarchy(); }
    };
    Object* root = world().create_object("Root");
    root->set_active(false);
    world().create_object("Child", root);
    auto* c = root->add_component<Checker>();
    root->set_active(true);
    EXPECT_TRUE(c->child_active_at_create);
}

}  // namespace
}  // namespace vt
