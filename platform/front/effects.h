#pragma once
// Combat feedback the window shows: tracers, impact puffs, marks on surfaces, blood,
// the hit marker, the hurt vignette with damage arrows, and the shake of the player's
// own shots. Fed by the kit's events; times are real seconds. GL-free: the renderer
// turns it into instances, the overlay into 2-D shapes. Its own random source, so the
// game's draws stay as they were.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/kit/kit_events.h"

namespace vt::front {

class DrawList;
struct QualitySettings;

enum class HitMarker { None, Hit, Kill, Head };

class Effects {
public:
    struct Tracer { Vec3 a, b; double born; int frames = 0; };  // frames: drawn so far
    struct Puff { Vec3 at, velocity; double born; float life, size; Color color; };
    struct Mark { Vec3 at, normal; float size; Color color; };
    struct Hurt { Vec3 from; double born; float amount; };

    // `muzzle`: where the player's tracer starts (the view model's muzzle).
    void player_shot(const PlayerShot& s, const Vec3& muzzle, double now, const QualitySettings& q);
    void enemy_shot(const EnemyShot& s, double now);
    void player_hurt(float amount, const Vec3& from, double now);
    // Drops what has faded.
    void step(double now);
    // Adds the 3-D effects to the draw list.
    void draw(DrawList& list, double now) const;
    void clear();

    // The hit marker showing now and how far through its life (0 .. 1).
    HitMarker marker(double now, float& age) const;
    // 0 .. 1: how strongly the screen edge shows red.
    float vignette(double now) const;
    const std::vector<Hurt>& hurts() const { return hurts_; }
    // The view's shake now, degrees of pitch and yaw.
    Vec2 shake(double now) const;

    static constexpr double kTracerLife = 0.07;
    static constexpr double kMarkerLife = 0.3;
    static constexpr double kHurtLife = 1.2;

private:
    float next();  // 0..1
    void burst(const Vec3& at, const Vec3& normal, const Color& c, int count, double now);

    std::vector<Tracer> tracers_;
    std::vector<Puff> puffs_;
    std::vector<Mark> marks_;
    std::vector<Hurt> hurts_;
    std::size_t next_mark_ = 0;
    std::size_t max_marks_ = 16, max_puffs_ = 8;
    HitMarker marker_ = HitMarker::None;
    double marker_at_ = -1e9, shot_at_ = -1e9;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace vt::front
