#pragma once
// One operation per ad action, for test controls; each is a single call on the ad
// controller.
#include "platform/engine/component.h"

class TestAds : public vt::Component {
public:
    void ShowBanner();
    void HideBanner();
    void ShowInter();         // the first SDK's interstitial
    void Complete();          // the pause/complete break with its loading screen
    void ShowBannerNative();
    void HideBannerNative();
    void ShowVideo();         // the second SDK's interstitial placement
};
