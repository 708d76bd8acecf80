#include "platform/front/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/front/draw_list.h"
#include "platform/front/quality.h"

namespace vt::front {

namespace {

constexpr float kGravity = 9.81f;
constexpr Color kBlood{0.55f, 0.03f, 0.03f, 1};
constexpr Color kTracer{1.6f, 1.25f, 0.7f, 0.9f};
constexpr Color kSpark{1.8f, 1.3f, 0.8f, 1};

// Dust the size of what it came off: grey from concrete, pale from sand, brown from wood.
Color dust_of(Surface s) {
    switch (s) {
        case Surface::Sand: return {0.74f, 0.66f, 0.52f, 0.7f};
        case Surface::Wood: return {0.52f, 0.4f, 0.28f, 0.6f};
        case Surface::Metal: return {0.45f, 0.45f, 0.45f, 0.35f};
        default: return {0.66f, 0.64f, 0.6f, 0.6f};
    }
}

}  // namespace

float Effects::next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void Effects::clear() {
    tracers_.clear();
    particles_.clear();
    decals_.clear();
    hurts_.clear();
    marker_ = HitMarker::None;
}

void Effects::add(const Particle& p) {
    // The oldest go first when a burst of fire outruns the cap.
    if (particles_.size() >= max_particles_) particles_.erase(particles_.begin());
    particles_.push_back(p);
}

void Effects::add(const Decal& d) {
    // A ring of the newest: the oldest hole goes when the wall has as many as the level keeps.
    while (decals_.size() >= max_decals_) decals_.erase(decals_.begin());
    decals_.push_back(d);
}

void Effects::player_shot(const PlayerShot& s, const Vec3& muzzle, double now, const QualitySettings& q) {
    max_decals_ = static_cast<std::size_t>(std::max(1, q.max_marks));
    max_particles_ = static_cast<std::size_t>(std::max(4, q.max_puffs * 4));
    shot_at_ = now;
    if (s.melee && !s.hit) return;
    const Vec3 end = s.hit ? s.point : s.from + s.direction * 80.0f;
    if (!s.melee) tracers_.push_back({muzzle, end, now, 0, 0.012f});
    if (!s.hit) return;
    const Vec3 n = s.normal.length() > 0.5f ? s.normal.normalized() : -s.direction;
    if (s.flesh) {
        marker_ = s.kill ? HitMarker::Kill : s.head ? HitMarker::Head : HitMarker::Hit;
        if (s.kill && s.head) marker_ = HitMarker::Head;
        marker_at_ = now;
        bleed(s, n, now);
        return;
    }
    impact(s, n, now);
}

void Effects::impact(const PlayerShot& s, const Vec3& n, double now) {
    const bool hard = s.surface == Surface::Metal || s.surface == Surface::Concrete;
    // Sparks fly off hard surfaces, mostly away from the wall and on along the shot.
    const int sparks = s.surface == Surface::Metal ? 9 : hard ? 5 : 0;
    Vec3 bounce = s.direction - n * (2 * dot(s.direction, n));
    for (int i = 0; i < sparks; ++i) {
        Vec3 v = (n * (0.6f + next()) + bounce * 0.5f + Vec3{spread(), spread(), spread()} * 0.8f) * (3.0f + 4.0f * next());
        add({s.point + n * 0.01f, v, now, 0.1f + 0.2f * next(), 0.012f, 0, 0, kGravity, kSpark, Cell::Spark, true, true, n});
    }
    if (hard) add({s.point + n * 0.02f, {}, now, 0.06f, 0.09f + 0.05f * next(), 0.5f, next() * 360, 0, {1.4f, 1.0f, 0.6f, 1},
                   Cell::Glow, true, false, n});
    // Dust from everything; more and bigger from loose ground.
    const Color dust = dust_of(s.surface);
    const int puffs = s.surface == Surface::Sand ? 3 : 2;
    for (int i = 0; i < puffs; ++i) {
        Vec3 v = (n * (0.5f + 0.6f * next()) + Vec3{spread(), spread() * 0.5f + 0.2f, spread()} * 0.35f) * 1.2f;
        const float size = (s.surface == Surface::Sand ? 0.09f : 0.06f) * (1 + 0.4f * next());
        add({s.point + n * 0.03f, v, now, 0.5f + 0.4f * next(), size, 3.0f, next() * 360, 0.3f, dust,
             next() < 0.5f ? Cell::SmokeA : Cell::SmokeB, false, false, n});
    }
    Cell hole = Cell::HoleConcreteA;
    Color tint = Color::white();
    float size = 0.085f + 0.025f * next();
    switch (s.surface) {
        case Surface::Metal: hole = Cell::HoleMetal; size *= 0.8f; break;
        case Surface::Wood: hole = Cell::HoleWood; break;
        case Surface::Sand: hole = Cell::HoleConcreteB; tint = {0.45f, 0.4f, 0.33f, 0.85f}; break;
        default: hole = next() < 0.5f ? Cell::HoleConcreteA : Cell::HoleConcreteB; break;
    }
    add(Decal{s.point + n * 0.003f, n, size, next() * 360, hole, tint, now});
}

void Effects::bleed(const PlayerShot& s, const Vec3& n, double now) {
    // A red mist where the bullet went in, and drops thrown on along the shot.
    for (int i = 0; i < 2; ++i)
        add({s.point + n * 0.03f, (n * 0.4f + s.direction * 0.6f) * (0.5f + next()), now, 0.22f + 0.1f * next(),
             0.07f + 0.04f * next(), 2.5f, next() * 360, 0.5f, {0.6f, 0.04f, 0.04f, 0.8f}, Cell::SmokeA, false, false, {}});
    const float height = s.point.y - s.feet;
    if (height < -0.2f || height > 3.0f) return;  // no floor known under this hit
    const Vec3 flat = Vec3{s.direction.x, 0, s.direction.z}.length() > 0.01f ? Vec3{s.direction.x, 0, s.direction.z}.normalized()
                                                                             : Vec3{0, 0, 1};
    const int drops = s.kill ? 5 : 3;
    for (int i = 0; i < drops; ++i) {
        Vec3 v = flat * (0.8f + 1.2f * next()) + Vec3{spread(), 0.5f + next(), spread()} * 0.6f;
        add({s.point, v, now, 1.2f, 0.018f + 0.01f * next(), 0, 0, kGravity, kBlood, Cell::BloodDrop, false, true, {},
             s.feet});
    }
    // The splat lands on the floor under the hit, a little on along the shot, once the
    // blood has fallen that far.
    const float fall = std::sqrt(2 * std::max(0.0f, height) / kGravity);
    const Vec3 at{s.point.x + flat.x * (0.25f + 0.3f * next()) + spread() * 0.1f, s.feet + 0.004f,
                  s.point.z + flat.z * (0.25f + 0.3f * next()) + spread() * 0.1f};
    const float size = (s.kill ? 0.55f : 0.38f) * (0.8f + 0.4f * next());
    add(Decal{at, {0, 1, 0}, size, next() * 360, next() < 0.5f ? Cell::BloodSplatA : Cell::BloodSplatB, Color::white(), now + fall});
}

void Effects::enemy_shot(const EnemyShot& s, double now) {
    // From the muzzle; it stops two metres short of where it was aimed (the player's
    // eye), so it reads as passing by rather than filling the view.
    const Vec3 d = s.to - s.from;
    const float len = d.length();
    if (len > 2.5f) tracers_.push_back({s.from, s.from + d * ((len - 2) / len), now, 0, 0.012f});
}

void Effects::player_hurt(float amount, const Vec3& from, double now) {
    if (hurts_.size() >= 6) hurts_.erase(hurts_.begin());
    hurts_.push_back({from, now, amount});
}

void Effects::step(double now) {
    // A tracer shows in at least one drawn frame, however slow the frames are.
    std::erase_if(tracers_, [&](const Tracer& t) { return now - t.born > kTracerLife && t.frames > 0; });
    for (Tracer& t : tracers_) ++t.frames;
    std::erase_if(particles_, [&](const Particle& p) {
        const float t = static_cast<float>(now - p.born);
        return t > p.life || p.at.y + p.velocity.y * t - 0.5f * p.gravity * t * t < p.floor;
    });
    std::erase_if(hurts_, [&](const Hurt& h) { return now - h.born > kHurtLife; });
}

void Effects::draw(DrawList& list, double now, const Vec3& eye) const {
    std::vector<Sprite>& out = list.blended.sprites;
    // Holes and splats first: the flashes and smoke of this frame go over them.
    std::size_t front = 0;
    for (const Decal& d : decals_) {
        const float t = static_cast<float>(now - d.shows);
        if (t < 0) continue;
        const float size = d.size * std::min(1.0f, 0.55f + 3 * t);  // a splat spreads as it lands
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(front++), decal(d.at, d.normal, size, d.roll, d.cell, d.color));
    }
    for (const Particle& p : particles_) {
        const float t = static_cast<float>(now - p.born), k = std::clamp(t / p.life, 0.0f, 1.0f);
        const Vec3 at = p.at + p.velocity * t + Vec3{0, -0.5f * p.gravity * t * t, 0};
        Color c = p.color;
        c.a *= p.additive ? 1 - k : (1 - k) * (1 - k) * std::min(1.0f, t * 20);
        const float size = p.size * (1 + p.grow * k);
        Sprite s{};
        if (p.streak) {
            // Drawn along its motion: a spark's streak over the last 30 ms, a drop a little stretched.
            const Vec3 v = p.velocity + Vec3{0, -p.gravity * t, 0};
            s = streak(at - v * (p.cell == Cell::Spark ? 0.03f : 0.012f), at, eye, size, p.cell, c, p.additive);
        } else {
            s = billboard(at, eye, size, p.roll + 40 * k, p.cell, c, p.additive);
        }
        if (p.plane_n.length() > 0.5f) soften(s, p.at - p.plane_n * 0.03f, p.plane_n, std::max(0.02f, size * 0.8f));
        out.push_back(s);
    }
    for (const Tracer& t : tracers_) {
        const Vec3 d = t.b - t.a;
        const float len = d.length();
        if (len < 0.01f) continue;
        // A short bright streak travelling from the muzzle to the hit.
        const float k = std::min(1.0f, static_cast<float>((now - t.born) / kTracerLife));
        const float streak_len = std::min(len, 6.0f);
        const Vec3 back = t.a + d * (k * (1 - streak_len / len));
        out.push_back(streak(back, back + d * (streak_len / len), eye, t.width, Cell::Spark, kTracer, true));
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
