/*
 * Gives scene controls parameterless operations that each forward to one method of the ad
 * controller. All of them go through with_ads, which fetches the controller afresh on every call,
 * so nothing is kept between calls.
 */
#include "game/ads/test_ads.h"

#include "game/ads/ads_controller.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(TestAds) {
    VT_OP(ShowBanner);
    VT_OP(HideBanner);
    VT_OP(ShowInter);
    VT_OP(Complete);
    VT_OP(ShowBannerNative);
    VT_OP(HideBannerNative);
    VT_OP(ShowVideo);
}

namespace {

// Runs f at once with the controller, or reports an error that starts with op, so that a failed
// ShowInter can be told from a failed ShowVideo.
template <class F>
void with_ads(const TestAds& self, const char* op, F&& f) {
    if (AdsController* ads = AdsController::Instance())
        f(*ads);
    else
        vt::component_error(self, op, ": no ad controller could be found or made");
}

}  // namespace

void TestAds::ShowBanner() { with_ads(*this, "ShowBanner", [](AdsController& a) { a.ShowBanner(); }); }
void TestAds::HideBanner() { with_ads(*this, "HideBanner", [](AdsController& a) { a.HideBanner(); }); }
void TestAds::ShowInter() { with_ads(*this, "ShowInter", [](AdsController& a) { a.ShowInterstitial(); }); }
void TestAds::Complete() { with_ads(*this, "Complete", [](AdsController& a) { a.LevelPauseCompletePanel(); }); }
void TestAds::ShowBannerNative() { with_ads(*this, "ShowBannerNative", [](AdsController& a) { a.ShowBannerNative(); }); }
void TestAds::HideBannerNative() { with_ads(*this, "HideBannerNative", [](AdsController& a) { a.HideBannerNative(); }); }
void TestAds::ShowVideo() { with_ads(*this, "ShowVideo", [](AdsController& a) { a.NimbusAds(); }); }
