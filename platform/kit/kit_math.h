#pragma once
// Small ground-plane helpers shared by the kit's movers.
#include "platform/engine/math.h"

namespace vt::kit {

inline Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

inline Vec3 turn(const Vec3& v, float degrees) { return Quat::angle_axis(degrees, {0, 1, 0}) * v; }

// `now` turned toward facing `dir` by at most `max_degrees`.
inline Quat turn_toward(const Quat& now, const Vec3& dir, float max_degrees) {
    Quat want = Quat::look_rotation(dir);
    float a = angle_between(now, want);
    if (a <= max_degrees || a < 1e-3f) return want;
    // Normalised linear blend along the shorter arc: exact enough for a few degrees.
    float t = max_degrees / a;
    Quat w = want;
    if (now.x * w.x + now.y * w.y + now.z * w.z + now.w * w.w < 0) w = {-w.x, -w.y, -w.z, -w.w};
    Quat q{now.x + (w.x - now.x) * t, now.y + (w.y - now.y) * t, now.z + (w.z - now.z) * t, now.w + (w.w - now.w) * t};
    return q.normalized();
}

}  // namespace vt::kit
