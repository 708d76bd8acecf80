#include "platform/audio/audio_listener.h"

#include "platform/audio/audio.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

VT_COMPONENT(AudioListener) {}

float AudioListener::volume() { return audio().listener_volume(); }

void AudioListener::set_volume(float v) { audio().set_listener_volume(v); }

AudioListener* AudioListener::main() {
    World* w = World::current_ptr();
    if (!w) return nullptr;
    for (AudioListener* l : w->find_components<AudioListener>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace vt
