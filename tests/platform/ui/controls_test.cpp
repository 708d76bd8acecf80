/*
 * Builds sliders, toggles, images and rect transforms in a test world, changes them through their
 * setters or fields, and compares the resulting values, reports and rectangles. Most tests create
 * their objects in code, while others load the "Menu" or "MissingPicture" scene to check values
 * that come from a scene file. Listeners are attached after a control has its starting state, so
 * the counts cover only the changes under test. Rectangles are worked out for a given screen size,
 * with y growing downward on the screen while anchors and offsets grow upward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

class ControlsTest : public test::WorldTest {
protected:
    // The fixture folder named here is where the scenes loaded by name below have to be.
    ControlsTest() : WorldTest(test::fixtures("ui")) {}
};

// Records both kinds of report: scene events (which carry no value) and code listeners.
struct SliderReports {
    int events = 0;
    std::vector<float> values;
    // Both lambdas capture this, so the object must stay where it is after attaching, and the
    // slider must not change once the object is gone.
    void attach(Slider& s) {
        s.onValueChanged.add([this] { ++events; });
        s.add_listener([this](float v) { values.push_back(v); });
    }
};

TEST_F(ControlsTest, SliderReportsEachChangeOnceClampedAndRounded) {
    struct Case {
        bool whole;
        float from, to;
        float expect;
        bool reported;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The new value is clamped and rounded before it is compared with the old one. With whole
    // numbers, 2.4 becomes 2: a change when coming from 5, but none when coming from 2. NaN ends
    // at the lower bound, 0.
    const Case cases[] = {
        {false, 5, 7, 7, true},     {false, 5, 5, 5, false},   {false, 5, 20, 10, true},
        {false, 10, 20, 10, false},  // clamps to where it already is: no report
        {false, 5, -3, 0, true},    {true, 5, 2.4f, 2, true},  {true, 2, 2.4f, 2, false},
        {true, 5, 2.6f, 3, true},   {false, 5, nan, 0, true},
    };
    for (const Case& c : cases) {
        Slider* s = world().create_object("S")->add_component<Slider>();
        // The range has to be set before the starting value, because the silent setter clamps as
        // well.
        s->max_value = 10;
        s->whole_numbers = c.whole;
        // The starting value is placed silently and before the listeners are attached, so only the
        // set_value call below can be counted.
        s->set_value_without_notify(c.from);
        SliderReports r;
        r.attach(*s);
        s->set_value(c.to);
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to << " whole " << c.whole);
        EXPECT_FLOAT_EQ(s->value, c.expect);
        EXPECT_EQ(r.events, c.reported ? 1 : 0);
        // Exact comparison of floats is enough here, since the expected values are whole numbers.
        // An unreported case must leave the list empty.
        EXPECT_EQ(r.values, c.reported ? std::vector<float>{c.expect} : std::vector<float>{});
    }
}

TEST_F(ControlsTest, SliderWithoutNotifyAndRangeChanges) {
    Slider* s = world().create_object("S")->add_component<Slider>();
    s->max_value = 10;
    SliderReports r;
    r.attach(*s);
    // Leaving out the notification does not leave out the clamping: 12 is stored as 10.
    s->set_value_without_notify(12);
    EXPECT_FLOAT_EQ(s->value, 10);
    EXPECT_EQ(r.events, 0);
    // Shrinking the range under the value moves it, and that is a change.
    s->set_max_value(4);
    EXPECT_FLOAT_EQ(s->value, 4);
    // One report with the clamped value: the listener sees 4, the new maximum, and not the old 10.
    EXPECT_EQ(r.values, std::vector<float>{4});
    s->set_min_value(1);  // 4 stays inside
    EXPECT_EQ(r.events, 1);
    // The range is now 1..4, so the value 4 gives (4 - 1) / (4 - 1) = 1.
    EXPECT_FLOAT_EQ(s->normalized_value(), 1);
    // The fraction maps back onto the range as 1 + 0.5 * (4 - 1) = 2.5, which is the second
    // reported change.
    s->set_normalized_value(0.5f);
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    // Code listeners can be dropped; scene-bound ones stay.
    s->remove_all_listeners();
    s->set_value(3);
    // The scene event counted the changes to 4, 2.5 and 3. The code listener was dropped before
    // the last one, so it holds only two values.
    EXPECT_EQ(r.events, 3);
    EXPECT_EQ(r.values.size(), 2u);
}

TEST_F(ControlsTest, SceneSliderValueOutsideItsRangeIsClampedSilently) {
    ASSERT_TRUE(world().load_scene_now("Menu"));
    auto* s = world().find_path("Canvas/Music")->get_component<Slider>();
    // Read straight after loading, with no frame run by the test in between, so the value must
    // already be settled by then.
    EXPECT_FLOAT_EQ(s->value, 0.75f);
    s->set_value_without_notify(0.2f);
    EXPECT_FLOAT_EQ(s->value, 0.2f);
}

TEST_F(ControlsTest, ToggleReportsOnlyChangesAndDrivesItsCheckMark) {
    Object* o = world().create_object("T");
    Object* check = world().create_object("Check", o);
    Toggle* t = o->add_component<Toggle>();
    // The toggle refers to its check mark by handle and switches that object's active state along
    // with its own.
    t->graphic = check->handle();
    int events = 0;
    std::vector<bool> values;
    t->onValueChanged.add([&] { ++events; });
    t->add_listener([&](bool on) { values.push_back(on); });

    // A new toggle starts switched on, so this call changes nothing and must stay unreported.
    t->set_is_on(true);  // already on
    EXPECT_EQ(events, 0);
    t->set_is_on(false);
    EXPECT_FALSE(check->active_self());
    t->set_is_on(false);
    // The silent setter still has to update the check mark. It also puts the toggle back on, so
    // that the next call is a real change.
    t->set_is_on_without_notify(true);
    EXPECT_TRUE(check->active_self());
    t->set_is_on(false);
    EXPECT_EQ(events, 2);
    // Of the five calls only the two real switches to off are reported; the repeated off and the
    // silent on add nothing.
    EXPECT_EQ(values, (std::vector<bool>{false, false}));
}

TEST_F(ControlsTest, ImageFillIsKeptWithinZeroAndOne) {
    Image* img = world().create_object("I")->add_component<Image>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of input and stored result. NaN needs its own row because its comparisons are false,
    // so a plain range test could let it through.
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.3f, 0.3f}, {1.5f, 1}, {nan, 0}, {1, 1}};
    for (auto [in, out] : cases) {
        img->set_fill_amount(in);
        EXPECT_FLOAT_EQ(img->fill_amount, out) << in;
    }
    // A scene value out of range is clamped when the image appears.
    ASSERT_TRUE(world().load_scene_now("Menu"));
    auto* bar = world().find_path("Canvas/Bar")->get_component<Image>();
    EXPECT_FLOAT_EQ(bar->fill_amount, 1);
}

TEST_F(ControlsTest, FilledImageShowsItsFractionFromTheOriginEdge) {
    Image* img = world().create_object("I")->add_component<Image>();
    const GuiRect full{100, 50, 400, 20};
    img->set_fill_amount(0.25f);
    EXPECT_FLOAT_EQ(img->visible_rect(full).w, 400);  // a simple image ignores the fill
    img->image_type = "filled";
    GuiRect left = img->visible_rect(full);
    EXPECT_FLOAT_EQ(left.x, 100);
    // A quarter of the full width of 400 is 100, starting at the left edge when no origin has been
    // set.
    EXPECT_FLOAT_EQ(left.w, 100);
    img->fill_origin = "right";
    GuiRect right = img->visible_rect(full);
    // Filling from the right keeps the right edge at 500, so the visible part starts at 500 - 100
    // = 400.
    EXPECT_FLOAT_EQ(right.x, 400);
    EXPECT_FLOAT_EQ(right.w, 100);
}

TEST_F(ControlsTest, MissingPictureLogsOnceAndShowsNothing) {
    ASSERT_TRUE(world().load_scene_now("MissingPicture"));
    // The count is taken over the whole log, so a second message about the same picture name would
    // fail here.
    EXPECT_EQ(Log::get().count_containing("no picture \"badges/missing\""), 1u);
    EXPECT_TRUE(logged("Image at Canvas/BadgeA: no picture \"badges/missing\" (looked for sprites/badges/missing.png and .jpg)"));
    EXPECT_TRUE(logged("\"../secret\" is not a valid picture name"));
    auto* a = world().find_path("Canvas/BadgeA")->get_component<Image>();
    auto* b = world().find_path("Canvas/BadgeB")->get_component<Image>();
    EXPECT_FALSE(a->shows());
    EXPECT_FALSE(b->shows());
    // Further frames and a request for the draw list must not bring the message back, so the count
    // below is still one.
    world().run_frames(3);
    EXPECT_TRUE(EventSystem::of(world()).draw_list().empty());
    EXPECT_EQ(Log::get().count_containing("no picture"), 1u);
    // A picture that exists (a PNG, or a JPEG scene shot), or none at all (a plain
    // rectangle), shows.
    a->set_sprite("shot");
    EXPECT_TRUE(a->shows());
    a->set_sprite("panel");
    EXPECT_TRUE(a->shows());
    b->set_sprite("");
    EXPECT_TRUE(b->shows());
    // The list was empty before, so these two entries are the badges that have just been given
    // something to show.
    EXPECT_EQ(EventSystem::of(world()).draw_list().size(), 2u);
}

TEST_F(ControlsTest, RectsFollowAnchorsPivotsAndTheCanvasScale) {
    Object* canvas = world().create_object("Canvas");
    canvas->add_component<Canvas>();
    Object* panel = world().create_object("Panel", canvas);
    auto* prt = panel->add_component<RectTransform>();
    // Centred on 1920 x 1080, the panel would have its middle at (960, 540). Moving it up by 100
    // puts the middle at y 440, which gives 240..640.
    prt->width = 800;
    prt->height = 400;
    prt->anchored_y = 100;  // up
    Object* item = world().create_object("Item", panel);
    auto* rt = item->add_component<RectTransform>();
    Object* plain = world().create_object("Plain", panel);

    struct Case {
        float ax, ay, px, py, x, y;
        GuiRect expect;  // at 1920 x 1080
    };
    // The panel spans x 560..1360 and y 240..640 on the reference screen.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, {910, 415, 100, 50}},
        {0, 1, 0, 1, 0, 0, {560, 240, 100, 50}},      // top-left corner
        {1, 0, 1, 0, 0, 0, {1260, 590, 100, 50}},     // bottom-right corner
        {0, 0, 0, 0, 20, 30, {580, 560, 100, 50}},    // offsets run right and up
    };
    for (const Case& c : cases) {
        rt->anchor_x = c.ax;
        rt->anchor_y = c.ay;
        rt->pivot_x = c.px;
        rt->pivot_y = c.py;
        rt->set_anchored_position({c.x, c.y});
        rt->set_size({100, 50});
        // The screen size is passed in, so no window of that size is needed.
        GuiRect r = rt->screen_rect(1920, 1080);
        SCOPED_TRACE(testing::Message() << "anchor " << c.ax << "," << c.ay);
        EXPECT_FLOAT_EQ(r.x, c.expect.x);
        EXPECT_FLOAT_EQ(r.y, c.expect.y);
        EXPECT_FLOAT_EQ(r.w, c.expect.w);
        EXPECT_FLOAT_EQ(r.h, c.expect.h);
    }
    // Half the reference size: everything halves. A wider screen keeps the height's scale.
    rt->set_anchor(0, 1);
    rt->set_anchored_position({0, 0});
    GuiRect half = rt->screen_rect(960, 540);
    // On the reference screen the item starts at the panel's left edge, x 560; at half scale that
    // is 280, and the width of 100 becomes 50.
    EXPECT_FLOAT_EQ(half.x, 280);
    EXPECT_FLOAT_EQ(half.w, 50);
    // The height equals the reference height of 1080, so the scale stays 1 although 2400 is wider
    // than 1920.
    EXPECT_FLOAT_EQ(canvas->get_component<Canvas>()->scale_factor(2400, 1080), 1);
    // Without a RectTransform an object covers its parent; the canvas covers the screen.
    GuiRect p = ui_rect(*plain, 1920, 1080);
    EXPECT_FLOAT_EQ(p.x, 560);
    EXPECT_FLOAT_EQ(p.w, 800);
    GuiRect s = ui_rect(*canvas, 1280, 720);
    EXPECT_FLOAT_EQ(s.w, 1280);
    EXPECT_FLOAT_EQ(s.h, 720);
}

}  // namespace
}  // namespace vt
