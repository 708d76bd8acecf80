#pragma once
// The ears of the scene (usually on the camera) and the global listener volume,
// which scales everything that plays: what the console's `volume` prints.
#include "platform/engine/component.h"

namespace vt {

class World;

class AudioListener : public Component {
public:
    // 0..1; values outside are clamped.
    static float volume();
    static void set_volume(float v);
    // The first active and enabled listener of `world`, or nullptr.
    static AudioListener* main(World& world);
};

}  // namespace vt
