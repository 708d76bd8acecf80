#include "game/settings/resolution_scaler.h"

#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

VT_COMPONENT(ResolutionScaler) {
    VT_FIELD(resolutionScale);
    VT_FIELD(defaultResolutionWidth);
    VT_FIELD(defaultResolutionHeight);
    VT_OP(SetResolutionCustom);
}

VT_COMPONENT(ScaleSetting) { VT_OP(ScaleSetup); }

vt::Handle<ResolutionScaler> ResolutionScaler::instance_;

ResolutionScaler* ResolutionScaler::instance() { return instance_.get(); }

namespace {

// Products are truncated towards zero, as the display sizes are whole pixels. A size
// beyond what an int holds comes back as 0, which the screen refuses with its own log line.
int scaled(float pixels, float factor) {
    // In float, as the sizes are kept: 1000 x 0.7 is 700 here, 699 in double.
    const float v = pixels * factor;
    if (!(v > -1.0f && v < 2147483520.0f)) return 0;  // the largest float below 2^31
    return static_cast<int>(v);
}

}  // namespace

void ResolutionScaler::on_create() {
    if (instance_.get()) return;

    if (!(resolutionScale >= kMinScale && resolutionScale <= kMaxScale)) {
        vt::component_error(*this, "field resolutionScale ", resolutionScale,
                      " is outside ", kMinScale, " to ", kMaxScale, "; using ", kDefaultScale);
        resolutionScale = kDefaultScale;
    }

    const vt::Resolution display = vt::screen().display();
    defaultResolutionWidth = static_cast<float>(display.width);
    defaultResolutionHeight = static_cast<float>(display.height);
    instance_ = handle<ResolutionScaler>();

    vt::screen().set_resolution(scaled(defaultResolutionWidth, resolutionScale),
                                scaled(defaultResolutionHeight, resolutionScale), true);
    vt::screen().set_target_frame_rate(kTargetFrameRate);
    world().keep_across_loads(&object());
}

void ResolutionScaler::SetResolutionCustom(int scale) {
    const auto factor = static_cast<float>(scale);
    vt::screen().set_resolution(scaled(defaultResolutionWidth, factor), scaled(defaultResolutionHeight, factor), true);
}

void ScaleSetting::ScaleSetup() { transform().set_local_scale({kScale, kScale, kScale}); }
