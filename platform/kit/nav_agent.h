#pragma once
// Ground movement for enemies: walks its object toward a destination at a speed,
// turning to face where it goes, stays on the floor under it, and steers around walls
// (a probe ahead; when blocked, it follows the wall on the freer side until the way
// toward the destination is clear again). Not a path planner: a single wall or a
// convex obstacle is passed, a dead end is not. The object's origin is at the feet.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vt {

class NavAgent : public Component {
public:
    float speed = 3.5f;              // world units per scaled second
    float angular_speed = 540;       // degrees per second
    float stopping_distance = 0.5f;
    float radius = 0.4f;             // body radius used by the wall probes
    float probe_distance = 1.2f;     // how far ahead walls are felt
    float steer_interval = 0.1f;     // scaled seconds between steering decisions
    float step_height = 0.5f;        // floor search starts this far above the feet
    int obstacle_mask = -1;          // layers of walls and floors

    Vec3 destination{};
    bool has_destination = false;

    void set_destination(const Vec3& d);
    // Stands still; the destination is forgotten.
    void stop();
    bool moving() const { return has_destination && enabled(); }
    float remaining_distance() const;  // on the ground plane; 0 without a destination
    Vec3 velocity() const { return velocity_; }

    void on_frame() override;

private:
    bool blocked(const Vec3& from, const Vec3& dir, float dist) const;
    Vec3 steer(const Vec3& pos, const Vec3& want, float dt);
    void snap_to_floor();
    Vec3 velocity_{};
    int follow_side_ = 0;  // +1 / -1 while following a wall
    float free_time_ = 0;  // scaled seconds since the way ahead was last blocked
    float steer_left_ = 0; // scaled seconds until the next steering decision
    Vec3 steer_dir_{};     // the last decision
    bool steer_fresh_ = false;
};

}  // namespace vt
