#pragma once
// Moving a character capsule by code with collisions: the walker asks for a
// displacement, the capsule slides along walls and stops on floors and ceilings.
// Gravity, jumping and speed stay the caller's: pass the frame's whole displacement
// (horizontal walk plus vertical fall) and read `grounded` back.
//
// The capsule's object should carry a kinematic Rigidbody, so that triggers it walks
// into (pickups) report contacts and dynamic bodies are pushed by it.
#include <cstdint>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/physics.h"

namespace vt {

struct MoveSettings {
    // Layers the capsule collides with.
    int layer_mask = kAllLayers;
    // Surfaces up to this steepness (degrees from horizontal) are ground: the capsule
    // stands on them and does not slide down when the move has no horizontal part.
    float slope_limit = 45;
    // Gap kept between the capsule and what it touches; sweeps start clear of contact.
    float skin = 0.01f;
    // Slide iterations per move (each one a sweep).
    int max_iterations = 4;
    // Ledges up to this height above the capsule's bottom (stairs, kerbs) are stepped
    // onto when walked into, if there is walkable ground on top; 0 turns stepping off.
    float step_offset = 0.3f;
    bool operator==(const MoveSettings&) const = default;
};

struct MoveResult {
    Vec3 moved{};           // the displacement actually applied to the object
    bool grounded = false;  // touched ground (see slope_limit) during the move or right below the end
    bool hit_side = false;  // touched a wall
    bool hit_above = false; // touched a ceiling
    Vec3 ground_normal{0, 1, 0};
    Handle<Collider> ground;  // what it stands on, when grounded
};

// What a capsule's last move found, kept by whoever moves the same capsule every frame
// (the walker). A capsule that stood on the ground without moving in its last move and
// is asked again only to move down (a standing walker's pull toward the ground) gets
// the same answer without a sweep, as long as it is where it was and nothing it could
// touch moved, appeared or left. Owned by the caller; its storage is reused.
namespace detail {
// One Bullet object near a standing capsule, as a memo saw it.
struct NearObject {
    const void* object = nullptr;  // compared only, never dereferenced
    std::uint64_t order = 0;       // kind and slot in the world: sorts alike in every run
    float pose[12]{};              // its world transform: basis rows, then origin
    int shape_revision = 0;        // counts a compound's child changes
    bool operator==(const NearObject&) const = default;
};
}  // namespace detail

class MoveMemo {
public:
    void forget() { valid_ = false; }

private:
    friend MoveResult move_and_slide(CapsuleCollider&, const Vec3&, const MoveSettings&, MoveMemo*);
    using Near = detail::NearObject;
    bool valid_ = false;
    Handle<Collider> capsule_;
    const void* physics_ = nullptr;  // the physics world it was made in, compared only
    std::uint64_t revision_ = 0;
    Vec3 start_{}, bottom_{}, top_{};
    float radius_ = 0;
    MoveSettings settings_;
    MoveResult result_;
    std::vector<Near> near_, scratch_;  // sorted by object
};

// Moves the capsule's object by up to `delta` world units, sliding along what it hits.
// Colliders on the capsule's object and its descendants, triggers, and colliders whose
// collision with the capsule is ignored (ignore_collision, layers) do not block. A
// capsule that starts inside something is pushed out first. The Bullet pose of the
// capsule follows at once, so later queries in the frame see the capsule where it
// went. A capsule outside the physics world moves freely (no collisions).
// With a memo, a standing capsule's move is answered from it when it still holds (see
// MoveMemo), and the memo is refreshed after every move.
MoveResult move_and_slide(CapsuleCollider& capsule, const Vec3& delta, const MoveSettings& settings = {},
                          MoveMemo* memo = nullptr);

}  // namespace vt
