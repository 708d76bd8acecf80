#pragma once
// A world's navigation: the mesh of the loaded level and the crowd that moves agents
// on it. One per world (World::service); it builds the mesh at the first frame of a
// level whose objects asked for one (request()), from the level's static colliders
// (no rigid body, not triggers, active). On the real clock the build runs on a worker
// thread while the level's first frames run; on the manual clock it is finished within
// that frame, so runs repeat exactly. Each build is logged with its time and size.
//
// The crowd steps once per frame, at the frame's start, by the scaled frame time:
// agents read their new positions in their per-frame calls and hand over targets,
// which the next step follows.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_mesh.h"

class dtCrowd;

namespace vt::nav {

// Movement limits of one crowd agent (world units, seconds).
struct AgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float max_speed = 3.5f;
    float max_acceleration = 20;
    float separation = 2;  // how hard neighbours push apart; 0: not at all
    // Far from the player, where nobody watches its steps: it follows its path and keeps
    // apart from its neighbours, but neither samples velocities around them nor looks
    // for shortcuts along its path (the two costs that grow with a crowd).
    bool far = false;
};

class NavWorld : public WorldSystem {
public:
    enum class State {
        None,      // nothing asked for a mesh in this level
        Building,  // a worker is building it
        Ready,     // mesh and crowd are there
        Empty,     // the level has no walkable static geometry: agents steer without a mesh
    };

    static NavWorld& of(World& w);
    ~NavWorld() override;

    // Settings for the next build.
    MeshSettings settings;

    // The current level wants a mesh: built at the next frame's start. Repeated calls are free.
    void request();
    // Builds again now from the world as it stands (finished before it returns).
    void rebuild();
    State state() const { return state_; }
    NavMesh* mesh() { return state_ == State::Ready ? mesh_.get() : nullptr; }
    const BuildStats& stats() const { return stats_; }
    // Bumped by every new mesh: agent indices of an older crowd are void.
    int generation() const { return generation_; }

    // --- crowd (only while Ready)
    // A new agent at the mesh point nearest `pos`; -1 when there is no mesh within
    // reach. `placed` receives where it stands. The crowd grows as agents join; an
    // agent's index stays its own until it leaves.
    int add_agent(const Vec3& pos, const AgentParams& p, Vec3& placed);
    void remove_agent(int index);
    void update_params(int index, const AgentParams& p);
    // Moves toward the mesh point nearest `target`; false when none is within reach.
    bool set_target(int index, const Vec3& target);
    void clear_target(int index);
    Vec3 position(int index) const;
    Vec3 velocity(int index) const;
    int agent_count() const;

    // Agents that move without the mesh say so here; the first of each level is logged.
    void note_fallback(const std::string& who, const std::string& why);
    bool fallback_noted() const { return fallback_noted_; }

    // The mesh's surface triangles (three points each), for drawing; empty without one.
    void debug_triangles(std::vector<Vec3>& out) const;

    void frame_begin(double real_dt) override;

private:
    void start_build();
    dtCrowd* new_crowd(int capacity);  // nullptr when Detour refuses
    bool grow_crowd();                 // twice the room, every agent kept
    void install(std::unique_ptr<NavMesh> m, const BuildStats& s);
    void reset();
    void join();

    World* world_ = nullptr;
    State state_ = State::None;
    long wanted_for_ = -1;  // scene load count for which a mesh was asked
    long built_for_ = -1;   // scene load count of the mesh (or build) we hold
    int generation_ = 0;
    bool fallback_noted_ = false;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    BuildStats stats_;
    // The worker's result, taken over by the main thread once `done_` is set.
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::unique_ptr<NavMesh> built_;
    BuildStats built_stats_;
};

// The static colliders of the world's active objects as triangles: boxes as boxes,
// spheres and capsules as their bounding boxes.
Geometry static_geometry(World& w);


}  // namespace vt::nav
