#include "platform/kit/sound_at.h"

#include "platform/audio/audio.h"

namespace vt {

void play_sound_at(const std::string& clip, const Vec3& position, float volume, float blend, float pitch,
                   float min_distance, float max_distance) {
    if (clip.empty()) return;
    play_clip_at_point(clip, position, volume, blend, pitch, min_distance, max_distance);
}

}  // namespace vt
