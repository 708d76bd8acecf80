/*
 * Plays one-off clips through the audio layer and tells whether the level stands before a source,
 * by stepping a ray from the ears past bodies and enemies until it meets something fixed.
 */
#include "platform/kit/sound_at.h"

#include "platform/audio/audio.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/physics_query.h"

namespace vt {

void play_sound_at(World& world, const std::string& clip, const Vec3& position, float volume, float blend, float pitch,
                   float min_distance, float max_distance, SoundRole role) {
    if (clip.empty()) return;
    play_clip_at_point(world, clip, position, volume, blend, pitch, min_distance, max_distance, role);
}

bool kit_sound_blocked(World& world, const Vec3& ears, const Vec3& source) {
    const Vec3 d = source - ears;
    const float len = d.length();
    constexpr float kOwnBody = 1.0f;
    if (len <= kOwnBody) return false;
    const Vec3 dir = d / len;
    KitPlayer* p = KitPlayer::instance();
    // Bodies in the line (other enemies, props) let the sound by: look past a few.
    Vec3 from = ears;
    // Stops a metre short of the source: one 10 units off is tested over 9.
    float left = len - kOwnBody;
    for (int i = 0; i < 4 && left > 0; ++i) {
        KitHit h;
        if (!kit_raycast(world, from, dir, left, -1, p ? &p->object() : nullptr, h)) return false;
        if (!h.body && !h.object->get_component_in_parent<EnemyAI>()) return true;
        // Starting 0.05 past the hit keeps the next ray from finding the same surface; the step
        // comes off the remaining length too.
        const float step = h.distance + 0.05f;
        from = from + dir * step;
        left -= step;
    }
    // Four bodies in a row, or no length left, also count as a clear line.
    return false;
}

}  // namespace vt
