#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/scene_event.h"
#include "platform/engine/scene_file.h"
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
    EXPECT_EQ(p->target.get(), world().find_path("Spawns/S2"));
    EXPECT_EQ(p->spawn.name, "Props/Crate");
    EXPECT_EQ(p->numbers, (std::vector<int>{5, 6, 7}));
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_FALSE(p->list[1]);

    // The template instance took its overrides, and its own relative reference.
    Object* crate = world().find_path("Crate1");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->tag(), "Crate");
    EXPECT_EQ(crate->transform().position(), Vec3(0, 1, 0));
    auto* cp = crate->get_component<Probe>();
    EXPECT_EQ(p->peer.get(), cp);
    EXPECT_EQ(cp->target.get(), world().find_path("Crate1/Lid"));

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
    EXPECT_EQ(world().instantiate("../secret", {}, {}), nullptr);
}

struct BadCase {
    const char* scene;
    const char* expected;
};

class BadSceneTest : public test::WorldTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithOneErrorAndTheRunningSceneStays) {
    ASSERT_TRUE(world().load_scene_now("Tagged"));
    Object* hub = world().find_path("Hub");
    Log::get().clear();
    EXPECT_FALSE(world().load_scene_now(GetParam().scene));
    auto lines = Log::get().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(GetParam().expected), std::string::npos) << lines[0].text;
    EXPECT_EQ(world().active_scene(), "Tagged");
    EXPECT_EQ(world().find_path("Hub"), hub);
    EXPECT_EQ(world().find_path("Root"), nullptr);  // nothing half-created
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(BadCase{"BadJson", "BadJson.json: malformed JSON"},
                      BadCase{"UnknownType", "object 'Root/Leaf': unknown component type NoSuchType"},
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
    TemplateCache cache(test::fixtures("engine"));
    std::string error;
    std::string deep = "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(read_scene_text("Deep.json", deep, false, cache, error), nullptr);
    EXPECT_NE(error.find("Deep.json: nesting deeper than"), std::string::npos) << error;
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressUpToNineTenthsBeforeItIsDone) {
    auto op = world().load_scene_async("Tagged");
    EXPECT_FALSE(op->done());
    world().frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(op->done());  // activated at the end of that frame
    EXPECT_EQ(world().active_scene(), "Tagged");
    EXPECT_EQ(world().find_all_with_tag("Spawn").size(), 2u);
}

TEST_F(SceneFileTest, AsyncLoadIsSeenAtNineTenthsByFrameCodeBeforeDone) {
    struct Watcher : Component {
        std::shared_ptr<AsyncLoad> op;
        std::vector<std::pair<float, bool>> seen;
        void on_frame() override {
            if (op) seen.emplace_back(op->progress(), op->done());
        }
    };
    Object* keep = world().create_object("Watch");
    world().keep_across_loads(keep);
    auto* w = keep->add_component<Watcher>();
    w->op = world().load_scene_async("Tagged");
    world().run_frames(3);
    ASSERT_GE(w->seen.size(), 2u);
    EXPECT_FLOAT_EQ(w->seen[0].first, 0.9f);
    EXPECT_FALSE(w->seen[0].second);
    EXPECT_TRUE(w->seen[1].second);
}

TEST_F(SceneFileTest, AFailedAsyncLoadNeverReportsDone) {
    auto op = world().load_scene_async("BadJson");
    world().run_frames(3);
    EXPECT_FALSE(op->done());
    EXPECT_TRUE(logged("malformed JSON"));
}

}  // namespace
}  // namespace vt
