#include "platform/audio/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_audio_types() {
    VT_REGISTER(AudioListener);
    VT_REGISTER(AudioSource);
}

}  // namespace vt
