#include "game/ads/test_ads.h"

#include "game/ads/ads_controller.h"
#include "platform/engine/log.h"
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

template <class F>
void with_ads(const char* op, F&& f) {
    if (AdsController* ads = AdsController::Instance())
        f(*ads);
    else
        vt::log_error("TestAds: ", op, ": no ad controller could be found or made");
}

}  // namespace

void TestAds::ShowBanner() { with_ads("ShowBanner", [](AdsController& a) { a.ShowBanner(); }); }
void TestAds::HideBanner() { with_ads("HideBanner", [](AdsController& a) { a.HideBanner(); }); }
void TestAds::ShowInter() { with_ads("ShowInter", [](AdsController& a) { a.ShowInterstitial(); }); }
void TestAds::Complete() { with_ads("Complete", [](AdsController& a) { a.LevelPauseCompletePanel(); }); }
void TestAds::ShowBannerNative() { with_ads("ShowBannerNative", [](AdsController& a) { a.ShowBannerNative(); }); }
void TestAds::HideBannerNative() { with_ads("HideBannerNative", [](AdsController& a) { a.HideBannerNative(); }); }
void TestAds::ShowVideo() { with_ads("ShowVideo", [](AdsController& a) { a.NimbusAds(); }); }
