#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/ui/ui.h"
#include "tests/support/test_types.h"
#include "tests/support/world_fixture.h"

namespace vt {

// Target of the fixture scene's bindings.
class ClickCounter : public Component {
public:
    int total = 0;
    std::vector<float> slider_values;
    std::vector<bool> toggle_values;
    void Add(int n) { total += n; }
    // Scene-bound listeners get no value: they read the control, as the game's do.
    void SliderMoved() {
        slider_values.push_back(world().find_path("Canvas/Music")->get_component<Slider>()->value);
    }
    void ToggleChanged() { toggle_values.push_back(world().find_path("Canvas/Sound")->get_component<Toggle>()->is_on); }
};

VT_COMPONENT(ClickCounter) {
    VT_FIELD(total);
    VT_OP(Add);
    VT_OP(SliderMoved);
    VT_OP(ToggleChanged);
}
VT_TEST_REGISTER(ClickCounter);

namespace {

class EventSystemTest : public test::WorldTest {
protected:
    EventSystemTest() : WorldTest(test::fixtures("ui")) {}

    void tap(Vec2 at) {
        world().input().press_pointer(at);
        world().frame();
        world().input().release_pointer(at);
        world().frame();
    }
    ClickCounter& counter() { return *world().find_path("Canvas/Counter")->get_component<ClickCounter>(); }
    Object* at(const std::string& path) { return world().find_path(path); }
    EventSystem& events() { return EventSystem::of(world()); }

    // A button at a rect (canvas units, centre anchored) that records its clicks by name.
    Object* button(Object* parent, const std::string& name, float x, float y, float w, float h) {
        Object* o = world().create_object(name, parent);
        auto* rt = o->add_component<RectTransform>();
        rt->set_anchored_position({x, y});
        rt->set_size({w, h});
        o->add_component<Button>()->onClick.add([this, name] { clicks.push_back(name); });
        return o;
    }
    Object* canvas(const std::string& name, int sort) {
        Object* c = world().create_object(name);
        c->add_component<Canvas>()->sort_order = sort;
        return c;
    }
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, PointerPressClicksTheSceneBoundListenerAndSelectsTheButton) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    EXPECT_FALSE(events().selected());
    // Click handlers read the selection (a level button checks its own lock): it is set first.
    Handle<Object> seen;
    at("Canvas/Play")->get_component<Button>()->onClick.add([&] { seen = events().selected(); });
    tap({660, 540});  // "Play" spans x 560..760, y 500..580
    EXPECT_EQ(counter().total, 2);
    EXPECT_EQ(events().selected().get(), at("Canvas/Play"));
    EXPECT_EQ(seen.get(), at("Canvas/Play"));
    // The label on the button is no raycast target: a press on it reaches the button.
    tap({561, 501});
    EXPECT_EQ(counter().total, 4);
    // A press beside it hits nothing and clears the selection.
    tap({100, 1000});
    EXPECT_EQ(counter().total, 4);
    EXPECT_FALSE(events().selected());
}

TEST_F(EventSystemTest, RefusedAndInactiveButtonsDoNothing) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    tap({660, 540});
    ASSERT_EQ(events().selected().get(), at("Canvas/Play"));
    tap({960, 540});  // "Locked" refuses presses
    EXPECT_EQ(counter().total, 2);
    EXPECT_EQ(events().selected().get(), at("Canvas/Play"));
    tap({1260, 540});  // "Hidden" is inactive: nothing is there
    EXPECT_EQ(counter().total, 2);
    EXPECT_FALSE(events().selected());

    // The same through a press by path, as the console makes it.
    EXPECT_EQ(events().press(*at("Canvas/Locked")), "Canvas/Locked refuses presses");
    EXPECT_EQ(events().press(*at("Canvas/Hidden")), "Canvas/Hidden is not active");
    EXPECT_EQ(events().press(*at("Canvas/Counter")), "Canvas/Counter has no control");
    at("Canvas/Play")->get_component<Button>()->set_enabled(false);
    EXPECT_EQ(events().press(*at("Canvas/Play")), "Canvas/Play: its Button is disabled");
    EXPECT_EQ(counter().total, 2);
    EXPECT_FALSE(events().selected());

    at("Canvas/Hidden")->set_active(true);
    Handle<Object> seen;
    at("Canvas/Hidden")->get_component<Button>()->onClick.add([&] { seen = events().selected(); });
    EXPECT_EQ(events().press(*at("Canvas/Hidden")), "");
    EXPECT_EQ(seen.get(), at("Canvas/Hidden"));
    EXPECT_EQ(counter().total, 1002);
    EXPECT_EQ(events().selected().get(), at("Canvas/Hidden"));
}

TEST_F(EventSystemTest, TopmostTargetTakesThePress) {
    Object* low = canvas("Low", 0);
    Object* high = canvas("High", 5);
    // All around the screen centre (960, 540); "first" spans x 760..1160, y 340..740.
    Object* first = button(low, "first", 0, 0, 400, 400);
    Object* child = button(first, "child", 150, 0, 100, 100);  // over its parent
    button(low, "second", 0, 0, 200, 200);                      // later sibling: over "first"
    button(high, "high", -150, 0, 100, 100);                    // higher sort order
    Object* blocker = world().create_object("Blocker", low);    // a plain panel, drawn last on "Low"
    auto* brt = blocker->add_component<RectTransform>();
    brt->set_anchored_position({0, -150});
    brt->set_size({400, 100});
    blocker->add_component<Image>();

    struct Case {
        Vec2 at;
        const char* expect;  // "" for no click
    };
    const Case cases[] = {
        {{960, 540}, "second"},
        {{1110, 540}, "child"},
        {{810, 540}, "high"},
        {{960, 390}, "first"},
        {{960, 690}, ""},  // on the panel in front of "first"
    };
    for (const Case& c : cases) {
        clicks.clear();
        tap(c.at);
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(clicks, c.expect[0] ? std::vector<std::string>{c.expect} : std::vector<std::string>{});
    }
    EXPECT_FALSE(events().selected());  // the last press landed on the panel
    EXPECT_EQ(events().hit_test({960, 690}), blocker);
    EXPECT_EQ(events().control_at({1110, 540}), child->get_component<Button>());

    // Sort order beats the order in the scene: "Low" now sorts above "High".
    low->get_component<Canvas>()->sort_order = 10;
    clicks.clear();
    tap({810, 540});
    EXPECT_EQ(clicks, std::vector<std::string>{"first"});
    EXPECT_EQ(events().selected().get(), first);
}

TEST_F(EventSystemTest, SliderFollowsThePointerAndToggleFlips) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    auto* slider = at("Canvas/Music")->get_component<Slider>();  // x 760..1160, y 720..760
    world().input().press_pointer({860, 740});
    world().frame();
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    world().input().move_pointer({1260, 300});  // dragged past the end, off the slider
    world().frame();
    EXPECT_FLOAT_EQ(slider->value, 1);
    world().input().release_pointer({960, 300});
    world().frame();
    world().input().move_pointer({760, 740});
    world().frame();  // released: no more dragging
    EXPECT_FLOAT_EQ(slider->value, 1);
    EXPECT_EQ(counter().slider_values, (std::vector<float>{0.25f, 1}));
    EXPECT_EQ(events().selected().get(), at("Canvas/Music"));

    auto* toggle = at("Canvas/Sound")->get_component<Toggle>();  // centre (960, 340)
    tap({960, 340});
    EXPECT_FALSE(toggle->is_on);
    EXPECT_FALSE(at("Canvas/Sound/Check")->active_self());
    EXPECT_EQ(events().press(*at("Canvas/Sound")), "");
    EXPECT_TRUE(toggle->is_on);
    EXPECT_EQ(counter().toggle_values, (std::vector<bool>{false, true}));
}

TEST_F(EventSystemTest, SelectionIsReadableAndSettableAndEndsWithItsObject) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    events().set_selected(at("Canvas/Locked"));
    EXPECT_EQ(events().selected().get(), at("Canvas/Locked"));
    world().destroy(at("Canvas/Locked"));
    world().frame();
    EXPECT_FALSE(events().selected());
    events().set_selected(at("Canvas/Play"));
    events().set_selected(nullptr);
    EXPECT_FALSE(events().selected());
}

TEST_F(EventSystemTest, DrawListIsInDrawingOrderWithoutHiddenThings) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    std::vector<std::string> drawn;
    for (const UiDrawItem& item : events().draw_list())
        drawn.push_back(item.component->object().name() + ":" + item.component->type_name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Play:Image", "Play:Button", "Label:Text", "Locked:Button",
                                               "Music:Slider", "Sound:Toggle", "Check:Image", "Bar:Image",
                                               "Frame:Image"}));
}

// The walk keeps what it found between changes of the tree; each change shows at once,
// with no frame in between, and fields (sizes, a canvas turned to world space) are read
// as they are.
TEST_F(EventSystemTest, DrawListAndHitsFollowEachChangeOfTheTree) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    auto drawn = [&] {
        std::string s;
        for (const UiDrawItem& item : events().draw_list()) s += item.component->object().name() + " ";
        return s;
    };
    const std::string all = "Play Play Label Locked Music Sound Check Bar Frame ";
    ASSERT_EQ(drawn(), all);
    const float sw = events().screen_width(), sh = events().screen_height();
    const GuiRect play = ui_rect(*at("Canvas/Play"), sw, sh);
    const Vec2 centre{play.x + play.w / 2, play.y + play.h / 2};
    Object* hit = events().hit_test(centre);
    ASSERT_NE(hit, nullptr);

    at("Canvas/Play")->set_active(false);
    EXPECT_EQ(drawn(), "Locked Music Sound Check Bar Frame ");
    EXPECT_NE(events().hit_test(centre), hit);
    at("Canvas/Play")->set_active(true);
    at("Canvas/Play/Label")->get_component<Text>()->set_enabled(false);
    EXPECT_EQ(drawn(), "Play Play Locked Music Sound Check Bar Frame ");
    EXPECT_EQ(events().hit_test(centre), hit);

    Object* added = button(at("Canvas"), "Added", 0, 0, 10, 10);
    EXPECT_EQ(drawn(), "Play Play Locked Music Sound Check Bar Frame Added ");
    auto added_width = [&] {
        for (const UiDrawItem& item : events().draw_list())
            if (item.component->object().name() == "Added") return item.rect.w;
        return 0.0f;
    };
    const float narrow = added_width();
    added->get_component<RectTransform>()->set_size({40, 10});
    EXPECT_FLOAT_EQ(added_width(), 4 * narrow);
    EXPECT_FLOAT_EQ(added_width(), ui_rect(*added, sw, sh).w);

    world().destroy(added);
    world().frame();
    EXPECT_EQ(drawn(), "Play Play Locked Music Sound Check Bar Frame ");
    at("Canvas")->get_component<Canvas>()->world_space = true;
    EXPECT_EQ(drawn(), "");
    EXPECT_EQ(events().hit_test(centre), nullptr);
}

// Canvases draw by sort order; within one order, in scene order.
TEST_F(EventSystemTest, DrawListSortsCanvasesStablyByTheirOrder) {
    const std::pair<const char*, int> canvases[] = {{"A", 5}, {"B", -1}, {"C", 5}, {"D", 0}, {"E", -1}};
    for (const auto& [name, sort] : canvases) {
        Object* c = canvas(name, sort);
        for (const char* child : {"1", "2"}) button(c, std::string(name) + child, 0, 0, 10, 10);
    }
    std::vector<std::string> drawn;
    for (const UiDrawItem& item : events().draw_list()) drawn.push_back(item.component->object().name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"B1", "B2", "E1", "E2", "D1", "D2", "A1", "A2", "C1", "C2"}));
}

}  // namespace
}  // namespace vt
