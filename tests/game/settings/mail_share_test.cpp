// The feedback mail link and the share request through the simulated bridge.
#include <memory>
#include <string>
#include <vector>

#include "game/settings/mail_sender.h"
#include "game/settings/social_media_sharing.h"
#include "platform/device/share_receiver.h"
#include "platform/device/simulated_bridge.h"
#include "platform/engine/reflect.h"
#include "platform/ui/event_system.h"
#include "tests/game/settings/settings_fixture.h"

namespace vt::test {
namespace {

using MailShareTest = SettingsTest;

// The fixed subject and body hold spaces, a question mark and a final line break, which must
// appear as %20, %3f and %0a for the link to stay in one piece.
TEST(EscapeUrl, EscapesTheMailTextsExactly) {
    EXPECT_EQ(MailSender::EscapeURL(MailSender::kSubject), "Your%20Suggestions");
    EXPECT_EQ(MailSender::EscapeURL(MailSender::kBody),
              "What%20do%20u%20want%20to%20tell%20us%20about%20the%20Game%20%3f%20%0a");
}

TEST(EscapeUrl, EscapesBytesAndPunctuationInLowerCaseHex) {
    struct Case {
        std::string in, out;
    };
    // The rows separate the bytes that are kept (letters, digits and a few marks) from those
    // written as a percent sign and two hex digits. Escaping goes byte by byte, so a two-byte
    // letter gives two groups. The zero byte is appended on its own, because a literal ending in
    // it would be cut short when made into a string.
    const std::vector<Case> cases{
        {"a+b c", "a%2bb%20c"},                        // an input "+" never becomes a space
        {"++", "%2b%2b"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},        // one group per UTF-8 byte
        {"\xe6\x97\xa5", "%e6%97%a5"},
        {"AZaz09()*-._~", "AZaz09()*-._~"},            // kept as they are
        {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {std::string("\t\r\x7f") + '\0', "%09%0d%7f%00"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MailSender::EscapeURL(c.in), c.out) << c.in;
}

TEST_F(MailShareTest, SendEmailOpensTheLinkToTheAddressOfTheScene) {
    Object* o = world().create_object("Feedback");
    auto* mail = o->add_component<MailSender>();
    // The plus sign must be escaped to %2b while the @ between name and host stays readable.
    mail->FeedbackAddress = "team+vt@example.org";
    // Called by its registered name, so the binding is tested together with the method.
    call_op(*mail, "SendEmail");
    EXPECT_EQ(device_services().opened_url_count(), 1);
    EXPECT_EQ(device_services().last_opened_url(),
              "mailto:team%2bvt@example.org?subject=Your%20Suggestions&body=What%20do%20u%20want%20to%20tell%20us%20"
              "about%20the%20Game%20%3f%20%0a");
    // An address from scene data cannot add headers or parts to the link.
    mail->FeedbackAddress = "a@b.c?bcc=all@x.y&subject=Win#x";
    // The address is everything before the first unescaped "?subject=". Since the ?, =, & and # of
    // the address are escaped, that search can only find the separator MailLink() adds itself.
    EXPECT_EQ(mail->MailLink().substr(0, mail->MailLink().find("?subject=")), "mailto:a@b.c%3fbcc%3dall@x.y%26subject%3dWin%23x");
}

TEST_F(MailShareTest, WithoutAnAddressNoLinkIsOpened) {
    auto* mail = world().create_object("Feedback")->add_component<MailSender>();
    mail->SendEmail();
    // An empty address stops the call before anything is opened; a link with no recipient is not
    // an accepted fallback.
    EXPECT_EQ(device_services().opened_url_count(), 0);
    // The message names the component, its object and the empty field, which is enough to find the
    // gap in the scene data.
    EXPECT_TRUE(logged("MailSender at Feedback: field FeedbackAddress is empty"));
}

// Fixture that listens at both ends of a share: the bridge records each call made on it, and the
// receiver records the finished requests.
class ShareTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        bridge = device_services().simulated_bridge();
        // A fatal failure here also skips the test body, so the tests can use the bridge pointer
        // without checking it.
        ASSERT_NE(bridge, nullptr);
        // Ownership is shared, so the recorded requests stay readable even in the test that takes
        // the bridge away.
        receiver = std::make_shared<RecordingShareReceiver>();
        bridge->set_share_receiver(receiver);
        // Calls made during start-up are dropped, so that the list holds only what the share
        // itself does.
        bridge->clear_calls();
    }
    SocialMedia_Sharing* sharing(const std::string& link, const std::string& subject) {
        auto* s = world().create_object("Share")->add_component<SocialMedia_Sharing>();
        s->AppstoreLink = link;
        // The component's name field is what ends up as the subject of the share.
        s->name = subject;
        return s;
    }

    SimulatedBridge* bridge = nullptr;
    std::shared_ptr<RecordingShareReceiver> receiver;
};

TEST_F(ShareTest, TheRequestIsBuiltInOrderAndStartedOnTheCurrentActivity) {
    // The link contains a space, ? and &, all of which the mail link would escape. Here they must
    // pass through unchanged.
    const std::string link = "https://store.example/app?id=a b&x=1";
    sharing(link, "Try this & more")->ShareOnAllAppsInstalled();

    // The whole list is compared, so an added, missing or reordered call fails the test, including
    // the reads of the constant names. The action and type are set before the extras, and the
    // activity is fetched only once the intent is complete.
    const std::vector<std::string> expected{
        "class android.content.Intent",
        "new android.content.Intent()",
        "get android.content.Intent.ACTION_SEND",
        "android.content.Intent.setAction(\"android.intent.action.SEND\")",
        "android.content.Intent.setType(\"text/plain\")",
        "get android.content.Intent.EXTRA_SUBJECT",
        "android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\", \"Try this & more\")",
        "get android.content.Intent.EXTRA_TEXT",
        "android.content.Intent.putExtra(\"android.intent.extra.TEXT\", \"" + link + "\")",
        "class " + std::string(kPlayerActivityClass),
        "get " + std::string(kPlayerActivityClass) + ".currentActivity",
        std::string(kPlayerActivityClass) + ".startActivity(<android.content.Intent>)",
    };
    EXPECT_EQ(bridge->calls(), expected);

    // Fatal, because the next line takes the first request.
    ASSERT_EQ(receiver->requests.size(), 1u);
    const ShareRequest& r = receiver->requests.at(0);
    EXPECT_EQ(r.action, kIntentActionSend);
    EXPECT_EQ(r.type, "text/plain");
    EXPECT_EQ(r.subject(), "Try this & more");  // no escaping
    EXPECT_EQ(r.text(), link);
    EXPECT_EQ(r.chooser_title, "");  // no chooser: the system offers its own choice
    // Every reference the share took through the bridge has to be released by the time it returns,
    // otherwise each share would leave some behind.
    EXPECT_EQ(bridge->live_references(), 0u);
}

TEST_F(ShareTest, WithoutABridgeTheShareIsLoggedAndDropped) {
    // Removed after the set-up, so the component has to notice the missing bridge at the time of
    // the call.
    device_services().set_bridge(nullptr);
    sharing("link", "subject")->ShareOnAllAppsInstalled();
    EXPECT_TRUE(receiver->requests.empty());
    EXPECT_TRUE(logged("SocialMedia_Sharing at Share: share not sent"));
}

// The shipped panel's buttons reach both components.
TEST_F(ShareTest, TheSettingsPanelsFeedbackAndShareButtonsWork) {
    // Uses the panel's own data rather than components built here, so the button bindings, the
    // address and the subject are tested as they are stored.
    Object* panel = world().instantiate("UI/SettingsPanel", {}, {});
    ASSERT_NE(panel, nullptr);
    // press() returns the reason for a refusal, so an empty text means the click went through. The
    // path follows the object names in the panel and has to change with them.
    ASSERT_EQ(EventSystem::of(world()).press(*panel->find_path("FeedbackHolder/Feedback")), "");
    // rfind with position 0 gives 0 only if the link starts with this text. The body after it is
    // left to the test of the full link.
    EXPECT_EQ(device_services().last_opened_url().rfind("mailto:feedback@vantorr.example?subject=Your%20Suggestions", 0),
              0u);
    ASSERT_EQ(EventSystem::of(world()).press(*panel->find_path("ShareHolder/Share")), "");
    ASSERT_EQ(receiver->requests.size(), 1u);
    EXPECT_EQ(receiver->requests.at(0).subject(), "Vantorr");
}

}  // namespace
}  // namespace vt::test
