#pragma once
// Ground movement for enemies: walks its object toward a destination at a speed,
// turning to face where it goes. On a level with a navigation mesh it is an agent of
// the level's crowd: it follows the shortest way around walls and props, keeps apart
// from other agents, and a destination off the mesh is clamped to the nearest point of
// it. On its first frame on the mesh its object is put on the mesh (a start off the
// mesh is logged). Dead (its object's damage receiver at 0 or below, once stopped) or
// disabled, it leaves the crowd.
//
// Farther than far_distance from the main camera it walks with less care (the crowd's
// far detail: no velocity sampling around neighbours, no shortcuts looked for), and
// with full care again once nearer than near_distance.
//
// Without a mesh (a level with no walkable static geometry, or a start farther than the
// crowd's reach from it) it walks straight toward the destination on the floor below it,
// logged once per level. The object's origin is at the feet.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vt {

namespace nav {
class NavWorld;
struct AgentParams;
}

class NavAgent : public Component {
public:
    float speed = 3.5f;              // world units per scaled second
    float angular_speed = 540;       // degrees per second
    float stopping_distance = 0.5f;
    float radius = 0.4f;             // body radius: crowd spacing
    float height = 1.8f;             // body height, for the crowd
    float acceleration = 20;         // units per second squared, on the mesh
    float separation = 2;            // how hard it keeps apart from neighbours (0: not)
    float far_distance = 30;         // from the main camera; <= 0: always full care
    float near_distance = 25;
    // Without a mesh:
    float step_height = 0.5f;        // floor search starts this far above the feet
    int obstacle_mask = -1;          // layers of floors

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
    // Whether it moves as an agent of the level's crowd (false: walking straight).
    bool on_mesh() const { return agent_ >= 0; }
    // Whether the crowd moves it with its far detail now.
    bool far() const { return agent_ >= 0 && sent_far_; }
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
    // Walking without a mesh.
    void straight_frame(float dt);
    void snap_to_floor();

    float arrive_distance() const { return within_ >= 0 ? within_ : stopping_distance; }

    Vec3 velocity_{};
    float pace_ = 1;
    float within_ = -1;  // arrival distance of this destination; < 0: stopping_distance
    bool faces_ = true;
    // Crowd membership: the agent's index in the crowd of mesh `generation_`.
    int agent_ = -1;
    int generation_ = -1;
    bool crowd_refused_ = false;  // no mesh near its start: walks straight on this mesh
    Vec3 placed_{};               // where the crowd last put the object
    Vec3 requested_{};            // the destination last handed to the crowd
    bool target_sent_ = false;
    float sent_speed_ = -1;
    bool sent_far_ = false;
    nav::AgentParams crowd_params(float max_speed, bool far) const;
    bool far_now() const;
};

}  // namespace vt
