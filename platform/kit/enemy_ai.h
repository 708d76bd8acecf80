#pragma once
// An enemy's brain. Idle until it sees the player (within sight range and field of
// view, with a clear line of sight), hears the player shoot (within hearing range, half
// of it through a wall) or is alerted (damaged, with a target set by the game); then it
// walks toward its target with its navigation agent and, within attack range and in
// sight, turns to it, steps from side to side and shoots through its attack component.
// While idle it holds its guard post (where it stood at its first thought), or, when it
// patrols, walks a round of points about the post at a slower pace.
//
// Fighting like a person (enemy_tactics.cpp):
// - it first shoots a reaction time after it first saw its target (again after the
//   target was out of sight for a while);
// - a target it cannot see is walked toward along the mesh, so it comes round what
//   hides it instead of standing where it lost sight;
// - shot at (a near miss) or hurt, it keeps fighting where it stands for hold_ground
//   seconds, then runs to a cover point near it (a mesh point beside an obstacle that
//   hides it from the target), hides, and peeks out to fire, in turns;
// - a flanker whose target stays hidden for flank_after seconds moves to a point that
//   sees the target from another angle.
//
// The thinking runs as a step routine (one pass every think_interval scaled seconds),
// so "stop all step routines on the AI" stops the thinking while the component stays
// enabled; disabling the AI or its object stops it too. A dead enemy (its damage
// receiver at 0 hit points or below) thinks no more.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class AudioSource;
class Animator;
class Collider;
class DamageReceiver;
class EnemyAttack;
class EnemyRegistry;
class EnemySpawner;
class KitPlayer;
class NavAgent;
class PlayerWeapons;
class Walker;

class EnemyAI : public Component {
public:
    enum class State { Idle, Chase, Attack, Cover, Flank };

    // --- flags the game reads and writes
    bool damaged = false;            // alerted by a hit: hunts its target even unseen
    bool hunting_player = false;     // has seen the player and chases it
    bool ignore_friendly_fire = false;  // the player's hits do not alert it
    bool attacked_by_player = false;
    bool player_is_behind = false;   // computed every frame (backstab)

    Handle<Object> target;           // what it hunts; empty while idle
    Handle<EnemyAI> target_ai;       // the target's AI when the target is another enemy
    float target_eye_height = 0.5f;  // height above the target's origin it aims at
    float eye_height = 1.6f;         // its own eyes above its origin (the feet)
    int faction = 1;                 // AIs of another faction are enemies of each other
    float last_attack_time = -1;     // scaled seconds since start of the last hit it took

    Handle<AudioSource> voice;
    // Its cries through `voice`: when it turns on the player, and when a hit hurts
    // without killing (at most one every hurt_interval scaled seconds).
    std::string alert_sound;
    std::string hurt_sound;
    float hurt_interval = 0.6f;
    Handle<Animator> animator;
    Handle<EnemyAttack> attack;
    Handle<NavAgent> nav_agent;
    std::vector<Handle<Collider>> limb_colliders;  // filled from the descendants when empty
    Handle<EnemyRegistry> registry;  // the scene's registry when empty
    Handle<EnemySpawner> spawner;    // set by the spawner that made it
    bool was_spawned = false;

    // --- senses and pace
    float sight_range = 40;          // world units
    float field_of_view = 140;       // degrees, whole angle
    float awareness_range = 4;       // the player is seen whatever the view direction within this
    float hearing_range = 25;        // the player's shots are heard within this; half through a wall
    float attack_range = 15;
    float think_interval = 0.2f;     // scaled seconds between passes
    float turn_speed = 360;          // degrees per second while aiming
    float behind_distance = 3;       // player_is_behind: nearer than this ...
    float behind_angle = 110;        // ... and at least this far off its forward (degrees)
    int sight_mask = -1;             // layers that block its line of sight (and muffle shots)

    // --- while idle
    bool patrols = false;            // false: holds its guard post
    float patrol_radius = 8;         // world units from the post
    float patrol_pace = 0.5f;        // fraction of the agent's speed
    float patrol_wait = 2;           // scaled seconds at each point of the round

    // --- reaction, movement under fire, cover (scaled seconds, world units)
    float reaction_min = 0.3f;       // from first sight to the first shot: drawn in
    float reaction_max = 0.8f;       //   [min, max] per enemy (no random draw)
    float forget_time = 3;           // unseen this long, the next sight needs a new reaction
    float strafe_distance = 1.5f;    // sideways step while firing; 0 stands still
    float strafe_interval = 1.4f;    // between changes of side
    float near_miss_distance = 2.5f; // a player's shot passing this close counts as shot at
    float cover_search_radius = 12;  // cover points farther than this are not used; 0: no cover
    float hold_ground = 0.5f;        // keeps fighting where it stands this long when shot at
    float cover_height = 1.0f;       // what a cover must hide: its body up to this height
    float hide_time = 1.5f;          // behind cover between two peeks
    float peek_time = 1.6f;          // out of cover, firing, per peek
    float cover_time = 9;            // fights from cover this long after the last threat
    bool flanks = false;             // moves to another angle when its target stays hidden
    float flank_after = 2.5f;        // target hidden this long before it flanks
    float flank_angle = 70;          // degrees round the target from where it stands

    // --- the player, for the game's alert and backstab rules (nullptr when none)
    Object* player_object() const;
    Walker* player_walker() const;
    PlayerWeapons* player_weapons() const;

    State state() const { return state_; }
    DamageReceiver* receiver() const;
    bool alive() const;
    // Whether `o` is in view and not hidden behind the level, from its eyes.
    bool can_see(Object& o, float target_height) const;
    // One pass of thinking now (tests and the routine).
    void think();
    // A shot of the player's from `from` along unit `dir`, `length` long: when it passes
    // within near_miss_distance of the enemy's body, the enemy counts as shot at (it
    // seeks cover). True when it was that near.
    bool shot_at(const Vec3& from, const Vec3& dir, float length);
    // Its reaction time in [reaction_min, reaction_max], fixed per enemy.
    float reaction_time() const;
    // Scaled time since start from which it may fire at its target; < 0 while unseen.
    double ready_at() const { return ready_at_; }
    // The cover point it uses (meaningful in State::Cover).
    Vec3 cover_point() const { return cover_; }
    // A shot of the player's at `at`: heard within hearing_range (half of it when the
    // level stands between), it turns the enemy on the player. True when heard.
    bool hear_shot(const Vec3& at);
    // A hit that did not kill it.
    void cry_hurt();
    // The idle round's point `k` about the post (deterministic: no random draws, so
    // patrols never shift the game's seeded sequence).
    Vec3 patrol_point(int k) const;

    void on_create() override;
    void on_enable() override;
    void on_frame() override;
    void on_disable() override;
    void on_destroy() override;

private:
    double next_cry_ = 0;  // scaled seconds before which it does not cry out again
    Routine think_loop();
    void go_idle();
    void idle_step();
    void hunt_player(KitPlayer& player);
    bool line_of_sight(const Vec3& from, const Vec3& to, const Object& goal) const;
    // enemy_tactics.cpp
    void fight(Object& t);
    void sense_target(Object& t, bool sees, double now);
    void fire_at(Object& t, bool sees);
    // `sight`: whether it sees `t` from its eyes now, when already known (1, 0); -1: look.
    void chase(Object& t, int sight = -1);
    void strafe(Object& t);
    bool seek_cover(Object& t);
    bool hides(const Vec3& spot, const Vec3& tangent, const Vec3& threat, const Object& t) const;
    void cover_step(Object& t, bool sees, double now);
    bool seek_flank(Object& t);
    void leave_tactics();
    void go_to(const Vec3& p, float within);
    Vec3 eyes() const;
    Vec3 aim_point(const Object& t) const;
    State state_ = State::Idle;
    Vec3 post_{};
    bool post_set_ = false;
    int patrol_index_ = 0;
    float patrol_wait_left_ = 0;
    float patrol_stuck_ = 0;  // scaled seconds standing on a leg (a point it cannot reach)
    // Fighting (scaled seconds since start).
    double ready_at_ = -1;       // may fire from then on; < 0: not seen since forgotten
    double last_seen_ = -1e9;
    double threat_at_ = -1e9;    // last shot at or hurt
    float hurt_seen_ = -1;       // last_attack_time last taken as a threat
    double cover_from_ = -1;     // seeks cover from then; < 0: no pending threat
    double cover_until_ = 0;     // leaves cover then (threats put it later)
    Vec3 cover_{};               // cover point in use
    Vec3 peek_{};                // where it steps out to fire from it
    bool peeking_ = false;
    double phase_until_ = 0;     // end of the current hide or peek
    Vec3 flank_{};
    double flank_since_ = -1;    // state Flank began
    double strafe_until_ = 0;
    int strafe_side_ = 1;
    bool aiming_ = false;        // turns to its target every frame
};

}  // namespace vt
