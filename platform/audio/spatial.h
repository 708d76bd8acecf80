#pragma once
// Where a sound is heard from: the gains that reach each ear and the low-pass that
// distance and walls put on it. One function for every backend, so a headless run
// hears (in numbers) what the speakers play.
#include "platform/engine/math.h"

namespace vt {

// The ears: where they are and which way is their right.
struct Ears {
    Vec3 position{};
    Vec3 right{1, 0, 0};
};

// How a sound fades: blend 0 is the same everywhere (music, UI), 1 the full effect.
struct Falloff {
    float blend = 0;
    float min_distance = 1;
    float max_distance = 500;
};

struct Heard {
    float gain = 1;    // distance x wall, the same in both ears
    float left = 1;    // pan factors: constant power, 1 and 1 straight ahead or behind
    float right = 1;
    float cutoff = 0;  // low-pass corner in Hz; 0: open (nothing filtered)
};

// What a wall between the ears and the source does: a third of the loudness, and
// little above this corner.
constexpr float kWallGain = 0.35f;
constexpr float kWallCutoff = 1200.0f;
// The pan never silences the far ear entirely: a head lets some sound round it.
constexpr float kMaxPan = 0.8f;

// The sound at `at` as the ears hear it. `blocked`: the level stands between them.
Heard hear(const Ears& ears, const Vec3& at, const Falloff& f, bool blocked);

}  // namespace vt
