/*
 * Exercises the Java-style bridge against a simulated device. Class and object wrappers pick up
 * the bridge installed in the device services, the simulated bridge logs the calls they make and
 * counts the references they hold, and a started send intent ends up as a request in the recording
 * receiver. The tests read results from those three places: the call log, the reference count and
 * the receiver. A bridge has to be installed before a wrapper is made, otherwise making it throws
 * BridgeError.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/device/bridge.h"
#include "platform/device/device_services.h"
#include "platform/device/simulated_bridge.h"

namespace vt {
namespace {

// Gives each test its own simulated bridge and receiver. The fixture shares ownership of both, so
// a test can still inspect them after the services have dropped or replaced the bridge. The reset
// on both sides keeps one test's bridge from reaching the next.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_services().reset();
        receiver = std::make_shared<RecordingShareReceiver>();
        bridge = std::make_shared<SimulatedBridge>(SimulatedBridge::kDefaultApiLevel, receiver);
        device_services().set_bridge(bridge);
    }
    void TearDown() override { device_services().reset(); }

    std::shared_ptr<RecordingShareReceiver> receiver;
    std::shared_ptr<SimulatedBridge> bridge;
};

// Makes a new class wrapper on each call, so the answer comes from the bridge installed at that
// moment and not from an earlier one.
int read_api_level() {
    AndroidJavaClass version("android.os.Build$VERSION");
    return version.get_static<int>("SDK_INT");
}

// The game's share command, written the way a component writes it.
void share(const std::string& subject, const std::string& text) {
    AndroidJavaClass intent_class("android.content.Intent");
    AndroidJavaObject intent("android.content.Intent");
    intent.call("setAction", intent_class.get_static<std::string>("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intent_class.get_static<std::string>("EXTRA_SUBJECT"), subject);
    intent.call("putExtra", intent_class.get_static<std::string>("EXTRA_TEXT"), text);
    AndroidJavaClass player(kPlayerActivityClass);
    AndroidJavaObject activity = player.get_static<AndroidJavaObject>("currentActivity");
    // The intent has to be complete by now: starting the activity is what turns its action, type
    // and extras into the receiver's request.
    activity.call("startActivity", intent);
}

TEST_F(BridgeTest, ApiLevelIsConfigurable) {
    EXPECT_EQ(read_api_level(), 33);
    bridge->set_api_level(27);
    EXPECT_EQ(read_api_level(), 27);
    // The fixture's bridge still says 27 at this point, so reading 33 below shows that the reset
    // put another bridge in its place.
    device_services().reset();
    EXPECT_EQ(read_api_level(), 33);  // the default bridge of a run
}

// Removing the bridge affects new wrappers only. The intent made first is the control: it still
// answers at the end, while each attempt to make a wrapper in between throws.
TEST_F(BridgeTest, AbsentBridgeThrowsOnEveryCall) {
    AndroidJavaObject made_before("android.content.Intent");
    device_services().set_bridge(nullptr);
    EXPECT_THROW(read_api_level(), BridgeError);
    EXPECT_THROW(AndroidJavaObject("android.content.Intent"), BridgeError);
    // The braces matter: with parentheses this statement would declare a variable named
    // kPlayerActivityClass instead of building a wrapper from the constant.
    EXPECT_THROW(AndroidJavaClass{kPlayerActivityClass}, BridgeError);
    // Callers may catch it as any runtime error.
    try {
        read_api_level();
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not available"), std::string::npos);
    }
    // An object obtained earlier keeps the bridge it came from.
    EXPECT_NO_THROW(made_before.call("setType", "text/plain"));
}

TEST_F(BridgeTest, UnknownNamesAndWrongTypesThrowAndLeakNothing) {
    // Each case makes its own wrappers, so a throw unwinds through them and their references must
    // be back before the count is read. Several cases get a valid object first and fail only at
    // the call, which is where a forgotten release would show.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown class", [] { AndroidJavaClass("android.os.Nothing"); }},
        {"unknown new", [] { AndroidJavaObject("com.example.Missing"); }},
        {"unknown field", [] { AndroidJavaClass("android.os.Build$VERSION").get_static<int>("RELEASE_X"); }},
        {"field of another type", [] { AndroidJavaClass("android.os.Build$VERSION").get_static<std::string>("SDK_INT"); }},
        {"object read as int", [] { AndroidJavaClass(kPlayerActivityClass).get_static<int>("currentActivity"); }},
        {"unknown method", [] { AndroidJavaObject("android.content.Intent").call("launchRockets"); }},
        {"wrong arguments", [] { AndroidJavaObject("android.content.Intent").call("putExtra", "only-one"); }},
        {"int for string", [] { AndroidJavaObject("android.content.Intent").call("setType", 5); }},
        {"unknown static method", [] { AndroidJavaClass("android.content.Intent").call_static("parse", "x"); }},
        {"activity without send", [] {
             AndroidJavaObject intent("android.content.Intent", "android.intent.action.VIEW");
             AndroidJavaClass(kPlayerActivityClass).get_static<AndroidJavaObject>("currentActivity").call("startActivity", intent);
         }},
        {"start with a non-intent", [] {
             auto activity = AndroidJavaClass(kPlayerActivityClass).get_static<AndroidJavaObject>("currentActivity");
             activity.call("startActivity", activity);
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(run(), BridgeError);
        // Checked inside the loop, so that a leaked reference is reported under the case that
        // caused it.
        EXPECT_EQ(bridge->live_references(), 0u);
    }
    EXPECT_TRUE(receiver->requests.empty());
}

// The link holds a query, a plus sign and a space, characters that an encoding step would alter;
// the text must arrive exactly as given. The extras are compared as an ordered list, so swapping
// subject and text fails too.
TEST_F(BridgeTest, ShareHandsTheRequestOverUnchangedAndInOrder) {
    const std::string subject = "Vantorr: try it";
    const std::string link = "https://store.example/app?id=vt&x=a+b c";
    {
        share(subject, link);
    }
    ASSERT_EQ(receiver->requests.size(), 1u);
    const ShareRequest& r = receiver->requests.front();
    EXPECT_EQ(r.action, "android.intent.action.SEND");
    EXPECT_EQ(r.type, "text/plain");
    using Extra = std::pair<std::string, std::string>;
    EXPECT_EQ(r.extras, (std::vector<Extra>{{"android.intent.extra.SUBJECT", subject}, {"android.intent.extra.TEXT", link}}));
    EXPECT_TRUE(r.chooser_title.empty());

    std::vector<std::string> calls;
    // Drops the entries for class lookups and static reads, which are mixed in between the calls.
    // rfind with position 0 matches only at the start of the entry, so it works as a prefix test.
    for (const auto& c : bridge->calls())
        if (c.rfind("class ", 0) != 0 && c.rfind("get ", 0) != 0) calls.push_back(c);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "new android.content.Intent()",
                         "android.content.Intent.setAction(\"android.intent.action.SEND\")",
                         "android.content.Intent.setType(\"text/plain\")",
                         "android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\", \"" + subject + "\")",
                         "android.content.Intent.putExtra(\"android.intent.extra.TEXT\", \"" + link + "\")",
                         "com.vantorr.player.PlayerActivity.startActivity(<android.content.Intent>)",
                     }));
    // Builder results, the activity and the intent were all released.
    EXPECT_EQ(bridge->live_references(), 0u);
}

// Starting a chooser must yield one request that joins two intents: the text comes from the
// wrapped target and the title from the chooser. The action is given to the constructor here
// rather than through setAction, and getAction reads it back.
TEST_F(BridgeTest, ChooserCarriesTheTargetIntent) {
    AndroidJavaClass intent_class("android.content.Intent");
    AndroidJavaObject intent("android.content.Intent", intent_class.get_static<std::string>("ACTION_SEND"));
    intent.call("putExtra", intent_class.get_static<std::string>("EXTRA_TEXT"), "link");
    EXPECT_EQ(intent.call<std::string>("getAction"), "android.intent.action.SEND");
    auto chooser = intent_class.call_static<AndroidJavaObject>("createChooser", intent, "Share via");
    EXPECT_EQ(chooser.class_name(), "android.content.Intent");
    AndroidJavaClass(kPlayerActivityClass).get_static<AndroidJavaObject>("currentActivity").call("startActivity", chooser);
    ASSERT_EQ(receiver->requests.size(), 1u);
    EXPECT_EQ(receiver->requests.front().text(), "link");
    EXPECT_EQ(receiver->requests.front().chooser_title, "Share via");
}

}  // namespace
}  // namespace vt
