#include "platform/physics/character_motor.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/object.h"
#include "platform/engine/portable_math.h"
#include "platform/physics/physics_impl.h"

namespace vt {

namespace {

constexpr int kDepenetrationPasses = 4;
constexpr float kMinMove = 1e-5f;

struct Capsule {
    btCapsuleShape shape;
    btQuaternion rotation;
    Vec3 offset;  // from the object's position to the capsule's centre
    float half_extent;  // centre to the bottom of the lower cap
    Capsule(float r, float cyl, const btQuaternion& q, const Vec3& o)
        : shape(r, cyl), rotation(q), offset(o), half_extent(cyl * 0.5f + r) {}
    btTransform at(const Vec3& object_pos) const { return btTransform(rotation, to_bt(object_pos + offset)); }
    float bottom_y(const Vec3& object_pos) const { return object_pos.y + offset.y - half_extent; }
};

// Moves the capsule along `d` until it would touch something; returns how far it went.
float sweep_free(PhysicsWorld::Impl& im, const Capsule& cap, const Vec3& pos, const Vec3& d, float skin,
                 const QueryRules& rules, PhysicsWorld::Impl::SweepHit* hit_out = nullptr) {
    float len = d.length();
    if (len < 1e-6f) return 0;
    Vec3 dir = d / len;
    PhysicsWorld::Impl::SweepHit hit;
    if (!im.sweep(cap.shape, cap.at(pos), cap.at(pos + dir * (len + skin)), rules, hit)) return len;
    if (hit_out) *hit_out = hit;
    return std::max(0.0f, hit.fraction * (len + skin) - skin);
}

enum class Surface { Ground, Wall, Ceiling };

Surface classify(const Vec3& n, float min_ground_y) {
    if (n.y >= min_ground_y) return Surface::Ground;
    if (n.y <= -0.7f) return Surface::Ceiling;
    return Surface::Wall;
}

// Pushes the capsule out of whatever it starts inside (a body dropped on it, a door).
Vec3 depenetrate(PhysicsWorld::Impl& im, const Capsule& cap, Vec3 pos, const QueryRules& rules) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCapsuleShape*>(&cap.shape));
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
        probe.setWorldTransform(cap.at(pos));
        im.overlaps(probe, rules, im.scratch_pen);
        Vec3 push{};
        for (const auto& p : im.scratch_pen)
            if (p.depth > 1e-4f) push += to_vt(p.normal) * (p.depth + 1e-4f);
        if (push.length_sq() < 1e-10f) break;
        pos += push;
    }
    return pos;
}

// The Bullet objects a move from `pos` by `reach` could touch, as the queries would see
// them (mask, triggers, the capsule's own subtree skipped), sorted.
struct NearCallback : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl& im;
    const QueryRules& rules;
    std::vector<detail::NearObject>& out;
    NearCallback(const PhysicsWorld::Impl& i, const QueryRules& r, std::vector<detail::NearObject>& o)
        : im(i), rules(r), out(o) {}
    bool process(const btBroadphaseProxy* p) override {
        if (!(static_cast<std::uint32_t>(p->m_collisionFilterGroup) & rules.mask)) return true;
        auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!co || co->getUserIndex2() == 0) return true;
        if (co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;  // triggers
        if (in_subtree(co)) return true;
        detail::NearObject n;
        n.object = co;
        n.order = static_cast<std::uint64_t>(static_cast<std::uint32_t>(co->getUserIndex2())) << 32 |
                  static_cast<std::uint32_t>(co->getUserIndex());
        const btTransform& t = co->getWorldTransform();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) n.pose[r * 3 + c] = static_cast<float>(t.getBasis()[r][c]);
        for (int c = 0; c < 3; ++c) n.pose[9 + c] = static_cast<float>(t.getOrigin()[c]);
        if (const btCollisionShape* s = co->getCollisionShape(); s && s->isCompound())
            n.shape_revision = static_cast<const btCompoundShape*>(s)->getUpdateRevision();
        out.push_back(n);
        return true;
    }
    bool in_subtree(const btCollisionObject* co) const {
        const Object* o = nullptr;
        int i = co->getUserIndex();
        if (names_body(*co)) {
            if (i >= 0 && static_cast<std::size_t>(i) < im.bodies.size()) o = im.bodies[static_cast<std::size_t>(i)].object.get();
        } else if (int c = im.collider_of(co, -1); c >= 0) {
            o = im.colliders[static_cast<std::size_t>(c)].object.get();
        }
        for (; o; o = o->parent())
            if (o == rules.ignore_root) return true;
        return false;
    }
};

void gather_near(PhysicsWorld::Impl& im, const Vec3& bottom, const Vec3& top, float radius, float reach,
                 const QueryRules& rules, std::vector<detail::NearObject>& out) {
    out.clear();
    btVector3 lo = to_bt(Vec3{std::min(bottom.x, top.x), std::min(bottom.y, top.y), std::min(bottom.z, top.z)});
    btVector3 hi = to_bt(Vec3{std::max(bottom.x, top.x), std::max(bottom.y, top.y), std::max(bottom.z, top.z)});
    btVector3 pad(radius + reach, radius + reach, radius + reach);
    NearCallback cb(im, rules, out);
    im.broadphase.aabbTest(lo - pad, hi + pad, cb);
    std::sort(out.begin(), out.end(), [](const detail::NearObject& a, const detail::NearObject& b) {
        return a.order < b.order;
    });
}

// A short pull straight down, the only move a memo answers.
constexpr float kMemoMaxPull = 0.2f;
bool only_down(const Vec3& d) { return d.x == 0 && d.z == 0 && d.y < 0 && d.y >= -kMemoMaxPull; }

}  // namespace

MoveResult move_and_slide(CapsuleCollider& capsule, const Vec3& delta, const MoveSettings& settings, MoveMemo* memo) {
    MoveResult result;
    Object& obj = capsule.object();
    Transform& tr = obj.transform();
    Vec3 start = tr.position();
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) return result;
    PhysicsWorld& pw = PhysicsWorld::of(capsule.world());
    if (!capsule.in_physics_world()) {
        tr.set_position(start + delta);
        result.moved = delta;
        return result;
    }
    PhysicsWorld::Impl& im = pw.impl();
    im.prepare_query();

    Vec3 bottom, top;
    float radius = 0;
    capsule.world_segment(bottom, top, radius);
    Vec3 axis = top - bottom;
    btQuaternion q = axis.length_sq() > 1e-12f ? shortestArcQuat(btVector3(0, 1, 0), to_bt(axis.normalized()))
                                               : btQuaternion::getIdentity();
    Capsule cap(std::max(radius, 1e-3f), axis.length(), q, (bottom + top) * 0.5f - start);

    QueryRules rules;
    rules.mask = static_cast<std::uint32_t>(settings.layer_mask);
    rules.hit_triggers = false;
    rules.ignore_root = &obj;
    if (ColliderRec* self = im.rec(capsule)) rules.as_collider = static_cast<int>(self - im.colliders.data());

    const float skin = std::max(settings.skin, 1e-4f);
    // Far enough to hold every sweep and overlap of a short move down from here.
    const float reach = kMemoMaxPull + 4 * skin + 0.05f;
    const Handle<Collider> self_handle = capsule.handle<Collider>();
    if (memo && memo->valid_ && only_down(delta) && memo->capsule_ == self_handle && memo->physics_ == &im &&
        memo->revision_ == im.revision && memo->settings_ == settings && memo->start_ == start &&
        memo->bottom_ == bottom && memo->top_ == top && memo->radius_ == radius) {
        gather_near(im, bottom, top, radius, reach, rules, memo->scratch_);
        if (memo->scratch_ == memo->near_) {
            // What the sweeps would find again: standing where it stood.
            if (obj.parent()) tr.set_position(start);
            pw.collider_moved(capsule);
            return memo->result_;
        }
    }
    if (memo) memo->valid_ = false;

    const float min_ground_y = portable::cos(std::clamp(settings.slope_limit, 0.0f, 89.9f) * kDeg2Rad);
    Vec3 pos = depenetrate(im, cap, start, rules);

    auto note = [&](const PhysicsWorld::Impl::SweepHit& h) {
        Vec3 n = to_vt(h.normal).normalized();
        switch (classify(n, min_ground_y)) {
            case Surface::Ground:
                if (!result.grounded || n.y > result.ground_normal.y) {
                    result.grounded = true;
                    result.ground_normal = n;
                    result.ground = im.colliders[static_cast<std::size_t>(h.slot)].handle;
                }
                return Surface::Ground;
            case Surface::Ceiling: result.hit_above = true; return Surface::Ceiling;
            case Surface::Wall: result.hit_side = true; return Surface::Wall;
        }
        return Surface::Wall;
    };

    // Up over a ledge, along, and down onto walkable ground; false (nothing moved) when
    // there is no room or nothing to stand on.
    bool stepped = false;
    auto try_step = [&](Vec3& flat, const PhysicsWorld::Impl::SweepHit& wall) {
        float flat_len = flat.length();
        if (stepped || settings.step_offset <= 0 || flat_len < kMinMove) return false;
        float rise = static_cast<float>(wall.point.y()) - cap.bottom_y(pos);
        if (rise <= 0 || rise > settings.step_offset) return false;
        float up = sweep_free(im, cap, pos, {0, settings.step_offset, 0}, skin, rules);
        Vec3 high = pos + Vec3{0, up, 0};
        float along = sweep_free(im, cap, high, flat, skin, rules);
        if (along < kMinMove) return false;
        Vec3 over = high + flat / flat_len * along;
        PhysicsWorld::Impl::SweepHit ground;
        float down = sweep_free(im, cap, over, {0, -(up + skin * 2), 0}, skin, rules, &ground);
        if (ground.slot < 0 || classify(to_vt(ground.normal).normalized(), min_ground_y) != Surface::Ground) return false;
        pos = over - Vec3{0, down, 0};
        note(ground);
        stepped = true;
        flat -= flat / flat_len * along;  // what is left of the walk, from the top
        return true;
    };

    Vec3 remaining = delta;
    const Vec3 intent = delta;
    for (int it = 0; it < std::max(1, settings.max_iterations); ++it) {
        float len = remaining.length();
        if (len < kMinMove) break;
        Vec3 dir = remaining / len;
        btTransform from = cap.at(pos);
        btTransform to = cap.at(pos + dir * (len + skin));
        PhysicsWorld::Impl::SweepHit hit;
        if (!im.sweep(cap.shape, from, to, rules, hit)) {
            pos += remaining;
            break;
        }
        float travelled = std::max(0.0f, hit.fraction * (len + skin) - skin);
        pos += dir * travelled;
        Vec3 left = remaining - dir * travelled;
        Vec3 n = to_vt(hit.normal).normalized();
        Surface s = classify(n, min_ground_y);
        if (s != Surface::Wall) note(hit);
        if (s == Surface::Ground) {
            // Walk along the ground's plane; the vertical part of the move (falling) ends here,
            // so standing still on a slope does not slide.
            // Along the plane the walk keeps its horizontal pace (up a ramp, over a rounded
            // kerb), rather than losing the part that went into the slope.
            Vec3 flat{left.x, 0, left.z};
            left = flat - n * dot(flat, n);
            float pace = std::sqrt(left.x * left.x + left.z * left.z);
            if (pace > 1e-6f) left *= flat.length() / pace;
        } else if (Vec3 flat{left.x, 0, left.z}; s == Surface::Wall && dot(flat, n) < 0 && try_step(flat, hit)) {
            left = flat;  // a fall ends on the ledge's top
        } else {
            if (s == Surface::Wall) note(hit);
            Vec3 wall_n = n;
            if (s == Surface::Wall) {
                // A steep face stops the walk without lifting the capsule up it.
                Vec3 h{n.x, 0, n.z};
                if (h.length_sq() > 1e-8f && n.y > 0) wall_n = h.normalized();
            }
            left -= wall_n * dot(left, wall_n);
        }
        if (dot(left, intent) <= 0) break;  // pinned between faces
        remaining = left;
    }

    if (!result.grounded) {
        // Standing on something just below also counts, so a walker knows it may jump.
        btTransform from = cap.at(pos);
        float probe = skin * 2 + 0.02f;
        btTransform to = cap.at(pos + Vec3{0, -probe, 0});
        PhysicsWorld::Impl::SweepHit hit;
        if (im.sweep(cap.shape, from, to, rules, hit) && classify(to_vt(hit.normal).normalized(), min_ground_y) == Surface::Ground)
            note(hit);
    }

    tr.set_position(pos);
    result.moved = pos - start;
    pw.collider_moved(capsule);
    // Stood still on the ground: the next pull down will find the same, while nothing
    // around changes.
    if (memo && only_down(delta) && result.grounded && pos == start && tr.position() == start) {
        memo->valid_ = true;
        memo->capsule_ = self_handle;
        memo->physics_ = &im;
        memo->revision_ = im.revision;
        memo->settings_ = settings;
        memo->start_ = start;
        memo->bottom_ = bottom;
        memo->top_ = top;
        memo->radius_ = radius;
        memo->result_ = result;
        gather_near(im, bottom, top, radius, reach, rules, memo->near_);
    }
    return result;
}

}  // namespace vt
