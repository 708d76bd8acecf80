#include "platform/kit/nav_agent.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/physics_query.h"
#include "platform/nav/nav_world.h"

namespace vt {

using kit::flat;
using kit::turn;
using kit::turn_toward;

namespace {
// A destination that moved less than this (world units) is not handed to the crowd
// again: a new target means a new path search.
constexpr float kRetarget = 0.5f;
// A start farther than this from the mesh (horizontally) is reported as off the mesh.
constexpr float kOffMesh = 0.3f;
// Moved by other code (a spawner, a teleport) by more than this: the crowd is told.
constexpr float kMovedByOthers = 0.05f;
}  // namespace

void NavAgent::set_destination(const Vec3& d) {
    if (!has_destination) {
        // A fresh start decides at once; agents then keep their own phase.
        steer_left_ = 0;
        steer_dir_ = {};
        steer_fresh_ = true;
    }
    destination = d;
    has_destination = true;
    within_ = -1;
}

void NavAgent::set_destination(const Vec3& d, float within) {
    set_destination(d);
    within_ = std::max(0.0f, within);
}

void NavAgent::stop() {
    has_destination = false;
    velocity_ = {};
    follow_side_ = 0;
    target_sent_ = false;
    if (agent_ < 0) return;
    // A dead enemy is told to stop by its death: it is no longer in anyone's way.
    if (dead()) {
        leave_crowd();
        return;
    }
    nav::NavWorld& nav = nav::NavWorld::of(world());
    if (nav.generation() == generation_) nav.clear_target(agent_);
}

float NavAgent::remaining_distance() const {
    return has_destination ? flat(destination - transform().position()).length() : 0.0f;
}

void NavAgent::on_enable() { nav::NavWorld::of(world()).request(); }

void NavAgent::on_disable() { leave_crowd(); }

void NavAgent::leave_crowd() {
    if (agent_ >= 0) {
        nav::NavWorld& nav = nav::NavWorld::of(world());
        if (nav.generation() == generation_) nav.remove_agent(agent_);
    }
    agent_ = -1;
    target_sent_ = false;
}

void NavAgent::turn_along(const Vec3& dir, float dt) {
    transform().set_rotation(turn_toward(transform().rotation(), dir, angular_speed * dt));
}

bool NavAgent::dead() const {
    DamageReceiver* r = object().get_component<DamageReceiver>();
    return r && r->hit_points() <= 0;
}

bool NavAgent::join_crowd(nav::NavWorld& nav) {
    agent_ = -1;
    generation_ = nav.generation();
    target_sent_ = false;
    crowd_refused_ = false;
    nav::AgentParams p{radius, height, speed * pace_, acceleration, separation};
    const Vec3 at = transform().position();
    Vec3 placed;
    agent_ = nav.add_agent(at, p, placed);
    if (agent_ < 0) {
        crowd_refused_ = true;
        nav.note_fallback(component_label(*this), "no room in the crowd or no mesh within reach");
        return false;
    }
    sent_speed_ = p.max_speed;
    if (flat(placed - at).length() > kOffMesh || std::abs(placed.y - at.y) > step_height)
        component_error(*this, "start (", at.x, ", ", at.y, ", ", at.z, ") is off the navigation mesh; moved to (",
                        placed.x, ", ", placed.y, ", ", placed.z, ")");
    transform().set_position(placed);
    placed_ = placed;
    return true;
}

void NavAgent::crowd_frame(nav::NavWorld& nav, float dt) {
    if (agent_ >= 0 && distance(transform().position(), placed_) > kMovedByOthers) leave_crowd();
    if (agent_ < 0) {
        if (dead()) {
            velocity_ = {};
            return;
        }
        if (!join_crowd(nav)) return;
    }
    if (const float v = speed * pace_; v != sent_speed_) {
        nav.update_params(agent_, {radius, height, v, acceleration, separation});
        sent_speed_ = v;
    }
    Vec3 pos = nav.position(agent_);
    if (has_destination) {
        const bool arrived = flat(destination - pos).length() <= arrive_distance();
        if (arrived && target_sent_) {
            nav.clear_target(agent_);
            target_sent_ = false;
        } else if (!arrived && (!target_sent_ || distance(destination, requested_) > kRetarget)) {
            target_sent_ = nav.set_target(agent_, destination);
            requested_ = destination;
        }
    }
    velocity_ = nav.velocity(agent_);
    transform().set_position(pos);
    placed_ = pos;
    Vec3 heading = flat(velocity_);
    if (faces_ && has_destination && heading.length_sq() > 0.09f && dt > 0) turn_along(heading.normalized(), dt);
}

void NavAgent::on_frame() {
    const float dt = static_cast<float>(world().time().dt);
    nav::NavWorld& nav = nav::NavWorld::of(world());
    if (nav.generation() != generation_) {
        // A new mesh (or none): the old crowd and its indices are gone.
        agent_ = -1;
        generation_ = nav.generation();
        crowd_refused_ = false;
    }
    switch (nav.state()) {
        case nav::NavWorld::State::None:
            nav.request();
            [[fallthrough]];
        case nav::NavWorld::State::Building:
            velocity_ = {};  // the level's first moments: wait for the mesh
            return;
        case nav::NavWorld::State::Ready:
            if (!crowd_refused_) {
                crowd_frame(nav, dt);
                return;
            }
            break;
        case nav::NavWorld::State::Empty:
            if (!nav.fallback_noted()) nav.note_fallback(component_label(*this), "no navigation mesh in this level");
            break;
    }
    steer_frame(dt);
}

bool NavAgent::blocked(const Vec3& from, const Vec3& dir, float dist) const {
    KitHit h;
    return kit_sphere_cast(world(), from, radius, dir, dist, obstacle_mask, &object(), h);
}

Vec3 NavAgent::steer(const Vec3& pos, const Vec3& want, float dt) {
    Vec3 probe_from = pos + Vec3{0, step_height + radius, 0};
    KitHit wall;
    if (!kit_sphere_cast(world(), probe_from, radius, want, probe_distance, obstacle_mask, &object(), wall)) {
        // The chosen side outlives short gaps, so the agent keeps following one wall.
        free_time_ += dt;
        if (free_time_ > 0.5f) follow_side_ = 0;
        return want;
    }
    free_time_ = 0;
    Vec3 n = flat(wall.normal).normalized();
    if (n.length_sq() < 1e-6f) n = want * -1.0f;
    if (follow_side_ == 0) {
        // The side with more room: whichever perpendicular reaches further.
        KitHit l, r;
        float reach = probe_distance * 6;
        bool lh = kit_raycast(world(), probe_from, turn(want, -90), reach, obstacle_mask, &object(), l);
        bool rh = kit_raycast(world(), probe_from, turn(want, 90), reach, obstacle_mask, &object(), r);
        float ld = lh ? l.distance : reach, rd = rh ? r.distance : reach;
        follow_side_ = rd >= ld ? 1 : -1;
    }
    // Candidates on the chosen side, from nearly straight on to along the wall (its
    // tangent, from the hit normal) and then away from it; the other side only when
    // this one is boxed in.
    for (int attempt = 0; attempt < 2; ++attempt) {
        float s = static_cast<float>(follow_side_);
        Vec3 tangent = turn(n, 90 * s);
        const Vec3 options[] = {turn(want, 30 * s), turn(want, 60 * s), tangent, turn(tangent, -30 * s),
                                turn(tangent, -60 * s)};
        for (const Vec3& d : options)
            if (dot(d, n) > -0.05f && !blocked(probe_from, d, probe_distance * 0.75f)) return d;
        follow_side_ = -follow_side_;
    }
    return {};  // boxed in: wait for the way to clear
}

void NavAgent::snap_to_floor() {
    Vec3 p = transform().position();
    KitHit h;
    const float drop = 6;
    if (kit_raycast(world(), p + Vec3{0, step_height, 0}, {0, -1, 0}, step_height + drop, obstacle_mask, &object(), h)) {
        p.y = h.point.y;
        transform().set_position(p);
    }
}

void NavAgent::steer_frame(float dt) {
    if (!has_destination || dt <= 0) {
        velocity_ = {};
        return;
    }
    Vec3 pos = transform().position();
    Vec3 to = flat(destination - pos);
    float dist = to.length();
    if (dist <= arrive_distance()) {
        velocity_ = {};
        return;
    }
    // Probing is the costly part: it runs a few times a second, spread over the frames
    // by agent, and the agent walks the chosen direction in between. The probe reaches
    // further than the walk between two decisions, so no wall is missed.
    steer_left_ -= dt;
    if (steer_left_ <= 0) {
        bool fresh = steer_fresh_;
        steer_fresh_ = false;
        steer_dir_ = steer(pos, to / dist, steer_interval - steer_left_);
        steer_left_ += steer_interval;
        if (fresh) steer_left_ = steer_interval * static_cast<float>(1 + handle_id().index % 5) / 5.0f;
        if (steer_left_ <= 0) steer_left_ = steer_interval;
    }
    Vec3 dir = steer_dir_;
    if (dir.length_sq() < 1e-6f) {
        velocity_ = {};
        return;
    }
    const float v = speed * pace_;
    float step = std::min(v * dt, dist);
    velocity_ = dir * v;
    transform().set_position(pos + dir * step);
    if (faces_) turn_along(dir, dt);
    snap_to_floor();
}

VT_COMPONENT(NavAgent) {
    VT_FIELD(speed);
    VT_FIELD(angular_speed);
    VT_FIELD(stopping_distance);
    VT_FIELD(radius);
    VT_FIELD(height);
    VT_FIELD(acceleration);
    VT_FIELD(separation);
    VT_FIELD(probe_distance);
    VT_FIELD(steer_interval);
    VT_FIELD(step_height);
    VT_FIELD(obstacle_mask);
    VT_FIELD(destination);
    VT_FIELD(has_destination);
    VT_OP(stop);
}

}  // namespace vt
