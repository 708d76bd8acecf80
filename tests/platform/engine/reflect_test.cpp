/*
 * Registers a component with an overloaded operation and checks which form is chosen by lookup,
 * direct call, delayed call and listeners loaded from a scene. The methods of Switch append the
 * form and value they received to one list, so the tests read there which overload ran and in what
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/scene_event.h"
#include "tests/support/test_types.h"
#include "tests/support/world_fixture.h"

namespace vt {

// One name, three argument forms, and a float-only operation.
class Switch : public Component {
public:
    std::vector<std::string> calls;
    SceneEvent onPress;
    void Pick() { calls.push_back("none"); }
    void Pick(int n) { calls.push_back("int " + std::to_string(n)); }
    void Pick(Object* o) { calls.push_back("object " + (o ? o->path() : std::string("null"))); }
    void Scale(float f) { calls.push_back("float " + format_float(f)); }
    void Only(int n) { calls.push_back("only " + std::to_string(n)); }
};

VT_COMPONENT(Switch) {
    VT_FIELD(onPress);
    // The cast is needed because &Switch::Pick alone could mean any of three functions. The three
    // share one registered name and are told apart by the kind of their argument.
    vt_type.op("Pick", static_cast<void (Switch::*)()>(&Switch::Pick));
    vt_type.op("Pick", static_cast<void (Switch::*)(int)>(&Switch::Pick));
    vt_type.op("Pick", static_cast<void (Switch::*)(Object*)>(&Switch::Pick));
    VT_OP(Scale);
    VT_OP(Only);
}
VT_TEST_REGISTER(Switch);

namespace {

class Overloads : public test::WorldTest {
protected:
    const TypeInfo& type() const { return *TypeRegistry::get().find("Switch"); }
};

TEST_F(Overloads, LookupResolvesByKindAndByNameGivesTheNoArgumentOrOnlyForm) {
    EXPECT_EQ(type().op("Pick", ArgKind::Int)->arg, ArgKind::Int);
    EXPECT_EQ(type().op("Pick", ArgKind::Object)->arg, ArgKind::Object);
    EXPECT_EQ(type().op("Pick", ArgKind::String), nullptr);
    EXPECT_EQ(type().op("Pick")->arg, ArgKind::None);
    EXPECT_EQ(type().op("Only")->arg, ArgKind::Int);
    EXPECT_EQ(type().op("Nothing"), nullptr);
    EXPECT_EQ(type().op_takes("Pick"), "no argument or an int or an object");
    EXPECT_EQ(type().op_takes("Nothing"), "");
}

TEST_F(Overloads, CallsReachTheFormOfTheirArgumentAndAnIntReachesAFloatForm) {
    Object* o = world().create_object("Panel");
    auto* s = o->add_component<Switch>();
    call_op(*s, "Pick");
    call_op(*s, "Pick", 7);
    call_op(*s, "Pick", o->handle());
    // Scale is registered with a float only, so the int 2 has to be converted on the way and is
    // recorded as "float 2".
    call_op(*s, "Scale", 2);
    EXPECT_EQ(s->calls, (std::vector<std::string>{"none", "int 7", "object Panel", "float 2"}));

    call_op(*s, "Pick", std::string("x"));
    EXPECT_TRUE(logged("Switch.Pick takes no argument or an int or an object"));
    // Here 0.5f is the delay in seconds, not an argument for Pick; one second of frames is enough
    // for it to run out.
    s->invoke("Pick", 0.5f);  // a delayed call takes the no-argument form
    run_seconds(1);
    EXPECT_EQ(s->calls.back(), "none");
}

TEST_F(Overloads, SceneListenersBindEachFormAndKeepObjectArgumentsThroughATemplate) {
    ASSERT_TRUE(world().load_scene_now("Overloads")) << Log::get().lines().back().text;
    auto* panel = world().find_path("Panel")->get_component<Switch>();
    panel->onPress.invoke();
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"none", "int 3", "object Panel", "float 2"}));

    // The object argument must resolve to the Knob under this instance, which the recorded path
    // Copy/Knob proves.
    auto* copy = world().find_path("Copy")->get_component<Switch>();
    copy->onPress.invoke();
    EXPECT_EQ(copy->calls, (std::vector<std::string>{"object Copy/Knob"}));

    Log::get().clear();
    EXPECT_FALSE(world().load_scene_now("BadOverload"));
    EXPECT_TRUE(logged("Switch.Pick takes no argument or an int or an object"));
}

}  // namespace
}  // namespace vt
