// The shipped UI templates load, and the rewarded-video button takes its reward the
// way the menus bind it: a WatchVideo added to the template's instance in the scene.
#include <string>

#include "game/ads/watch_video.h"
#include "game/settings/ui_slide_in.h"
#include "platform/engine/scene_file.h"
#include "platform/ui/button.h"
#include "tests/game/settings/settings_fixture.h"

namespace vt::test {
namespace {

using UiTemplatesTest = SettingsTest;

TEST_F(UiTemplatesTest, EveryTemplateMakesACopyWithoutErrors) {
    for (const char* name : {"UI/SettingsPanel", "UI/FeedbackButton", "UI/ShareButton", "UI/WatchVideoButton",
                             "UI/SlideInPanel", "UI/TestAdsPanel"}) {
        EXPECT_NE(world().instantiate(name, {}, {}), nullptr) << name;
    }
    // A copy can be returned although something in it was logged as an error, so the log is
    // searched as well as the pointers.
    for (const auto& line : Log::get().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(UiTemplatesTest, ASceneAddsTheRewardedVideoComponentWithItsRewardToTheButton) {
    // The reader needs a cache over the shipped content to resolve the "template" entry in the
    // inline scene.
    TemplateCache cache(std::make_shared<const Assets>(shipped_content()));
    std::string error;
    auto desc = read_scene_text("Inline",
                                R"({ "objects": [
      { "name": "Menu", "components": [ { "type": "RectTransform" }, { "type": "UI_SlideIn" } ] },
      { "template": "UI/WatchVideoButton", "name": "Watch",
        "components": [ { "type": "WatchVideo", "fields": { "RewadFunction": [
          { "target": "Menu", "component": "UI_SlideIn", "op": "CloseWindow" } ] } } ] } ] })",
                                false, cache, error);
    ASSERT_NE(desc, nullptr) << error;
    // Building from the parsed text follows the path of a scene file, so the WatchVideo component
    // is added on top of those the template brings.
    world().build(*desc, nullptr, false, nullptr, nullptr);
    Object* watch = world().find_path("Watch");
    ASSERT_NE(watch, nullptr);
    auto* video = watch->get_component<WatchVideo>();
    ASSERT_NE(video, nullptr);
    // The one entry is the CloseWindow binding from the scene text; the template alone has no
    // WatchVideo to hold it.
    EXPECT_EQ(video->RewadFunction.size(), 1u);
    world().frame();
    // The scene text does not name the button. After a frame the component has found the one on
    // its own object and added a single click listener to it.
    EXPECT_EQ(video->WatchVideoButton.get(), watch->get_component<Button>());
    EXPECT_EQ(watch->get_component<Button>()->onClick.size(), 1u);
}

}  // namespace
}  // namespace vt::test
