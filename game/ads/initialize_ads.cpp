/*
 * Fetches the ad controller as this component is created and runs its Initialize, or reports a
 * component error when there is none.
 */
#include "game/ads/initialize_ads.h"

#include "game/ads/ads_controller.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(InitializeAds) {}

void InitializeAds::on_create() {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        vt::component_error(*this, "no ad controller could be found or made");
        return;
    }
    ads->Initialize();
}
