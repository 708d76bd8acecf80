#pragma once
// Ground movement for enemies: walks its object toward a destination at a speed,
// turning to face where it goes. On a level with a navigation mesh it is an agent of
// the level's crowd: it follows the shortest way around walls and props, keeps apart
// from other agents, and a destination off the mesh is clamped to the nearest point of
// it. On its first frame on the mesh its object is put on the mesh (a start off the
// mesh is logged). Dead (its object's damage receiver at 0 or below, once stopped) or
// disabled, it leaves the crowd.
//
// Without a mesh (a level with no walkable static geometry, or a full crowd) it steers
// by feel, logged once per level: a probe ahead, and when blocked it follows the wall on
// the freer side until the way toward the destination is clear again. The object's
// origin is at the feet.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vt {

namespace nav {
class NavWorld;
}

class NavAgent : public Component {
public:
    float speed = 3.5f;              // world units per scaled second
    float angular_speed = 540;       // degrees per second
    float stopping_distance = 0.5f;
    float radius = 0.4f;             // body radius: crowd spacing and the wall probes
    float height = 1.8f;             // body height, for the crowd
    float acceleration = 20;         // units per second squared, on the mesh
    float separation = 2;            // how hard it keeps apart from neighbours (0: not)
    // Without a mesh:
    float probe_distance = 1.2f;     // how far ahead walls are felt
    float steer_interval = 0.1f;     // scaled seconds between steering decisions
    float step_height = 0.5f;        // floor search starts this far above the feet
    int obstacle_mask = -1;          // layers of walls and floors

    Vec3 destination{};
    bool has_destination = false;

    void set_destination(const Vec3& d);
    // The same, arriving within `within` of it instead of stopping_distance (an enemy
    // going round a corner must reach it, not stop short where it still sees nothing).
    void set_destination(const Vec3& d, float within);
    // Whether it turns to face where it walks (false: its owner turns it, as an enemy
    // stepping sideways while it aims).
    void set_facing(bool faces) { faces_ = faces; }
    // Stands still; the destination is forgotten.
    void stop();
    bool moving() const { return has_destination && enabled(); }
    float remaining_distance() const;  // on the ground plane; 0 without a destination
    Vec3 velocity() const { return velocity_; }
    // Whether it moves as an agent of the level's crowd (false: steering by feel).
    bool on_mesh() const { return agent_ >= 0; }
    // Scales speed for a while (a slow patrol walk); 1 is full speed.
    void set_pace(float factor) { pace_ = factor; }

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

private:
    void crowd_frame(nav::NavWorld& nav, float dt);
    bool join_crowd(nav::NavWorld& nav);
    void leave_crowd();
    bool dead() const;  // its object's damage receiver is at 0 hit points or below
    void turn_along(const Vec3& dir, float dt);
    // Steering without a mesh.
    void steer_frame(float dt);
    bool blocked(const Vec3& from, const Vec3& dir, float dist) const;
    Vec3 steer(const Vec3& pos, const Vec3& want, float dt);
    void snap_to_floor();

    float arrive_distance() const { return within_ >= 0 ? within_ : stopping_distance; }

    Vec3 velocity_{};
    float pace_ = 1;
    float within_ = -1;  // arrival distance of this destination; < 0: stopping_distance
    bool faces_ = true;
    // Crowd membership: the agent's index in the crowd of mesh `generation_`.
    int agent_ = -1;
    int generation_ = -1;
    bool crowd_refused_ = false;  // no room or no mesh near: steer by feel this mesh
    Vec3 placed_{};               // where the crowd last put the object
    Vec3 requested_{};            // the destination last handed to the crowd
    bool target_sent_ = false;
    float sent_speed_ = -1;
    // Steering by feel.
    int follow_side_ = 0;  // +1 / -1 while following a wall
    float free_time_ = 0;  // scaled seconds since the way ahead was last blocked
    float steer_left_ = 0; // scaled seconds until the next steering decision
    Vec3 steer_dir_{};     // the last decision
    bool steer_fresh_ = false;
};

}  // namespace vt
