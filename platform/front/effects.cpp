#include "platform/front/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/front/draw_list.h"
#include "platform/front/quality.h"

namespace vt::front {

namespace {

constexpr Color kDust{0.62f, 0.58f, 0.5f, 0.8f};
constexpr Color kBlood{0.45f, 0.02f, 0.02f, 0.95f};
constexpr Color kTracer{1.0f, 0.85f, 0.45f, 1};

Vec3 any_perpendicular(const Vec3& n) {
    Vec3 p = std::fabs(n.y) < 0.9f ? cross(n, {0, 1, 0}) : cross(n, {1, 0, 0});
    return p.normalized();
}

}  // namespace

float Effects::next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void Effects::clear() {
    tracers_.clear();
    puffs_.clear();
    marks_.clear();
    hurts_.clear();
    marker_ = HitMarker::None;
}

void Effects::burst(const Vec3& at, const Vec3& normal, const Color& c, int count, double now) {
    for (int i = 0; i < count; ++i) {
        if (puffs_.size() >= max_puffs_ * 4) puffs_.erase(puffs_.begin());
        Vec3 spread{next() - 0.5f, next() - 0.5f, next() - 0.5f};
        Vec3 v = (normal * (0.8f + next()) + spread * 1.2f) * 1.4f;
        puffs_.push_back({at + normal * 0.03f, v, now, 0.35f + 0.3f * next(), 0.06f + 0.06f * next(), c});
    }
}

void Effects::player_shot(const PlayerShot& s, const Vec3& muzzle, double now, const QualitySettings& q) {
    max_marks_ = static_cast<std::size_t>(std::max(1, q.max_marks));
    max_puffs_ = static_cast<std::size_t>(std::max(1, q.max_puffs));
    shot_at_ = now;
    if (s.melee && !s.hit) return;
    const Vec3 end = s.hit ? s.point : s.from + s.direction * 80.0f;
    if (!s.melee) tracers_.push_back({muzzle, end, now});
    if (!s.hit) return;
    Vec3 n = s.normal.length() > 0.5f ? s.normal.normalized() : -s.direction;
    if (s.flesh) {
        burst(s.point, -s.direction * 0.5f + n * 0.5f, kBlood, 6, now);
        marker_ = s.kill ? HitMarker::Kill : s.head ? HitMarker::Head : HitMarker::Hit;
        if (s.kill && s.head) marker_ = HitMarker::Head;
        marker_at_ = now;
        // A splash on the ground under the hit.
        if (s.point.y < 2.5f) {
            Mark m{{s.point.x + s.direction.x * 0.6f, 0.004f, s.point.z + s.direction.z * 0.6f}, {0, 1, 0}, 0.25f + 0.2f * next(), kBlood};
            if (marks_.size() < max_marks_) marks_.push_back(m);
            else marks_[next_mark_++ % max_marks_] = m;
        }
        return;
    }
    burst(s.point, n, kDust, 4, now);
    Mark m{s.point + n * 0.004f, n, 0.05f + 0.02f * next(), {0.05f, 0.05f, 0.05f, 0.9f}};
    if (marks_.size() > max_marks_) marks_.resize(max_marks_);
    if (marks_.size() < max_marks_) marks_.push_back(m);
    else marks_[next_mark_++ % max_marks_] = m;
}

void Effects::enemy_shot(const EnemyShot& s, double now) {
    Vec3 d = s.to - s.from;
    // Enemy tracers stop short of the eye, so they read as passing by.
    tracers_.push_back({s.from + d.normalized() * 0.6f, s.from + d * 0.92f, now});
}

void Effects::player_hurt(float amount, const Vec3& from, double now) {
    if (hurts_.size() >= 6) hurts_.erase(hurts_.begin());
    hurts_.push_back({from, now, amount});
}

void Effects::step(double now) {
    // A tracer shows in at least one drawn frame, however slow the frames are.
    std::erase_if(tracers_, [&](const Tracer& t) { return now - t.born > kTracerLife && t.frames > 0; });
    for (Tracer& t : tracers_) ++t.frames;
    std::erase_if(puffs_, [&](const Puff& p) { return now - p.born > p.life; });
    std::erase_if(hurts_, [&](const Hurt& h) { return now - h.born > kHurtLife; });
}

void Effects::draw(DrawList& list, double now) const {
    for (const Tracer& t : tracers_) {
        Vec3 d = t.b - t.a;
        float len = d.length();
        if (len < 0.01f) continue;
        // A short bright streak travelling from the muzzle to the hit.
        float k = std::min(1.0f, static_cast<float>((now - t.born) / kTracerLife));
        float streak = std::min(len, 6.0f);
        Vec3 mid = t.a + d * (std::clamp(k, 0.0f, 1.0f) * (1 - streak / len) + 0.5f * streak / len);
        list.add(list.opaque, Shape::Box, trs(mid, Quat::look_rotation(d / len), {0.012f, 0.012f, streak}), kTracer,
                 Material::Glow, false, 6, false);
    }
    for (const Puff& p : puffs_) {
        float k = static_cast<float>((now - p.born) / p.life);
        Vec3 at = p.at + p.velocity * static_cast<float>(now - p.born) * (1 - 0.5f * k);
        at.y -= 0.6f * k * k;
        float size = p.size * (1 + 2.5f * k);
        Color c = p.color;
        c.a *= 1 - k;
        // A glow below zero marks a soft particle: it fades out toward its silhouette.
        list.add(list.blended, Shape::Sphere, trs(at, Quat{}, {size, size, size}), c, Material::Concrete, false, -1, false);
    }
    for (const Mark& m : marks_) {
        Quat q = Quat::look_rotation(any_perpendicular(m.normal), m.normal);
        list.add(list.blended, Shape::Cylinder, trs(m.at, q, {m.size, 0.002f, m.size}), m.color, Material::Concrete, false, 0, false);
    }
}

HitMarker Effects::marker(double now, float& age) const {
    age = static_cast<float>((now - marker_at_) / kMarkerLife);
    return age >= 0 && age < 1 ? marker_ : HitMarker::None;
}

float Effects::vignette(double now) const {
    float v = 0;
    for (const Hurt& h : hurts_) v = std::max(v, (1 - static_cast<float>((now - h.born) / kHurtLife)) * std::min(1.0f, 0.4f + h.amount / 20));
    return std::clamp(v, 0.0f, 1.0f);
}

Vec2 Effects::shake(double now) const {
    float k = 1 - static_cast<float>((now - shot_at_) / 0.12);
    if (k <= 0) return {};
    float wobble = std::sin(static_cast<float>(now) * 90);
    return {0.5f * k, 0.25f * k * wobble};
}

}  // namespace vt::front
