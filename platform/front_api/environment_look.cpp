/*
 * Lists the look's fields for the reflection layer; their defaults stay in the class declaration,
 * so a field added there needs its own line here to be reflected.
 */
#include "platform/front_api/environment_look.h"

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(EnvironmentLook) {
    VT_FIELD(sky_top);
    VT_FIELD(sky_horizon);
    VT_FIELD(sun_color);
    VT_FIELD(sun_intensity);
    VT_FIELD(sun_elevation);
    VT_FIELD(sun_azimuth);
    VT_FIELD(ambient_sky);
    VT_FIELD(ambient_ground);
    VT_FIELD(ambient_intensity);
    VT_FIELD(fog_start);
    VT_FIELD(fog_density);
    VT_FIELD(cloud_cover);
    VT_FIELD(exposure);
    VT_FIELD(ground);
    VT_FIELD(lamp_prefix);
    VT_FIELD(lamp_color);
    VT_FIELD(lamp_range);
}

}  // namespace vt
