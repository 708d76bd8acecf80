/*
 * Forwards the global listener volume to the shared audio object and finds a world's main listener
 * through a lookup service of that world, whose search accepts only enabled listeners.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

VT_COMPONENT(AudioListener) {}

float AudioListener::volume() { return audio().listener_volume(); }

void AudioListener::set_volume(float v) { audio().set_listener_volume(v); }

namespace {
struct MainListenerLookup : ActivityLookup<AudioListener> {};
}  // namespace

AudioListener* AudioListener::main(World& w) {
    return w.service<MainListenerLookup>().get(
        w, [&w] { return w.find_component_if<AudioListener>([](AudioListener& l) { return l.enabled(); }); });
}

}  // namespace vt
