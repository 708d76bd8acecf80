// How an enemy fights a target it hunts: reaction time, stepping aside while it fires,
// walking round what hides the target, cover and peeks when shot at, and flanking.
// Decisions are made in the think passes; the per-frame turn toward the target is
// EnemyAI::on_frame's (aiming_).
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/physics_query.h"
#include "platform/nav/cover_points.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace vt {

using kit::flat;

namespace {

// Within this of a point it walked to, it is there (world units, ground plane).
constexpr float kThere = 0.6f;
// Cover candidates tried per search, nearest first: each costs a few rays.
constexpr std::size_t kCoverTries = 16;
// A cover point nearer than this to the threat is no cover.
constexpr float kTooClose = 3;
// The obstacle that hides a cover point stands within this of it.
constexpr float kBeside = 1.5f;
// Half a body's width: a cover must hide that much to either side of its point.
constexpr float kBodyHalfWidth = 0.4f;
// Another enemy's cover within this is taken.
constexpr float kClaimRadius = 1.2f;
// The target's eyes above the point enemies aim at (the player's camera is 0.25 higher).
constexpr float kEyesAboveAim = 0.3f;
// How far past its attack range an enemy that is firing keeps firing (world units).
constexpr float kRangeSlack = 2;
// A flank that has not paid off by then is given up (scaled seconds).
constexpr double kFlankGiveUp = 8;

void play(Animator* a, const char* clip) {
    if (a) a->play(clip);
}

}  // namespace

float EnemyAI::reaction_time() const {
    // A fixed spread by identity instead of a random draw: the game's seeded sequence
    // stays as it was, and every enemy still has its own reflexes.
    float lo = std::max(0.0f, reaction_min), hi = std::max(lo, reaction_max);
    float f = std::fmod(static_cast<float>(handle_id().index) * 0.618034f, 1.0f);
    return lo + (hi - lo) * f;
}

Vec3 EnemyAI::eyes() const { return transform().position() + Vec3{0, eye_height, 0}; }

Vec3 EnemyAI::aim_point(const Object& t) const { return t.transform().position() + Vec3{0, target_eye_height, 0}; }

void EnemyAI::go_to(const Vec3& p, float within) {
    if (NavAgent* n = nav_agent.get(); n && n->enabled()) n->set_destination(p, within);
}

bool EnemyAI::shot_at(const Vec3& from, const Vec3& dir, float length) {
    if (!alive() || !is_active_and_enabled()) return false;
    Vec3 body = transform().position() + Vec3{0, eye_height * 0.6f, 0};
    float along = std::clamp(dot(body - from, dir), 0.0f, std::max(0.0f, length));
    if (distance(from + dir * along, body) > near_miss_distance) return false;
    threat_at_ = world().time().time;
    if (cover_from_ < 0 && state_ != State::Cover && cover_search_radius > 0) cover_from_ = threat_at_ + hold_ground;
    return true;
}

void EnemyAI::sense_target(Object&, bool sees, double now) {
    if (last_seen_ < -1e8) last_seen_ = now;  // hidden time counts from the hunt's start
    if (sees) {
        if (ready_at_ < 0) ready_at_ = now + reaction_time();
        last_seen_ = now;
    } else if (now - last_seen_ > forget_time) {
        ready_at_ = -1;
    }
    if (last_attack_time != hurt_seen_) {
        hurt_seen_ = last_attack_time;
        threat_at_ = now;
        if (cover_from_ < 0 && state_ != State::Cover && cover_search_radius > 0) cover_from_ = now + hold_ground;
    }
    if (state_ == State::Cover && now - threat_at_ < think_interval * 1.5) cover_until_ = now + cover_time;
}

void EnemyAI::leave_tactics() {
    if (state_ == State::Cover || state_ == State::Flank) nav::CoverMap::of(world()).release(object().handle());
    peeking_ = false;
    aiming_ = false;
    if (NavAgent* n = nav_agent.get()) n->set_facing(true);
}

void EnemyAI::fight(Object& t) {
    const double now = world().time().time;
    if (NavAgent* n = nav_agent.get()) n->set_pace(1);
    const Vec3 from = eyes(), aim = aim_point(t);
    const float d = distance(from, aim);
    const bool sees = d <= sight_range && line_of_sight(from, aim, t);
    sense_target(t, sees, now);

    if (state_ == State::Cover) {
        cover_step(t, sees, now);
        return;
    }
    if (cover_from_ >= 0 && now + 1e-6 >= cover_from_) {
        cover_from_ = -1;
        if (seek_cover(t)) {
            cover_step(t, sees, now);
            return;
        }
    }
    if (state_ == State::Flank) {
        bool there = flat(transform().position() - flank_).length() <= kThere;
        if (!(sees && d <= attack_range) && !there && now - flank_since_ < kFlankGiveUp) return;
        leave_tactics();
        state_ = State::Chase;
        last_seen_ = std::max(last_seen_, now);  // a new flank only after another wait
    }
    // Once firing it holds on a little past its range, so that a step back or aside
    // does not turn every other pass into a chase.
    const float range = state_ == State::Attack ? attack_range + kRangeSlack : attack_range;
    if (sees && d <= range) {
        state_ = State::Attack;
        strafe(t);
        fire_at(t, true);
        return;
    }
    if (flanks && !sees && now - last_seen_ >= flank_after && seek_flank(t)) return;
    // Nothing moved since the look above: within sight range it stands for chase's own.
    chase(t, d <= sight_range ? (sees ? 1 : 0) : -1);
}

void EnemyAI::chase(Object& t, int sight) {
    leave_tactics();
    state_ = State::Chase;
    NavAgent* n = nav_agent.get();
    if (n && n->enabled()) {
        // In sight it closes in to its stopping distance; out of sight it walks on along
        // the mesh until it sees its target, which takes it round what is in the way.
        const bool sees = sight >= 0 ? sight == 1 : line_of_sight(eyes(), aim_point(t), t);
        if (sees) n->set_destination(t.transform().position());
        else n->set_destination(t.transform().position(), 0.5f);
    }
    play(animator.get(), "walk");
}

void EnemyAI::strafe(Object& t) {
    NavAgent* n = nav_agent.get();
    aiming_ = true;
    if (!n || !n->enabled()) return;
    n->set_facing(false);
    const double now = world().time().time;
    if (strafe_distance <= 0) {
        n->stop();
        return;
    }
    if (now + 1e-6 < strafe_until_) return;
    strafe_until_ = now + strafe_interval;
    Vec3 to = flat(t.transform().position() - transform().position());
    if (to.length_sq() < 1e-6f) return;
    Vec3 side = kit::turn(to.normalized(), 90);
    // Either side, then half as far: in a gap between crates only a short step keeps sight.
    for (int attempt = 0; attempt < 4; ++attempt) {
        strafe_side_ = -strafe_side_;
        float step = strafe_distance * (attempt < 2 ? 1.0f : 0.5f);
        Vec3 p = transform().position() + side * (step * static_cast<float>(strafe_side_));
        if (line_of_sight(p + Vec3{0, eye_height, 0}, aim_point(t), t)) {
            n->set_pace(0.6f);
            n->set_destination(p, 0.2f);
            return;
        }
    }
    n->stop();
}

void EnemyAI::fire_at(Object& t, bool sees) {
    aiming_ = true;
    if (!sees || ready_at_ < 0 || world().time().time + 1e-6 < ready_at_) return;
    EnemyAttack* gun = attack.get();
    if (gun && gun->shoot(t, eyes(), aim_point(t), object().handle())) play(animator.get(), "shoot");
}

bool EnemyAI::hides(const Vec3& spot, const Vec3& tangent, const Vec3& threat, const Object& t) const {
    for (float across : {0.0f, kBodyHalfWidth, -kBodyHalfWidth}) {
        Vec3 body = spot + tangent * across + Vec3{0, cover_height, 0};
        Vec3 d = body - threat;
        float len = d.length();
        KitHit h;
        if (len < 1e-3f || !kit_raycast(world(), threat, d / len, len, sight_mask, &t, h)) return false;
        if (h.body || flat(h.point - spot).length() > kBeside) return false;
    }
    return true;
}

bool EnemyAI::seek_cover(Object& t) {
    nav::CoverMap& map = nav::CoverMap::of(world());
    const auto& points = map.points();
    if (points.empty() || cover_search_radius <= 0) return false;
    const Vec3 me = transform().position();
    // Hidden from its eyes, which sit a little above the point it is shot at.
    const Vec3 threat = aim_point(t) + Vec3{0, kEyesAboveAim, 0};
    const float my_range = flat(threat - me).length();
    struct Option {
        float score;
        std::size_t index;
    };
    std::array<Option, kCoverTries> best{};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i].position;
        float dist = flat(p - me).length();
        float range = flat(threat - p).length();
        if (dist > cover_search_radius || range < kTooClose || std::abs(p.y - me.y) > 1.5f) continue;
        // Nearest first, and a point toward the threat counts as farther away.
        float score = dist + std::max(0.0f, my_range - range);
        if (kept == kCoverTries && score >= best[kept - 1].score) continue;
        std::size_t at = kept < kCoverTries ? kept++ : kept - 1;
        best[at] = {score, i};
        for (; at > 0 && best[at].score < best[at - 1].score; --at) std::swap(best[at], best[at - 1]);
    }
    for (std::size_t k = 0; k < kept; ++k) {
        const nav::CoverPoint& c = points[best[k].index];
        if (map.taken(c.position, kClaimRadius, object().handle())) continue;
        // Hidden: the threat's lines to the body, up to cover height and across its
        // width, meet the level right beside the point (a wall or crate, not an open
        // edge or another enemy), so a step short of the point still hides it.
        Vec3 tangent{-c.outward.z, 0, c.outward.x};
        if (!hides(c.position, tangent, threat, t)) continue;
        // From it, it must be able to fire: standing up over the obstacle, or a step to
        // either side along it.
        const std::array<Vec3, 5> peeks = {c.position, c.position + tangent * 1.0f, c.position - tangent * 1.0f,
                                           c.position + tangent * 1.7f, c.position - tangent * 1.7f};
        bool found = false;
        for (const Vec3& peek : peeks) {
            const float reach = attack.get() ? attack->max_range : attack_range;
            Vec3 eye = peek + Vec3{0, eye_height, 0};
            if (distance(eye, aim_point(t)) <= reach && line_of_sight(eye, aim_point(t), t)) {
                peek_ = peek;
                found = true;
                break;
            }
        }
        if (!found) continue;
        leave_tactics();
        cover_ = c.position;
        map.claim(cover_, object().handle());
        state_ = State::Cover;
        peeking_ = false;
        cover_until_ = world().time().time + cover_time;
        phase_until_ = world().time().time + hide_time;
        go_to(cover_, 0.25f);
        return true;
    }
    return false;
}

void EnemyAI::cover_step(Object& t, bool sees, double now) {
    state_ = State::Cover;
    NavAgent* n = nav_agent.get();
    const Vec3 at = transform().position();
    if (now >= cover_until_ || (flanks && !sees && now - last_seen_ >= flank_after)) {
        // The fight moved on (or the target sits tight behind its own cover): press on.
        leave_tactics();
        state_ = State::Chase;
        if (!(flanks && seek_flank(t))) chase(t);
        return;
    }
    if (n) n->set_facing(false);
    if (!peeking_) {
        if (flat(at - cover_).length() > kThere) {
            // On the way: the hide starts once it is there.
            if (n) n->set_facing(true);
            aiming_ = false;
            phase_until_ = now + hide_time;
            go_to(cover_, 0.25f);
            play(animator.get(), "walk");
            return;
        }
        aiming_ = true;
        play(animator.get(), "idle");
        if (now + 1e-6 >= phase_until_) {
            peeking_ = true;
            phase_until_ = now + peek_time;
            go_to(peek_, 0.25f);
        }
        return;
    }
    if (now + 1e-6 >= phase_until_) {
        peeking_ = false;
        phase_until_ = now + hide_time;
        go_to(cover_, 0.25f);
        return;
    }
    aiming_ = true;
    if (sees) fire_at(t, true);
    else if (flat(at - peek_).length() > kThere) go_to(peek_, 0.25f);
}

bool EnemyAI::seek_flank(Object& t) {
    nav::NavMesh* mesh = nav::NavWorld::of(world()).mesh();
    if (!mesh) return false;
    const Vec3 me = transform().position();
    const Vec3 tp = t.transform().position();
    Vec3 bearing = flat(me - tp);
    float r = bearing.length();
    if (r < 1e-3f) return false;
    bearing = bearing / r;
    r = std::clamp(r, 5.0f, std::max(5.0f, attack_range * 0.8f));
    const float a = flank_angle;
    const std::array<float, 6> angles = {a, -a, a + 35, -(a + 35), a - 30, -(a - 30)};
    float best = 1e9f;
    bool found = false;
    for (float scale : {1.0f, 0.6f}) {
        for (float angle : angles) {
            Vec3 want = tp + kit::turn(bearing, angle) * (r * scale);
            want.y = me.y;
            Vec3 p;
            if (!mesh->nearest(want, 2, p)) continue;
            float cost = flat(p - me).length();
            if (cost >= best) continue;
            if (!line_of_sight(p + Vec3{0, eye_height, 0}, aim_point(t), t)) continue;
            best = cost;
            flank_ = p;
            found = true;
        }
        if (found) break;
    }
    if (!found) return false;
    leave_tactics();
    state_ = State::Flank;
    flank_since_ = world().time().time;
    go_to(flank_, 0.4f);
    play(animator.get(), "walk");
    return true;
}

}  // namespace vt
