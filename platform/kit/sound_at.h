#pragma once
// The kit's sound at a position: a clip played once where something happened, not tied
// to any object (so it outlives a destroyed body). An empty clip plays nothing.
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/engine/math.h"

namespace vt {

class World;

// volume 0..1; blend 0 (no distance effect) to 1 (full); distances in world units.
void play_sound_at(World& world, const std::string& clip, const Vec3& position, float volume = 1, float blend = 1,
                   float pitch = 1, float min_distance = 1, float max_distance = 500,
                   SoundRole role = SoundRole::Effect);

// The kit's hearing, as the audio layer asks it: whether the level (a collider without
// a rigid body, not a character) stands between the ears and a source. The player's
// own colliders and the metre about the source (its own body) do not count.
bool kit_sound_blocked(World& world, const Vec3& ears, const Vec3& source);

}  // namespace vt
