/*
 * Builds worlds from scene and template JSON and checks both what is created and what is refused.
 * Probe has fields of many kinds, plus an event and an operation, so one component exercises
 * number, reference, list and listener loading. The world tests go through load_scene_now,
 * load_scene_async or instantiate, while the SceneText tests hand text straight to read_scene_text
 * with a TemplateCache. Refusals are judged by their message, and for whole scenes also by the
 * running scene staying as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/scene_event.h"
#include "platform/engine/scene_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_types.h"
#include "tests/support/world_fixture.h"

namespace vt {

class Probe : public Component {
public:
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vec3 offset;
    Color tint;
    Handle<Object> target;
    Handle<Probe> peer;
    TemplateRef spawn;
    std::vector<int> numbers;
    std::vector<Handle<Object>> list;
    SceneEvent onHit;
    // Adds its argument to count, so a listener call leaves a trace on the component it reached.
    void Hit(int n) { count += n; }
};

VT_COMPONENT(Probe) {
    VT_FIELD(count);
    VT_FIELD(speed);
    VT_FIELD(flag);
    VT_FIELD(label);
    VT_FIELD(offset);
    VT_FIELD(tint);
    VT_FIELD(target);
    VT_FIELD(peer);
    VT_FIELD(spawn);
    VT_FIELD(numbers);
    VT_FIELD(list);
    VT_FIELD(onHit);
    VT_OP(Hit);
}
VT_TEST_REGISTER(Probe);

namespace {

using SceneFileTest = test::WorldTest;

TEST_F(SceneFileTest, LoadsObjectsFieldsReferencesTemplatesAndEvents) {
    ASSERT_TRUE(world().load_scene_now("Tagged"));
    EXPECT_EQ(world().active_scene(), "Tagged");
    auto spawns = world().find_all_with_tag("Spawn");
    ASSERT_EQ(spawns.size(), 2u);  // the inactive one is not found
    EXPECT_EQ(spawns[1]->transform().position(), Vec3(3, 0, 4));

    Object* hub = world().find_path("Hub");
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->layer(), 5);
    auto* p = hub->get_component<Probe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->tint, Color::green());
    // References are compared by object identity: the handle must lead to the very object that
    // find_path returns, not to one with equal contents.
    EXPECT_EQ(p->target.get(), world().find_path("Spawns/S2"));
    EXPECT_EQ(p->spawn.name, "Props/Crate");
    EXPECT_EQ(p->numbers, (std::vector<int>{5, 6, 7}));
    ASSERT_EQ(p->list.size(), 2u);
    // An entry without an object keeps its place in the list as an empty handle, so later indexes
    // do not shift.
    EXPECT_FALSE(p->list[1]);

    // The template instance took its overrides, and its own relative reference.
    Object* crate = world().find_path("Crate1");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->tag(), "Crate");
    EXPECT_EQ(crate->transform().position(), Vec3(0, 1, 0));
    auto* cp = crate->get_component<Probe>();
    EXPECT_EQ(p->peer.get(), cp);
    EXPECT_EQ(cp->target.get(), world().find_path("Crate1/Lid"));

    // The event sits on Hub, but its listener acts on the Probe of Crate1, so this checks binding
    // across objects and into a template instance.
    p->onHit.invoke();
    EXPECT_EQ(cp->count, 4);
    EXPECT_EQ(world().find_all_with_tag("Crate").size(), 1u);
}

TEST_F(SceneFileTest, InstantiatesATemplateAtAPose) {
    Object* o = world().instantiate("Props/Crate", {5, 0, 0}, Quat::euler(0, 90, 0));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->transform().position(), Vec3(5, 0, 0));
    Object* lid = o->find_child("Lid");
    ASSERT_TRUE(lid);
    EXPECT_NEAR(lid->transform().position().y, 0.5f, 1e-5);
    EXPECT_EQ(o->get_component<Probe>()->target.get(), lid);
    EXPECT_EQ(world().instantiate("Props/Missing", {}, {}), nullptr);
    EXPECT_TRUE(logged("no template named \"Props/Missing\""));
    // A name that climbs out of the template folder gives null, the same result as a missing
    // template.
    EXPECT_EQ(world().instantiate("../secret", {}, {}), nullptr);
}

struct BadCase {
    // The text in expected needs only to occur somewhere in the error line, so a case can pin the
    // object path and field without the rest of the message.
    const char* scene;
    const char* expected;
};

class BadSceneTest : public test::WorldTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithOneErrorAndTheRunningSceneStays) {
    ASSERT_TRUE(world().load_scene_now("Tagged"));
    Object* hub = world().find_path("Hub");
    // Cleared so that the count of exactly one line covers the failed load alone.
    Log::get().clear();
    EXPECT_FALSE(world().load_scene_now(GetParam().scene));
    auto lines = Log::get().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(GetParam().expected), std::string::npos) << lines[0].text;
    EXPECT_EQ(world().active_scene(), "Tagged");
    // The same address as before shows that the old scene was kept, not torn down and loaded
    // again.
    EXPECT_EQ(world().find_path("Hub"), hub);
    EXPECT_EQ(world().find_path("Root"), nullptr);  // nothing half-created
}

// Tagged itself loads, as the test body proves, so "../scenes/Tagged" is refused for the form of
// its name and not for a missing scene. The Cycle message lists the chain up to the first template
// that repeats.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(BadCase{"BadJson", "BadJson.json: malformed JSON"},
                      BadCase{"UnknownType", "object 'Root/Leaf': unknown component type NoSuchType (no module's register "
                                                     "function names it)"},
                      BadCase{"UnknownField", "object 'Root', component Probe, field 'nosuch'"},
                      BadCase{"WrongType", "field 'count': expected an integer"},
                      BadCase{"Dangling", "field 'target': no object at path \"Nowhere/Else\""},
                      BadCase{"WrongComponent", "field 'peer': object \"Plain\" has no Probe"},
                      BadCase{"Cycle", "template cycle: Cycle/A -> Cycle/B -> Cycle/A"},
                      BadCase{"MissingTemplate", "no template named \"Props/Missing\""},
                      BadCase{"BadListener", "Probe.Hit takes an int"},
                      BadCase{"NoSuchScene", "NoSuchScene.json: file not found"},
                      BadCase{"../scenes/Tagged", "not a valid scene name"}));

TEST(SceneText, DeepNestingIsRefusedWithoutTouchingTheStack) {
    TemplateCache cache(std::make_shared<const Assets>(test::fixtures("engine")));
    std::string error;
    // The brackets are balanced, so depth is the only thing to object to. A parser that recursed
    // once per level without a limit could exhaust the stack here.
    std::string deep = "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(read_scene_text("Deep.json", deep, false, cache, error), nullptr);
    EXPECT_NE(error.find("Deep.json: nesting deeper than"), std::string::npos) << error;
}

// Content that once aborted the game or loaded as something else: refused, naming the
// file, the object path and the field.
TEST(SceneText, NumbersThatDoNotFitAndTrailingBytesAreRefused) {
    struct Case {
        // A std::string and not a char pointer, because two cases contain a NUL byte, where a
        // pointer's text would end.
        std::string text;
        const char* expected;
    };
    // Stops right after "fields":, so a case adds the fields object and then }]}]} to close the
    // component, its array, the object, its array and the root.
    const std::string probe = R"({"objects":[{"name":"P","components":[{"type":"Probe","fields":)";
    // The numbers are chosen to expose silent narrowing. For example, 4294967301 is 2^32 + 5 and
    // would turn into the valid layer 5 if cut to 32 bits; 1e39 fits a double but not a float, and
    // 1e400 fits neither.
    const Case cases[] = {
        {R"({"objects":[{"name":"a","layer":1e400}]})", "X.json: malformed JSON"},
        {R"({"objects":[{"name":"a","layer":4294967301}]})", "object 'a': \"layer\" is an integer from 0 to 31"},
        {R"({"objects":[{"name":"a","transform":{"scale":[1,1e39,1]}}]})", "transform \"scale\" is an array of 3"},
        {probe + R"({"count":99999999999}}]}]})",
         "X.json: object 'P', component Probe, field 'count': 99999999999 does not fit an int"},
        {probe + R"({"count":-2147483649}}]}]})", "field 'count': -2147483649 does not fit an int"},
        {probe + R"({"numbers":[1,2147483648]}}]}]})", "field 'numbers': entry 1: 2147483648 does not fit an int"},
        {probe + R"({"speed":1e39}}]}]})", "field 'speed': 1e+39 does not fit a float"},
        {probe + R"({"offset":[0,-1e300,0]}}]}]})", "field 'offset': -1e+300 does not fit a float"},
        {probe + R"({"onHit":[{"target":"P","component":"Probe","op":"Hit","arg":3000000000}]}}]}]})",
         "field 'onHit': listener 0: Probe.Hit takes an int"},
        {std::string(R"({"objects":[]})") + '\0' + "garbage", "X.json: holds a NUL byte"},
        {std::string(R"({"objects":[]})") + '\0', "X.json: holds a NUL byte"},
    };
    TemplateCache cache(std::make_shared<const Assets>(test::fixtures("engine")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh string per case, so that a message left by the case before cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(read_scene_text("X.json", c.text, false, cache, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // The other side of the bounds: both int extremes and a float just under the maximum must
    // load, so a check that is off by one would fail here.
    const std::string limits = probe + R"({"count":-2147483648,"numbers":[2147483647],"speed":3.4e38}}]}]})";
    auto desc = read_scene_text("X.json", limits, false, cache, error);
    ASSERT_NE(desc, nullptr) << error;
}

// Ten templates of ten copies of the one below would be 10^10 objects.
TEST(SceneText, NestedTemplatesExpandingBeyondTheLimitAreRefused) {
    // Declared before the cache that reads from it, so the directory is removed only after the
    // cache is gone.
    test::TempDir content;
    std::filesystem::create_directories(content.path() / "templates");
    std::ofstream(content.file("templates/L0.json")) << R"({"object":{"name":"leaf"}})";
    // Level n is one object with ten children, c0 to c9, that each instance level n - 1. L1
    // therefore expands to 11 objects and L2 to 111, while every file stays small.
    for (int level = 1; level <= 10; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"template":"L)" + std::to_string(level - 1) + R"(","name":"c)" +
                        std::to_string(i) + "\"}";
        std::ofstream(content.file("templates/L" + std::to_string(level) + ".json"))
            << R"({"object":{"name":"n","children":[)" << children << "]}}";
    }
    TemplateCache cache(std::make_shared<const Assets>(content.path().string()));
    std::string error;
    EXPECT_EQ(read_scene_text("Bomb.json", R"({"objects":[{"template":"L10"}]})", false, cache, error), nullptr);
    EXPECT_NE(error.find("expands to more than 100000 objects"), std::string::npos) << error;
    // Below the limit the same templates load whole: 1 + 10 + 100 + 1000 + 10000 objects.
    auto four = read_scene_text("Four.json", R"({"objects":[{"template":"L4"}]})", false, cache, error);
    ASSERT_NE(four, nullptr) << error;
    // The list is flat and counts nested children too. L5 would expand to 111111 objects, so L4 is
    // the largest of these templates that stays under the limit of 100000.
    EXPECT_EQ(four->objects.size(), 11111u);
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressUpToNineTenthsBeforeItIsDone) {
    auto op = world().load_scene_async("Tagged");
    EXPECT_FALSE(op->done());
    world().frame();
    // Progress still reads 0.9 although done() is already true, so code that waits for a load
    // should test done() and not wait for progress to reach 1.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(op->done());  // activated at the end of that frame
    EXPECT_EQ(world().active_scene(), "Tagged");
    EXPECT_EQ(world().find_all_with_tag("Spawn").size(), 2u);
}

TEST_F(SceneFileTest, AsyncLoadIsSeenAtNineTenthsByFrameCodeBeforeDone) {
    struct Watcher : Component {
        std::shared_ptr<AsyncLoad> op;
        std::vector<std::pair<float, bool>> seen;
        // Samples from inside the frame, where the load can be seen ready but not yet activated. A
        // caller outside, as in the test before, sees only the state after the frame has ended.
        void on_frame() override {
            if (op) seen.emplace_back(op->progress(), op->done());
        }
    };
    Object* keep = world().create_object("Watch");
    // Without this the scene change would take the watcher away with the old scene, and the reads
    // through w below would have nothing valid to point to.
    world().keep_across_loads(keep);
    auto* w = keep->add_component<Watcher>();
    w->op = world().load_scene_async("Tagged");
    world().run_frames(3);
    ASSERT_GE(w->seen.size(), 2u);
    // The first sample falls before the activation that closes its frame, hence 0.9 and not done;
    // the sample of the next frame sees it done.
    EXPECT_FLOAT_EQ(w->seen[0].first, 0.9f);
    EXPECT_FALSE(w->seen[0].second);
    EXPECT_TRUE(w->seen[1].second);
}

TEST_F(SceneFileTest, AFailedAsyncLoadNeverReportsDone) {
    auto op = world().load_scene_async("BadJson");
    world().run_frames(3);
    // A failed load leaves done() false, so a routine that waits on it alone would keep waiting;
    // the failure shows in the log.
    EXPECT_FALSE(op->done());
    EXPECT_TRUE(logged("malformed JSON"));
}

}  // namespace
}  // namespace vt
