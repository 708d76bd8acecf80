#pragma once
// One frame's worth of what to draw, gathered from the world: instances per shape
// (so each shape is one instanced draw call), the lamps, the environment's look and
// the view model. The scene's primitives are drawn with materials chosen from their
// names; enemies (objects with an animator or a body-removal component) are replaced
// by humanoid figures; guns (player weapons, enemy guns, dropped guns, gun pickups) by
// gun models. Storage is kept between frames, so the steady state allocates nothing.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/front/mat4.h"
#include "platform/front/meshes.h"
#include "platform/front/models.h"
#include "platform/front_api/environment_look.h"

namespace vt {
class World;
class Object;
class WeaponBehavior;
namespace front {

// What the shaders read per instance: 24 floats.
struct Instance {
    float model[16];
    float color[4];
    float params[4];  // material layer, world-space texture (1) or object-space (0), glow, casts shadow
};

struct Lamp {
    Vec3 position;
    Color color;
};

struct Look {
    // The scene's active look, valid for the frame; the defaults when it has none.
    const EnvironmentLook* values = nullptr;
    Material ground = Material::Concrete;
};

struct FigureState {
    Vec3 rest_offset{};    // the anchor limb's place in the root's space, first seen upright
    float height = 1.95f;  // metres, feet to the top of the head, first seen
    float bulk = 1;
    float hit_points = 0;
    double hit_at = -1e9;  // scaled seconds
    double shot_at = -1e9;
    double dead_at = -1;
    bool seen = false;     // this frame (entries not seen are dropped)
    bool known = false;    // rest_offset taken
};

class DrawList {
public:
    using Batches = std::array<std::vector<Instance>, kShapeCount>;
    Batches opaque, blended, view;  // view: the first-person gun and arms, drawn over all
    std::vector<Lamp> lamps;
    Look look;
    bool have_view_model = false;
    Vec3 muzzle_world{};             // the view model's muzzle, for tracers

    // Fills the lists from `world`. `time` is scaled seconds since start, `real_dt`
    // the real frame time (the view model's sway and bob follow real time).
    void gather(World& world, double time, float real_dt);
    void add(Batches& into, Shape shape, const Mat4& m, const Color& c, Material mat, bool world_uv, float glow,
             bool shadow = true);
    void add_parts(Batches& into, const Mat4& base, const std::vector<Part>& parts, bool world_uv = false);
    // A gun model at `at`, its furniture tinted by a hash of `name`.
    void gun(Batches& into, GunKind kind, const std::string& name, const Mat4& at);

private:
    void clear();
    void level_object(Object& o, Shape shape, const Color& c);
    void figure(Object& root, double time);
    void view_model(WeaponBehavior& weapon, float real_dt);
    GunKind kind_of_named(const std::string& name, float length) const;

    EnvironmentLook default_look_;  // never in a world: only its values are read
    std::vector<Part> parts_;
    std::vector<Object*> figures_;
    std::vector<std::pair<const Object*, GunKind>> enemy_guns_;  // this frame's, by holder
    std::unordered_map<const Object*, FigureState> figure_state_;
    std::unordered_map<std::string, GunKind> weapon_kinds_;  // player weapons by name
    // View model motion, real seconds and metres.
    Vec3 last_eye_{};
    float bob_phase_ = 0, bob_amount_ = 0, recoil_ = 0;
    Vec2 sway_{};
    int last_shots_ = -1;
    const WeaponBehavior* last_weapon_ = nullptr;
};

}  // namespace front
}  // namespace vt
