#pragma once
// How an environment looks: its sky, sun, ambient light, fog and ground material. Plain
// scene data placed in each environment variant; the front end draws with the one that
// is active (the first found), and headless runs keep it as data.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vt {

class EnvironmentLook : public Component {
public:
    Color sky_top{0.28f, 0.48f, 0.85f, 1};      // zenith colour (linear)
    Color sky_horizon{0.75f, 0.82f, 0.92f, 1};  // horizon colour, also the fog colour
    Color sun_color{1.0f, 0.95f, 0.85f, 1};     // light of the sun (linear, may exceed 1)
    float sun_intensity = 3.0f;
    float sun_elevation = 50;                   // degrees above the horizon
    float sun_azimuth = 35;                     // degrees from +z toward +x
    Color ambient_sky{0.45f, 0.55f, 0.75f, 1};  // hemisphere ambient from above
    Color ambient_ground{0.25f, 0.22f, 0.18f, 1};  // ... and from below
    float ambient_intensity = 0.6f;
    float fog_start = 30;                       // world units from the eye
    float fog_density = 0.012f;                 // exponential fall-off per unit past the start
    float cloud_cover = 0.4f;                   // 0 clear .. 1 overcast
    float exposure = 1.0f;                      // multiplies the light before tone mapping
    // The material of objects named "Floor" in this environment: "concrete", "sand",
    // "dirt", "metal", "wood", "paint", "cloth".
    std::string ground = "concrete";
    // Objects whose name starts with this glow and light their surroundings
    // (empty: none). Up to a handful are used, the nearest ones first.
    std::string lamp_prefix;
    Color lamp_color{1.0f, 0.8f, 0.55f, 1};
    float lamp_range = 12;                      // world units
};

}  // namespace vt
