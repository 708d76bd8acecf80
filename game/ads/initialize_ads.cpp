#include "game/ads/initialize_ads.h"

#include "game/ads/ads_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(InitializeAds) {}

void InitializeAds::on_create() {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        vt::log_error("InitializeAds ", object().path(), ": no ad controller could be found or made");
        return;
    }
    ads->Initialize();
}
