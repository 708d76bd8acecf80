#pragma once
// What the kit tells onlookers (the window's feedback: tracers, hit markers, damage
// arrows) about shots and hits. Observers only watch: nothing here changes the game,
// draws a random number or allocates, so a run without observers (headless) is the
// same run. One observer per event; tests reset them with `kit_events() = {}`.
#include <functional>

#include "platform/engine/math.h"
#include "platform/kit/surface.h"

namespace vt {

class Object;
struct KitHit;

struct PlayerShot {
    Vec3 from;               // where the ray started (the camera)
    Vec3 direction;          // unit
    bool hit = false;        // the ray met something within range
    Vec3 point{}, normal{};  // where and which way the surface faced (when hit)
    bool flesh = false;      // it met an enemy limb
    bool kill = false;       // ... and that enemy has no hit points left
    bool head = false;       // ... on the limb that takes head shots
    bool melee = false;      // the weapon reaches only a few metres (a knife)
    Surface surface = Surface::Concrete;  // what was hit (sparks off metal, dust off sand)
    float feet = 0;          // flesh: the height of the hit enemy's feet, where its blood lands
};

struct EnemyShot {
    Vec3 from;  // the enemy's eyes
    Vec3 to;    // the point it aimed at
};

struct KitEvents {
    std::function<void(const PlayerShot&)> on_player_shot;  // after the hit was applied
    std::function<void(const EnemyShot&)> on_enemy_shot;
    // The player took `amount` of damage from a source at `from` (world position).
    std::function<void(float amount, Vec3 from)> on_player_hurt;
};

KitEvents& kit_events();

// Call sites in the kit: each does nothing without an observer.
void notify_player_shot(const Vec3& from, const Vec3& dir, float range, const KitHit* hit);
void notify_enemy_shot(const Vec3& from, const Vec3& to);
void notify_player_hurt(float amount, const Vec3& from);

}  // namespace vt
