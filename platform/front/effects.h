#pragma once
// Combat feedback the window shows: tracers, sparks and dust off what a bullet hits,
// bullet holes, blood that falls and lands under the hit, the hit marker, the hurt
// vignette with damage arrows, and the shake of the player's own shots. Fed by the kit's
// events; times are real seconds. GL-free: the renderer turns it into sprites, the
// overlay into 2-D shapes. Its own random source, so the game's draws stay as they were.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/front/sprites.h"
#include "platform/kit/kit_events.h"

namespace vt::front {

class DrawList;
struct QualitySettings;

enum class HitMarker { None, Hit, Kill, Head };

class Effects {
public:
    struct Tracer { Vec3 a, b; double born; int frames = 0; float width = 0.02f; };  // frames: drawn so far; half width, metres
    // A spark, puff, glow or drop: it moves, falls with `gravity`, and fades over `life`.
    struct Particle {
        Vec3 at, velocity;
        double born;
        float life, size, grow, roll, gravity;
        Color color;
        Cell cell;
        bool additive, streak;
        Vec3 plane_n;  // the surface it came off, which it fades toward (zero: none)
        float floor = -1e9f;  // gone when it falls below this height (a drop landing)
    };
    // A hole or splat on a surface; it shows from `shows` (blood lands after its fall).
    struct Decal { Vec3 at, normal; float size, roll; Cell cell; Color color; double shows; };
    struct Hurt { Vec3 from; double born; float amount; };

    // `muzzle`: where the player's tracer starts (the view model's muzzle).
    void player_shot(const PlayerShot& s, const Vec3& muzzle, double now, const QualitySettings& q);
    void enemy_shot(const EnemyShot& s, double now);
    void player_hurt(float amount, const Vec3& from, double now);
    // Drops what has faded.
    void step(double now);
    // Adds the 3-D effects to the draw list's sprites, facing `eye`.
    void draw(DrawList& list, double now, const Vec3& eye) const;
    void clear();

    // The hit marker showing now and how far through its life (0 .. 1).
    HitMarker marker(double now, float& age) const;
    // 0 .. 1: how strongly the screen edge shows red.
    float vignette(double now) const;
    const std::vector<Hurt>& hurts() const { return hurts_; }
    const std::vector<Decal>& decals() const { return decals_; }
    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<Tracer>& tracers() const { return tracers_; }
    // The view's shake now, degrees of pitch and yaw.
    Vec2 shake(double now) const;

    static constexpr double kTracerLife = 0.07;
    static constexpr double kMarkerLife = 0.3;
    static constexpr double kHurtLife = 1.2;

private:
    float next();  // 0..1
    float spread() { return next() * 2 - 1; }
    void add(const Particle& p);
    void add(const Decal& d);
    void impact(const PlayerShot& s, const Vec3& n, double now);
    void bleed(const PlayerShot& s, const Vec3& n, double now);

    std::vector<Tracer> tracers_;
    std::vector<Particle> particles_;
    std::vector<Decal> decals_;  // oldest first
    std::vector<Hurt> hurts_;
    std::size_t max_decals_ = 16, max_particles_ = 32;
    HitMarker marker_ = HitMarker::None;
    double marker_at_ = -1e9, shot_at_ = -1e9;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace vt::front
