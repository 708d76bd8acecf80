/*
 * Builds an Android send intent step by step over the Java bridge and starts it on the current
 * activity. The steps share one try block, so the first bridge error skips the rest and ends in a
 * single error line.
 */
#include "game/settings/social_media_sharing.h"

#include "platform/device/bridge.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(SocialMedia_Sharing) {
    VT_FIELD(AppstoreLink);
    VT_FIELD(name);
    VT_OP(ShareOnAllAppsInstalled);
}

void SocialMedia_Sharing::ShareOnAllAppsInstalled() {
    static constexpr const char* kIntent = "android.content.Intent";
    try {
        vt::AndroidJavaClass intent_class(kIntent);
        vt::AndroidJavaObject intent(kIntent);
        // The builder methods return the intent again; the wrappers release those copies.
        intent.call("setAction", intent_class.get_static<std::string>("ACTION_SEND"));
        // The type decides which apps the system offers for the share.
        intent.call("setType", "text/plain");
        intent.call("putExtra", intent_class.get_static<std::string>("EXTRA_SUBJECT"), name);
        intent.call("putExtra", intent_class.get_static<std::string>("EXTRA_TEXT"), AppstoreLink);

        vt::AndroidJavaClass player(vt::kPlayerActivityClass);
        auto activity = player.get_static<vt::AndroidJavaObject>("currentActivity");
        // Comes last, so a failure while building the intent starts nothing.
        activity.call("startActivity", intent);
    } catch (const vt::BridgeError& e) {
        vt::component_error(*this, "share not sent: ", e.what());
    }
}
