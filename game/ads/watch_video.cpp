/*
 * Connects a button to the ad controller so that a click can play a rewarded video for this
 * component's reward. on_start settles which button to use and subscribes to it; each click then
 * runs ShowWatchVideo, which picks a source by what is ready at that moment.
 */
#include "game/ads/watch_video.h"

#include "game/ads/ads_controller.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(WatchVideo) {
    VT_FIELD(WatchVideoButton);
    VT_FIELD(RewadFunction);
}

void WatchVideo::on_start() {
    if (!WatchVideoButton.get()) WatchVideoButton = vt::Handle<vt::Button>(object().get_component<vt::Button>());
    vt::Button* button = WatchVideoButton.get();
    if (!button) {
        vt::component_error(*this, "field WatchVideoButton is not set and the object has no Button; no video can be started");
        return;
    }
    // The button may outlive this component (another object's button), so the listener
    // checks that the component is still there.
    button->onClick.add([self = handle<WatchVideo>()] {
        if (WatchVideo* w = self.get()) w->ShowWatchVideo();
    });
}

void WatchVideo::ShowWatchVideo() {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        vt::component_error(*this, "no ad controller could be found or made");
        return;
    }
    if (ads->isRewaredVideo()) {
        // The reward is assigned before the video is shown, so that it is in place whenever the
        // video ends.
        ads->OnUserEarnedRewardEvent = RewadFunction;
        ads->ShowRewaredVideo();
        return;
    }
    if (ads->NimbusRewardedHandler) {
        ads->OnUserEarnedRewardEvent = RewadFunction;
        ads->ShowRewardedAd();
        ads->LoadRewardedAd();
    }
}
