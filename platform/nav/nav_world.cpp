#include "platform/nav/nav_world.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"

namespace vt::nav {

namespace {

// The crowd's first room; a full crowd moves to one twice the size (Detour's crowd has
// a fixed capacity), so every agent with a mesh within reach gets a place. Small, since
// Detour walks every slot each update, used or not.
constexpr int kFirstCapacity = 32;
constexpr float kMaxAgentRadius = 1.0f;
// How far an agent's start or target may lie off the mesh and still be clamped onto it.
constexpr float kPlacementReach = 6;
// How far a target may lie off the mesh: the far end of any level of ours.
constexpr float kTargetReach = 128;

dtCrowdAgentParams detour_params(const AgentParams& p) {
    dtCrowdAgentParams d;
    std::memset(&d, 0, sizeof(d));
    d.radius = std::clamp(p.radius, 0.05f, kMaxAgentRadius);
    d.height = std::max(p.height, 0.1f);
    d.maxAcceleration = std::max(p.max_acceleration, 0.1f);
    d.maxSpeed = std::max(p.max_speed, 0.0f);
    // Neighbours within a few body widths shape the avoidance; paths are straightened
    // over a longer reach. Both bound the crowd's cost per agent.
    d.collisionQueryRange = d.radius * 5;
    d.pathOptimizationRange = d.radius * 30;
    d.separationWeight = std::max(p.separation, 0.0f);
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
    if (!p.far) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS;
    d.obstacleAvoidanceType = 0;
    return d;
}

void add_collider(Geometry& g, Collider& c) {
    const Transform& t = c.transform();
    const ColliderShape s = c.shape();
    const Vec3 sc = t.lossy_scale();
    const Vec3 a{std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    Vec3 half;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            half = {std::fabs(s.size.x) * a.x * 0.5f, std::fabs(s.size.y) * a.y * 0.5f, std::fabs(s.size.z) * a.z * 0.5f};
            break;
        case ColliderShape::Kind::Sphere: {
            float r = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
            half = {r, r, r};
            break;
        }
        case ColliderShape::Kind::Capsule: {
            float r = std::fabs(s.radius) * std::max(a.x, a.z);
            half = {r, std::max(r, std::fabs(s.height) * a.y * 0.5f), r};
            break;
        }
    }
    if (!(half.x > 0 && half.y > 0 && half.z > 0) || !std::isfinite(half.x + half.y + half.z)) return;
    g.add_box(c.world_center(), t.rotation(), half);
}

}  // namespace

Geometry static_geometry(World& w) {
    Geometry g;
    for (Collider* c : w.find_components<Collider>())
        if (c->is_active_and_enabled() && !c->is_trigger && !c->attached_rigidbody()) add_collider(g, *c);
    return g;
}

NavWorld& NavWorld::of(World& w) {
    NavWorld& n = w.service<NavWorld>();
    n.world_ = &w;
    return n;
}

NavWorld::~NavWorld() {
    join();
    reset();
}

void NavWorld::join() {
    if (worker_.joinable()) worker_.join();
}

void NavWorld::reset() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_.reset();
    state_ = State::None;
}

void NavWorld::request() {
    if (world_) wanted_for_ = world_->scene_loads();
}

void NavWorld::start_build() {
    join();
    reset();
    built_for_ = world_->scene_loads();
    state_ = State::Building;
    done_ = false;
    // Gathering reads the scene, so it stays on this thread; the build touches only
    // its own copy.
    Geometry g = static_geometry(*world_);
    MeshSettings s = settings;
    auto work = [this, g = std::move(g), s] {
        built_ = NavMesh::build(g, s, built_stats_);
        done_ = true;
    };
    if (world_->clock().manual()) {
        work();
    } else {
        worker_ = std::thread(std::move(work));
    }
}

void NavWorld::rebuild() {
    if (!world_) return;
    start_build();
    join();
    install(std::move(built_), built_stats_);
}

void NavWorld::note_fallback(const std::string& who, const std::string& why) {
    if (fallback_noted_) return;
    fallback_noted_ = true;
    log_info(who, ": ", why, "; agents without a place in the crowd walk straight to their destinations");
}

void NavWorld::install(std::unique_ptr<NavMesh> m, const BuildStats& s) {
    stats_ = s;
    ++generation_;
    fallback_noted_ = false;
    const std::string& scene = world_->active_scene();
    const char* where = scene.empty() ? "the level" : scene.c_str();
    if (!m) {
        state_ = State::Empty;
        log_info("navigation mesh for ", where, ": nothing walkable (", s.milliseconds, " ms)");
        return;
    }
    mesh_ = std::move(m);
    crowd_ = new_crowd(kFirstCapacity);
    if (!crowd_) {
        log_error("navigation mesh for ", where, ": the crowd could not be set up; agents steer without it");
        reset();
        state_ = State::Empty;
        return;
    }
    state_ = State::Ready;
    log_info("navigation mesh for ", where, ": ", s.polygons, " polygons in ", s.tiles, " tiles, built in ",
             s.milliseconds, " ms");
}

void NavWorld::frame_begin(double) {
    if (!world_) return;
    const long loads = world_->scene_loads();
    if (built_for_ != loads && wanted_for_ == loads) {
        start_build();
    } else if (built_for_ != loads && state_ != State::None) {
        // A new scene that asked for nothing: the old level's mesh goes with it.
        join();
        reset();
        built_for_ = -1;
        fallback_noted_ = false;
    }
    if (state_ == State::Building && done_) {
        join();
        install(std::move(built_), built_stats_);
    }
    const float dt = static_cast<float>(world_->time().dt);
    if (crowd_ && dt > 0) crowd_->update(dt, nullptr);
}

dtCrowd* NavWorld::new_crowd(int capacity) {
    dtCrowd* c = dtAllocCrowd();
    if (!c || !c->init(capacity, kMaxAgentRadius, &mesh_->detour())) {
        dtFreeCrowd(c);
        return nullptr;
    }
    // The cheapest avoidance that still spreads a crowd: few samples, one refinement.
    dtObstacleAvoidanceParams oa = *c->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    c->setObstacleAvoidanceParams(0, &oa);
    return c;
}

bool NavWorld::grow_crowd() {
    const int old_capacity = crowd_->getAgentCount();
    dtCrowd* bigger = new_crowd(old_capacity * 2);
    if (!bigger) return false;
    // Every agent keeps its index: slots are taken lowest first, so adding them in
    // order (a stand-in where a slot is free, removed after) gives each its old one.
    const float* filler = nullptr;
    for (int i = 0; i < old_capacity && !filler; ++i)
        if (const dtCrowdAgent* a = crowd_->getAgent(i); a->active) filler = a->npos;
    for (int i = 0; filler && i < old_capacity; ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        const int at = bigger->addAgent(a->active ? a->npos : filler, &a->params);
        if (at != i) {
            dtFreeCrowd(bigger);
            return false;
        }
        if (!a->active) continue;
        dtCrowdAgent* b = bigger->getEditableAgent(i);
        b->corridor.setCorridor(a->corridor.getTarget(), a->corridor.getPath(), a->corridor.getPathCount());
        b->state = a->state;
        b->partial = a->partial;
        b->topologyOptTime = a->topologyOptTime;
        b->desiredSpeed = a->desiredSpeed;
        std::memcpy(b->dvel, a->dvel, sizeof(b->dvel));
        std::memcpy(b->nvel, a->nvel, sizeof(b->nvel));
        std::memcpy(b->vel, a->vel, sizeof(b->vel));
        b->targetReplanTime = a->targetReplanTime;
        if (a->targetState == DT_CROWDAGENT_TARGET_VALID || a->targetState == DT_CROWDAGENT_TARGET_NONE ||
            a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            b->targetState = a->targetState;
            b->targetRef = a->targetRef;
            std::memcpy(b->targetPos, a->targetPos, sizeof(b->targetPos));
            b->targetReplan = a->targetReplan;
        } else if (a->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            bigger->requestMoveVelocity(i, a->targetPos);
        } else {
            // A path search under way in the old crowd's queue: asked for again here.
            bigger->requestMoveTarget(i, a->targetRef, a->targetPos);
        }
    }
    for (int i = 0; filler && i < old_capacity; ++i)
        if (!crowd_->getAgent(i)->active) bigger->removeAgent(i);
    dtFreeCrowd(crowd_);
    crowd_ = bigger;
    return true;
}

int NavWorld::add_agent(const Vec3& pos, const AgentParams& p, Vec3& placed) {
    if (!crowd_ || !mesh_->nearest(pos, kPlacementReach, placed)) return -1;
    const float at[3] = {placed.x, placed.y, placed.z};
    dtCrowdAgentParams d = detour_params(p);
    int index = crowd_->addAgent(at, &d);
    if (index < 0 && grow_crowd()) index = crowd_->addAgent(at, &d);
    return index;
}

void NavWorld::remove_agent(int index) {
    if (crowd_ && index >= 0) crowd_->removeAgent(index);
}

void NavWorld::update_params(int index, const AgentParams& p) {
    if (!crowd_ || index < 0) return;
    dtCrowdAgentParams d = detour_params(p);
    crowd_->updateAgentParameters(index, &d);
}

bool NavWorld::set_target(int index, const Vec3& target) {
    if (!crowd_ || index < 0) return false;
    const float c[3] = {target.x, target.y, target.z};
    const float ext[3] = {kPlacementReach, mesh_->settings().agent_height * 2, kPlacementReach};
    dtPolyRef ref = 0;
    float on[3];
    const dtQueryFilter* f = crowd_->getFilter(0);
    if (dtStatusFailed(mesh_->query().findNearestPoly(c, ext, f, &ref, on)) || !ref) {
        // Far off (a target across a gap in the level): look wider, once per new target.
        const float wide[3] = {kTargetReach, kTargetReach, kTargetReach};
        if (dtStatusFailed(mesh_->query().findNearestPoly(c, wide, f, &ref, on)) || !ref) return false;
    }
    return crowd_->requestMoveTarget(index, ref, on);
}

void NavWorld::clear_target(int index) {
    if (!crowd_ || index < 0) return;
    crowd_->resetMoveTarget(index);
    // Stopping means standing still now, not coasting to a halt.
    if (dtCrowdAgent* a = crowd_->getEditableAgent(index)) {
        for (int i = 0; i < 3; ++i) a->vel[i] = a->dvel[i] = a->nvel[i] = 0;
    }
}

Vec3 NavWorld::position(int index) const {
    if (!crowd_ || index < 0) return {};
    const dtCrowdAgent* a = crowd_->getAgent(index);
    return a ? Vec3{a->npos[0], a->npos[1], a->npos[2]} : Vec3{};
}

Vec3 NavWorld::velocity(int index) const {
    if (!crowd_ || index < 0) return {};
    const dtCrowdAgent* a = crowd_->getAgent(index);
    return a ? Vec3{a->vel[0], a->vel[1], a->vel[2]} : Vec3{};
}

int NavWorld::agent_count() const {
    if (!crowd_) return 0;
    int n = 0;
    for (int i = 0; i < crowd_->getAgentCount(); ++i)
        if (const dtCrowdAgent* a = crowd_->getAgent(i); a && a->active) ++n;
    return n;
}

void NavWorld::debug_triangles(std::vector<Vec3>& out) const {
    out.clear();
    if (state_ == State::Ready && mesh_) mesh_->triangles(out);
}


}  // namespace vt::nav
