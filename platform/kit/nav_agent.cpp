/*
 * Moves an object toward its destination, choosing each frame between the level's crowd and a
 * straight walk. on_frame follows the state of the navigation world: it waits while the mesh is
 * not built yet, calls crowd_frame when it is ready, and falls to straight_frame when there is no
 * mesh or join_crowd was refused. An agent index means something only together with generation_,
 * so it is used only while the mesh is still the same. set_destination just records the goal; the
 * next frame acts on it.
 */
#include "platform/kit/nav_agent.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/physics_query.h"
#include "platform/nav/nav_world.h"

namespace vt {

using kit::flat;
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
    destination = d;
    has_destination = true;
    // Drops the arrival distance of an earlier call, which is why the overload below sets its own
    // after calling this one.
    within_ = -1;
}

void NavAgent::set_destination(const Vec3& d, float within) {
    set_destination(d);
    within_ = std::max(0.0f, within);
}

void NavAgent::stop() {
    has_destination = false;
    velocity_ = {};
    // Makes the next destination go to the crowd even if it lies within kRetarget of the last one
    // sent.
    target_sent_ = false;
    if (agent_ < 0) return;
    // A dead enemy is told to stop by its death: it is no longer in anyone's way.
    if (dead()) {
        leave_crowd();
        return;
    }
    nav::NavWorld& nav = nav::NavWorld::of(world());
    // After a mesh change the index belongs to a crowd that is gone, so it is not used; on_frame
    // drops it.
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

nav::AgentParams NavAgent::crowd_params(float max_speed, bool far) const {
    return {radius, height, max_speed, acceleration, separation, far};
}

bool NavAgent::far_now() const {
    if (!(far_distance > 0)) return false;
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const float d2 = (cam->transform().position() - transform().position()).length_sq();
    // With 30 and 25, an agent at 27 units keeps the detail it has: a near one changes beyond 30,
    // a far one at 25 or less.
    const float limit = sent_far_ ? near_distance : far_distance;  // apart: no flicker at the edge
    return d2 > limit * limit;
}

bool NavAgent::join_crowd(nav::NavWorld& nav) {
    agent_ = -1;
    generation_ = nav.generation();
    target_sent_ = false;
    crowd_refused_ = false;
    sent_far_ = false;
    sent_far_ = far_now();  // judged as a near agent would be
    nav::AgentParams p = crowd_params(speed * pace_, sent_far_);
    const Vec3 at = transform().position();
    Vec3 placed;
    agent_ = nav.add_agent(at, p, placed);
    if (agent_ < 0) {
        // Remembered until the generation changes, so on_frame walks straight instead of asking
        // the crowd again each frame.
        crowd_refused_ = true;
        nav.note_fallback(component_label(*this), "no navigation mesh within reach");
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
    // Leaving and joining again in the same frame restarts the agent at its new spot; otherwise
    // the crowd's position would be written back over the move.
    if (agent_ >= 0 && distance(transform().position(), placed_) > kMovedByOthers) leave_crowd();
    if (agent_ < 0) {
        // A dead one still in the crowd stays there until stop(), but once out it is not let in
        // again.
        if (dead()) {
            velocity_ = {};
            return;
        }
        if (!join_crowd(nav)) return;
    }
    if (const float v = speed * pace_, far = far_now(); v != sent_speed_ || far != sent_far_) {
        sent_far_ = far;
        nav.update_params(agent_, crowd_params(v, far));
        sent_speed_ = v;
    }
    Vec3 pos = nav.position(agent_);
    if (has_destination) {
        const bool arrived = flat(destination - pos).length() <= arrive_distance();
        // has_destination stays set on arrival, so an agent pushed back out of the arrival
        // distance gets its target sent again.
        if (arrived && target_sent_) {
            nav.clear_target(agent_);
            target_sent_ = false;
        } else if (!arrived && (!target_sent_ || distance(destination, requested_) > kRetarget)) {
            // The move is measured from the last destination sent, so small ones add up: at 0.2 a
            // frame in one direction, the third makes 0.6 and is sent. A false result is tried
            // again next frame.
            target_sent_ = nav.set_target(agent_, destination);
            requested_ = destination;
        }
    }
    velocity_ = nav.velocity(agent_);
    transform().set_position(pos);
    placed_ = pos;
    Vec3 heading = flat(velocity_);
    // 0.09 is 0.3 squared: at 0.3 units per second or slower it keeps its facing, and normalized()
    // is not given a zero vector.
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
    straight_frame(dt);
}

void NavAgent::snap_to_floor() {
    Vec3 p = transform().position();
    KitHit h;
    const float drop = 6;
    // The ray starts step_height above the feet and ends 6 below them, so it finds a step up as
    // well as a drop. With no hit the height is kept.
    if (kit_raycast(world(), p + Vec3{0, step_height, 0}, {0, -1, 0}, step_height + drop, obstacle_mask, &object(), h)) {
        p.y = h.point.y;
        transform().set_position(p);
    }
}

void NavAgent::straight_frame(float dt) {
    if (!has_destination || dt <= 0) {
        velocity_ = {};
        return;
    }
    Vec3 pos = transform().position();
    Vec3 to = flat(destination - pos);
    float dist = to.length();
    // Also keeps a distance of 0 away from the division below, as long as stopping_distance is not
    // negative.
    if (dist <= arrive_distance()) {
        velocity_ = {};
        return;
    }
    const Vec3 dir = to / dist;
    const float v = speed * pace_;
    velocity_ = dir * v;
    // The step is cut to what remains: with 0.2 left and a step of 0.35 it moves 0.2 and does not
    // overshoot.
    transform().set_position(pos + dir * std::min(v * dt, dist));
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
    VT_FIELD(far_distance);
    VT_FIELD(near_distance);
    VT_FIELD(step_height);
    VT_FIELD(obstacle_mask);
    VT_FIELD(destination);
    VT_FIELD(has_destination);
    VT_OP(stop);
}

}  // namespace vt
