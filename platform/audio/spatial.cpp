#include "platform/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace vt {

Heard hear(const Ears& ears, const Vec3& at, const Falloff& f, bool blocked) {
    Heard h;
    if (!(f.blend > 0)) return h;
    const float b = std::min(f.blend, 1.0f);
    const float lo = std::max(f.min_distance, 1e-4f);
    const float hi = std::max(f.max_distance, lo);
    const Vec3 to = at - ears.position;
    const float d = to.length();
    const float held = std::clamp(d, lo, hi);
    h.gain = (1 - b) + b * (lo / held);

    // Air takes the top off far sounds; a corner that falls slowly keeps a shot 50 m
    // away a shot, not a thud.
    const float air = 22000.0f / (1.0f + std::max(held - lo, 0.0f) / 25.0f);
    h.cutoff = air >= 20000.0f ? 0.0f : air;
    if (blocked) {
        h.gain *= 1 - b * (1 - kWallGain);
        h.cutoff = h.cutoff > 0 ? std::min(h.cutoff, kWallCutoff) : kWallCutoff;
    }
    if (b < 1 && h.cutoff > 0) h.cutoff = h.cutoff / b;  // a half-2D sound is filtered less
    if (h.cutoff >= 20000.0f) h.cutoff = 0;

    // Side: the source's direction on the ears' right axis; a source at the ears is centred.
    float side = 0;
    if (d > 1e-4f) {
        const float r = ears.right.length();
        if (r > 1e-6f) side = std::clamp(dot(to, ears.right) / (d * r), -1.0f, 1.0f);
    }
    // Closer than min_distance the sound fills the head: a gun held at the ears is
    // heard in both, a little to its side.
    const float p = kMaxPan * b * side * std::min(d / lo, 1.0f);
    h.left = std::sqrt(1 - p);
    h.right = std::sqrt(1 + p);
    return h;
}

}  // namespace vt
