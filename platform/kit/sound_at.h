#pragma once
// The kit's sound at a position: a clip played once where something happened, not tied
// to any object (so it outlives a destroyed body). An empty clip plays nothing.
#include <string>

#include "platform/engine/math.h"

namespace vt {

// volume 0..1; blend 0 (no distance effect) to 1 (full); distances in world units.
void play_sound_at(const std::string& clip, const Vec3& position, float volume = 1, float blend = 1,
                   float pitch = 1, float min_distance = 1, float max_distance = 500);

}  // namespace vt
