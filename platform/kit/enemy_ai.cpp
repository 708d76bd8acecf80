/*
 * Runs an enemy's senses, its choice of target and its idle behaviour. Enabling it starts a
 * coroutine that calls think() about once per think_interval; think() looks for a living player,
 * drops a target that is dead or gone, and then goes on to fight() or idle_step(). A shot heard
 * through hear_shot() sets the target and runs a pass at once, while on_frame() turns the body
 * smoothly between passes. The target, target_ai and hunting_player fields are shared by these
 * paths and must change together, as they do in hunt_player() and where think() drops a target.
 */
#include "platform/kit/enemy_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/portable_math.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/enemy_spawner.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/nav_agent.h"
#include "platform/kit/physics_query.h"
#include "platform/kit/walker.h"
#include "platform/nav/cover_points.h"
#include "platform/physics/collider.h"

namespace vt {

namespace {

// Angle between two directions in degrees, 0 to 180. A vector of almost no length has no direction
// and counts as straight ahead. The clamp keeps rounding from pushing the dot product just past 1,
// where acos is undefined.
float angle_off(const Vec3& forward, const Vec3& to) {
    Vec3 a = forward.normalized(), b = to.normalized();
    if (a.length_sq() < 1e-8f || b.length_sq() < 1e-8f) return 0;
    return portable::acos(std::clamp(dot(a, b), -1.0f, 1.0f)) * kRad2Deg;
}

// Null also for a dead or inactive player, unlike KitPlayer::instance(); think() relies on the
// difference to notice that its target has died.
KitPlayer* live_player() {
    KitPlayer* p = KitPlayer::instance();
    return p && !p->dead() && p->object().active_in_hierarchy() ? p : nullptr;
}

}  // namespace

Object* EnemyAI::player_object() const {
    KitPlayer* p = KitPlayer::instance();
    return p ? &p->object() : nullptr;
}

Walker* EnemyAI::player_walker() const {
    KitPlayer* p = KitPlayer::instance();
    return p ? p->player_walker() : nullptr;
}

PlayerWeapons* EnemyAI::player_weapons() const {
    KitPlayer* p = KitPlayer::instance();
    return p ? p->player_weapons() : nullptr;
}

DamageReceiver* EnemyAI::receiver() const { return object().get_component<DamageReceiver>(); }

// An enemy without a damage receiver counts as alive, since nothing can report its death.
bool EnemyAI::alive() const {
    DamageReceiver* r = receiver();
    return !r || r->hit_points() > 0;
}

// Fills only what is still empty, so references set beforehand are kept. The registry must be
// resolved before the last step, which registers this enemy with it.
void EnemyAI::on_create() {
    if (animator.empty()) animator = Handle<Animator>(object().get_component_in_children<Animator>(true));
    if (attack.empty()) attack = Handle<EnemyAttack>(object().get_component_in_children<EnemyAttack>(true));
    if (nav_agent.empty()) nav_agent = Handle<NavAgent>(object().get_component<NavAgent>());
    if (voice.empty()) voice = Handle<AudioSource>(object().get_component<AudioSource>());
    if (limb_colliders.empty())
        for (LimbHit* limb : object().get_components_in_children<LimbHit>(true))
            if (Collider* c = limb->object().get_component<Collider>()) limb_colliders.push_back(c->handle<Collider>());
    if (registry.empty()) registry = Handle<EnemyRegistry>(EnemyRegistry::instance());
    if (EnemyRegistry* r = registry.get()) r->register_ai(*this);
}

void EnemyAI::on_destroy() {
    if (EnemyRegistry* r = registry.get()) r->unregister(*this);
    if (EnemySpawner* s = spawner.get()) s->unregister(*this);
}

// Each enable starts a new loop. on_disable() stops the old one, so two loops never think for the
// same enemy.
void EnemyAI::on_enable() { start_routine(think_loop()); }

void EnemyAI::on_disable() {
    stop_all_routines();
    // Gives up cover held under this object, so that a disabled enemy does not keep a place from
    // others.
    nav::CoverMap::of(world()).release(object().handle());
}

// The first wait is an eighth of the interval times the handle index modulo 8: index 11 gives 3,
// so that enemy starts three eighths of an interval late.
Routine EnemyAI::think_loop() {
    // Spread the passes of many enemies over the interval instead of one frame.
    co_await wait_seconds(think_interval * static_cast<float>(handle_id().index % 8) / 8.0f);
    for (;;) {
        think();
        // Checked after think(), so the pass that finds the enemy dead still puts it into its idle
        // state before the loop ends.
        if (!alive()) co_return;
        // A reaction that ends before the next pass is not rounded up to it.
        double wait = think_interval;
        // With an interval of 0.25 s and a reaction due in 0.1 s, the next pass comes after 0.1 s.
        // A negative ready_at_ means no reaction is pending, and the lower bound avoids a wait of
        // practically nothing.
        if (double left = ready_at_ - world().time().time; ready_at_ >= 0 && left > 1e-4 && left < wait) wait = left;
        co_await wait_seconds(wait);
    }
}

void EnemyAI::go_idle() {
    leave_tactics();
    state_ = State::Idle;
    if (NavAgent* n = nav_agent.get()) n->stop();
    if (Animator* a = animator.get()) a->play("idle");
}

// Clear when the ray meets nothing, or when the first thing it meets belongs to the goal; the
// goal's own colliders therefore do not block the view of it.
bool EnemyAI::line_of_sight(const Vec3& from, const Vec3& to, const Object& goal) const {
    Vec3 d = to - from;
    float len = d.length();
    // Guards the division by len below.
    if (len < 1e-4f) return true;
    KitHit h;
    if (!kit_raycast(world(), from, d / len, len, sight_mask, &object(), h)) return true;
    return is_under(h.object, &goal);
}

bool EnemyAI::can_see(Object& o, float target_height) const {
    Vec3 eyes = transform().position() + Vec3{0, eye_height, 0};
    Vec3 aim = o.transform().position() + Vec3{0, target_height, 0};
    float d = distance(eyes, aim);
    if (d > sight_range) return false;
    // Inside awareness_range the facing does not matter. Beyond it the target must lie within half
    // the field of view to either side: 120 degrees allows 60 left and 60 right. Both directions
    // are flattened, so height differences do not narrow the view.
    if (d > awareness_range && angle_off(kit::flat(transform().forward()), kit::flat(aim - eyes)) > field_of_view * 0.5f)
        return false;
    return line_of_sight(eyes, aim, o);
}

void EnemyAI::think() {
    if (!alive()) {
        go_idle();
        return;
    }
    // The post is where the enemy stands at its first living pass, not where it was created, so a
    // move made before then is respected.
    if (!post_set_) {
        post_ = transform().position();
        post_set_ = true;
    }
    KitPlayer* player = live_player();
    // Seeing the player replaces any other target. A player who is already the target is not
    // tested for sight again here.
    if (player && target.get() != &player->object()) {
        Walker* w = player->player_walker();
        // A quarter of the capsule height above the player's transform: a height of 1.8 gives
        // 0.45. hunt_player() stores the same value as target_eye_height, so change both together.
        float h = w ? w->capsule_height() * 0.25f : 0.5f;
        if (can_see(player->object(), h)) hunt_player(*player);
    }
    Object* t = target.get();
    bool target_gone = !t || !t->active_in_hierarchy();
    if (!target_gone && player_object() == t && !player) target_gone = true;  // the player died
    if (!target_gone && !target_ai.empty() && !target_ai->alive()) target_gone = true;
    // A target that is neither the player nor a known enemy is judged by a damage receiver on it
    // or above it; without one it counts as still there.
    if (!target_gone && player_object() != t && target_ai.empty()) {
        DamageReceiver* r = t->get_component_in_parent<DamageReceiver>();
        if (r && r->hit_points() <= 0) target_gone = true;
    }
    if (target_gone) {
        target = Handle<Object>();
        target_ai = Handle<EnemyAI>();
        hunting_player = false;
        leave_tactics();
        state_ = State::Idle;
        // Clears the timers along with the target: -1 stops think_loop() from waking early for an
        // old reaction, and the very low last_seen_ puts the last sighting far in the past.
        ready_at_ = -1;
        last_seen_ = -1e9;
        cover_from_ = -1;
        idle_step();
        return;
    }
    fight(*t);
}

// The alert sounds only when the hunt begins, since hunting_player is still false then; calling
// this again during a hunt is silent. target_ai is cleared because the player is no EnemyAI, and a
// leftover one would make think() judge the wrong life.
void EnemyAI::hunt_player(KitPlayer& player) {
    if (!hunting_player && !alert_sound.empty())
        if (AudioSource* v = voice.get(); v && v->is_active_and_enabled()) v->play_one_shot(alert_sound);
    Walker* w = player.player_walker();
    target = player.object().handle();
    target_ai = Handle<EnemyAI>();
    target_eye_height = w ? w->capsule_height() * 0.25f : 0.5f;
    hunting_player = true;
}

void EnemyAI::cry_hurt() {
    AudioSource* v = voice.get();
    if (hurt_sound.empty() || !v || !v->is_active_and_enabled()) return;
    const double now = world().time().time;
    // Limits cries to one per hurt_interval. The time is moved on only when a cry is really
    // played, so a disabled voice does not use up the interval.
    if (now < next_cry_) return;
    next_cry_ = now + hurt_interval;
    v->play_one_shot(hurt_sound);
}

// Returns true only if the shot made this enemy turn on the player. Within half of hearing_range
// walls do not matter; beyond that the way to the shot must be clear. With a range of 40, a shot
// at 15 is always near enough, one at 30 needs a clear line, and one at 50 is not heard.
bool EnemyAI::hear_shot(const Vec3& at) {
    KitPlayer* player = live_player();
    if (!player || !alive() || !is_active_and_enabled() || target.get() == &player->object()) return false;
    // An enemy busy with another target (a rival's attack) keeps to it.
    if (!target.empty() && target->active_in_hierarchy()) return false;
    Vec3 ears = transform().position() + Vec3{0, eye_height, 0};
    float d = distance(ears, at);
    if (d > hearing_range) return false;
    if (d > hearing_range * 0.5f && !line_of_sight(ears, at, player->object())) return false;
    hunt_player(*player);
    // Turn to the sound at once rather than at the next pass.
    Vec3 to = kit::flat(at - transform().position());
    if (to.length_sq() > 1e-6f) transform().set_rotation(Quat::look_rotation(to.normalized(), {0, 1, 0}));
    // The target is already the player, so this pass skips the sight test and goes straight to
    // fight().
    think();
    return true;
}

// Angles are 72 degrees times the index modulo 5, plus 144 per step. Index 1 gives 72, 216, 360
// and so on; five steps add 720 degrees, so the round closes and k may grow without limit.
Vec3 EnemyAI::patrol_point(int k) const {
    // A five-pointed star about the post: consecutive points lie far apart, so each
    // leg is a real walk, and each enemy starts its round at its own angle.
    float a = (static_cast<float>(handle_id().index % 5) * 72.0f + static_cast<float>(k) * 144.0f) * kDeg2Rad;
    return post_ + Vec3{portable::sin(a), 0, portable::cos(a)} * patrol_radius;
}

// One pass without a target: hold the post, pause at a patrol point, or walk on to the next one.
// Without a usable agent it can only stand.
void EnemyAI::idle_step() {
    NavAgent* n = nav_agent.get();
    Animator* anim = animator.get();
    if (!n || !n->enabled()) {
        if (anim) anim->play("idle");
        return;
    }
    n->set_pace(patrol_pace);
    const float arrive = n->stopping_distance + 0.5f;
    if (!patrols) {
        // Hold the post: walk back to it after a chase, then stand.
        if (kit::flat(post_ - transform().position()).length() > arrive) {
            n->set_destination(post_);
            if (anim) anim->play("walk");
        } else {
            n->stop();
            if (anim) anim->play("idle");
        }
        return;
    }
    if (patrol_wait_left_ > 0) {
        // Counted in passes, not measured time: a wait of 2 at an interval of 0.25 lasts eight
        // passes.
        patrol_wait_left_ -= think_interval;
        n->stop();
        if (anim) anim->play("idle");
        return;
    }
    // Adds up the time spent below a speed of 0.1, whose square is the 0.01 tested; any faster
    // pass starts it again from 0. After more than 1.5 s the point is given up as if reached, so a
    // blocked enemy does not push at it forever.
    patrol_stuck_ = n->has_destination && n->velocity().length_sq() < 0.01f ? patrol_stuck_ + think_interval : 0;
    // Needs a destination first, because without one the remaining distance says nothing about
    // arrival.
    if (n->has_destination && (n->remaining_distance() <= arrive || patrol_stuck_ > 1.5f)) {
        patrol_stuck_ = 0;
        ++patrol_index_;
        patrol_wait_left_ = patrol_wait;
        n->stop();
        if (anim) anim->play("idle");
        return;
    }
    n->set_destination(patrol_point(patrol_index_));
    if (anim) anim->play("walk");
}

void EnemyAI::on_frame() {
    Object* p = player_object();
    if (p) {
        Vec3 to = kit::flat(p->transform().position() - transform().position());
        // Distance and angle are both measured on the ground plane, so a player on a floor above
        // can also count as behind.
        player_is_behind = to.length() < behind_distance &&
                           angle_off(kit::flat(transform().forward()), to) >= behind_angle;
    } else {
        player_is_behind = false;
    }
    // Turning happens here rather than in think(), which would make it jerk once per pass; scaling
    // by dt keeps the turning rate independent of the frame rate.
    if (!aiming_ || !alive()) return;
    Object* t = target.get();
    float dt = static_cast<float>(world().time().dt);
    if (!t || dt <= 0) return;
    Vec3 to = kit::flat(t->transform().position() - transform().position());
    if (to.length_sq() > 1e-6f) transform().set_rotation(kit::turn_toward(transform().rotation(), to, turn_speed * dt));
}

// The working state, such as state_, post_ and ready_at_, is left out of the list: the passes
// build it up at run time.
VT_COMPONENT(EnemyAI) {
    VT_FIELD(damaged);
    VT_FIELD(hunting_player);
    VT_FIELD(ignore_friendly_fire);
    VT_FIELD(attacked_by_player);
    VT_FIELD(player_is_behind);
    VT_FIELD(target);
    VT_FIELD(target_ai);
    VT_FIELD(target_eye_height);
    VT_FIELD(eye_height);
    VT_FIELD(faction);
    VT_FIELD(last_attack_time);
    VT_FIELD(voice);
    VT_FIELD(alert_sound);
    VT_FIELD(hurt_sound);
    VT_FIELD(hurt_interval);
    VT_FIELD(animator);
    VT_FIELD(attack);
    VT_FIELD(nav_agent);
    VT_FIELD(limb_colliders);
    VT_FIELD(registry);
    VT_FIELD(spawner);
    VT_FIELD(was_spawned);
    VT_FIELD(sight_range);
    VT_FIELD(field_of_view);
    VT_FIELD(awareness_range);
    VT_FIELD(hearing_range);
    VT_FIELD(attack_range);
    VT_FIELD(think_interval);
    VT_FIELD(turn_speed);
    VT_FIELD(behind_distance);
    VT_FIELD(behind_angle);
    VT_FIELD(sight_mask);
    VT_FIELD(patrols);
    VT_FIELD(patrol_radius);
    VT_FIELD(patrol_pace);
    VT_FIELD(patrol_wait);
    VT_FIELD(reaction_min);
    VT_FIELD(reaction_max);
    VT_FIELD(forget_time);
    VT_FIELD(strafe_distance);
    VT_FIELD(strafe_interval);
    VT_FIELD(near_miss_distance);
    VT_FIELD(cover_search_radius);
    VT_FIELD(hold_ground);
    VT_FIELD(cover_height);
    VT_FIELD(hide_time);
    VT_FIELD(peek_time);
    VT_FIELD(cover_time);
    VT_FIELD(flanks);
    VT_FIELD(flank_after);
    VT_FIELD(flank_angle);
    VT_OP(think);
}

// Animator is written wholly in its header, so its field list sits here, beside the code that
// drives it.
VT_COMPONENT(Animator) {
    VT_FIELD(state);
    VT_FIELD(speed);
}

}  // namespace vt
