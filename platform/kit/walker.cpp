/*
 * Turns the input axes into capsule movement and footsteps. Each frame on_frame() builds a wish
 * from the look direction, adds vertical speed, hands the step to move(), and then rewrites the
 * velocity from the distance really covered. The grounded flag that move() leaves behind decides
 * the next frame's vertical speed and whether this frame's distance counts toward a footstep.
 */
#include "platform/kit/walker.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/kit_math.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/physics_query.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/surface.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vt {

void Walker::on_create() {
    // An assigned capsule is kept as it is; height and radius only shape one made here.
    if (capsule.empty()) {
        CapsuleCollider* c = object().get_component<CapsuleCollider>();
        if (!c) {
            c = object().add_component<CapsuleCollider>();
            c->height = height;
            c->radius = radius;
        }
        capsule = c->handle<CapsuleCollider>();
    }
    // Kinematic, so that the pickups it walks into report the contact.
    if (!object().get_component<Rigidbody>()) {
        auto* rb = object().add_component<Rigidbody>();
        rb->is_kinematic = true;
        rb->use_gravity = false;
    }
}

CapsuleCollider* Walker::capsule_collider() const { return capsule.get(); }

float Walker::capsule_height() const {
    // A mirrored object has a negative scale, hence the absolute value.
    if (CapsuleCollider* c = capsule.get()) return c->height * std::fabs(c->transform().lossy_scale().y);
    return height;
}

Vec3 Walker::look_forward() const {
    MouseLook* look = nullptr;
    if (KitPlayer* p = object().get_component<KitPlayer>()) look = p->player_mouse_look();
    if (!look) look = MouseLook::instance();
    Vec3 f = kit::flat(transform().forward()).normalized();
    if (look) {
        // From the angles, not the camera's pose: the look may write its pose later in
        // this frame (or another component may have turned it since).
        Object* parent = look->object().parent();
        Quat base = parent ? parent->transform().rotation() : Quat::identity();
        f = kit::flat(base * (Quat::euler(0, look->rotation_x, 0) * Vec3{0, 0, 1})).normalized();
    }
    // A forward pointing straight up or down leaves nothing on the ground plane, so +Z stands in.
    return f.length_sq() > 0 ? f : Vec3{0, 0, 1};
}

void Walker::move(const Vec3& delta) {
    CapsuleCollider* c = capsule.get();
    if (!c) {
        transform().translate(delta);
        return;
    }
    MoveSettings s;
    s.layer_mask = collision_mask;
    MoveResult r = move_and_slide(*c, delta, s, &memo_);
    grounded_ = r.grounded;
    // A ceiling ends the rise at once; otherwise the capsule would hang there until gravity used
    // up the upward speed.
    if (r.hit_above && velocity_.y > 0) velocity_.y = 0;
}

void Walker::on_frame() {
    float dt = static_cast<float>(world().time().dt);
    // The distance moved is divided by dt below, so a frame without time must leave here.
    if (dt <= 0) return;
    const Input& in = world().input();
    Vec3 fwd = look_forward();
    Vec3 right = cross(Vec3{0, 1, 0}, fwd);
    Vec3 wish = fwd * in.axis("Vertical") + right * in.axis("Horizontal");
    // Both axes at 1 give a length of 1.41; capping it keeps diagonals at `speed`, while a
    // half-pushed stick stays slower.
    if (wish.length_sq() > 1) wish = wish.normalized();
    // On the ground a small constant pull keeps the capsule in touch with slopes and
    // steps down; in the air gravity accumulates.
    float vy = grounded_ && velocity_.y <= 0 ? -1.0f : velocity_.y - gravity * dt;
    velocity_ = {wish.x * speed, vy, wish.z * speed};
    Vec3 before = transform().position();
    move(velocity_ * dt);
    if (grounded_ && velocity_.y < 0) velocity_.y = 0;
    Vec3 moved = transform().position() - before;
    // Walking into a wall thus reports the speed along it, not the wished one.
    velocity_.x = moved.x / dt;
    velocity_.z = moved.z / dt;
    if (!grounded_ || footstep_sound.empty()) return;
    walked_ += std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (walked_ >= stride) {
        walked_ = 0;
        footstep();
    }
}

void Walker::footstep() {
    KitHit under;
    // A 1.8 capsule gives 1.3 from the centre, so ground up to 0.4 below the feet is found.
    const float reach = capsule_height() * 0.5f + 0.4f;
    if (!kit_raycast(world(), transform().position(), {0, -1, 0}, reach, collision_mask, &object(), under)) return;
    std::string clip = footstep_sound;
    clip += '/';
    clip += surface_name(surface_of(world(), *under.object));
    play_sound_at(world(), clip, under.point, footstep_volume);
}

VT_COMPONENT(Walker) {
    VT_FIELD(height);
    VT_FIELD(radius);
    VT_FIELD(speed);
    VT_FIELD(gravity);
    VT_FIELD(collision_mask);
    VT_FIELD(capsule);
    VT_FIELD(footstep_sound);
    VT_FIELD(stride);
    VT_FIELD(footstep_volume);
}

}  // namespace vt
