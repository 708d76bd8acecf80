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

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/front/animation.h"
#include "platform/front/mat4.h"
#include "platform/front/meshes.h"
#include "platform/front/model_asset.h"
#include "platform/front/models.h"
#include "platform/front/sprites.h"
#include "platform/front_api/environment_look.h"

namespace vt {
class World;
class Object;
class WeaponBehavior;
class MeshRenderer;
class Animator;
class DamageReceiver;
class EnemyAttack;
namespace front {

// What the shaders read per instance: 24 floats.
struct Instance {
    float model[16];
    float color[4];
    float params[4];  // material layer, world-space texture (1) or object-space (0), glow, casts shadow
};

// One model of the library drawn with `count` joint matrices (world space, skin
// matrices: joint times inverse bind) from the draw list's `joints` at `first`.
struct ModelDraw {
    ModelLibrary::Id model;
    int first = 0, count = 0;
    Color accent;  // the tint of the parts that take one (a gun's furniture)
};

// The library model of a gun kind.
ModelLibrary::Id gun_model_id(GunKind kind);

struct Lamp {
    Vec3 position;
    Color color;
};

// A screen-space ripple around a point: `age` scaled seconds since it showed.
struct Ripple {
    Vec3 at;
    float radius = 1;
    float age = 0;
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
    int shots_seen = -1;   // the enemy's shot count last frame (-1: not seen yet)
    double dead_at = -1;
    bool seen = false;     // this frame (entries not seen are dropped)
    bool known = false;    // rest_offset taken
    // The skinned figure: which model, its clips by state, and the ragdoll hand-over.
    int model = -1;        // a ModelLibrary::Id, or -1 for the stand-in parts
    float scale = 1;
    Animation anim;
    std::array<int, 7> clip{};  // idle, walk, run, aim, fire, hit, death
    Vec3 last_pos{};
    double last_time = 0;
    float speed = 0;        // metres a second over the ground, smoothed
    double hit_seen = -1e9, shot_seen = -1e9;  // the last hit and shot laid over the pose
    Vec3 muzzle{};          // the held gun's muzzle, world space
    int hand = -1;          // the joint holding the gun
    const Socket* grip = nullptr;  // where on the hand it sits
    Color accent;           // the gun's furniture, from the figure's name
    bool ragdolled = false;
    std::vector<Mat4> joint_world;          // the last pose's joints in world space
    std::vector<Mat4> ragdoll_offset;       // joint from its body, taken at the hand-over
    std::vector<const Object*> ragdoll_body;  // per joint: the body it follows, or none
    std::vector<Mat4> ragdoll_local;        // joints without a body: from their parent
};

class DrawList {
public:
    // Instances per shape, the library models to draw with them, and the effects' sprites.
    struct Batches {
        std::array<std::vector<Instance>, kShapeCount> shapes;
        std::vector<ModelDraw> models;
        std::vector<Sprite> sprites;
        std::vector<Instance>& operator[](std::size_t i) { return shapes[i]; }
        const std::vector<Instance>& operator[](std::size_t i) const { return shapes[i]; }
        void clear() {
            for (auto& v : shapes) v.clear();
            models.clear();
            sprites.clear();
        }
    };
    Batches opaque, blended, view;  // view: the first-person gun and arms, drawn over all
    std::vector<Mat4> joints;       // the model draws' matrices
    const ModelLibrary* models = nullptr;  // set by the renderer once loaded
    std::vector<Lamp> lamps;
    std::vector<Ripple> ripples;
    Look look;
    bool have_view_model = false;
    Vec3 muzzle_world{};             // the view model's muzzle, for tracers
    GunKind held_kind = GunKind::Rifle;  // the view model's gun, for the HUD's icon

    // Fills the lists from `world`. `time` is scaled seconds since start, `real_dt`
    // the real frame time (the view model's sway and bob follow real time).
    void gather(World& world, double time, float real_dt);
    void add(Batches& into, Shape shape, const Mat4& m, const Color& c, Material mat, bool world_uv, float glow,
             bool shadow = true);
    void add_parts(Batches& into, const Mat4& base, const std::vector<Part>& parts, bool world_uv = false);
    // A gun model at `at`, its furniture tinted by a hash of `name`.
    void gun(Batches& into, GunKind kind, const std::string& name, const Mat4& at);
    // The muzzle of the figure's gun nearest `from` (an enemy shot's start: its eyes), if
    // one is within `within` metres; else `from`.
    Vec3 nearest_muzzle(const Vec3& from, float within) const;
    // A library model drawn whole at `at` (no skeleton).
    bool model(Batches& into, ModelLibrary::Id id, const Mat4& at, const Color& accent);

private:
    void clear();
    void classify(World& world);
    void level_object(Object& o, const MeshRenderer& m, Shape shape);
    void door_frame(const Object& lintel, float floor);
    struct FigureRef;
    void figure(FigureRef& f, double time);
    bool skinned_figure(FigureRef& f, FigureState& st, const Pose& pose, double time);
    void view_model(WeaponBehavior& weapon, float real_dt);
    GunKind kind_of_named(const std::string& name, float length) const;

    EnvironmentLook default_look_;  // never in a world: only its values are read
    std::vector<Part> parts_;
    PoseBuffer pose_{};
    std::vector<std::size_t> figures_;  // this frame's: indices into figure_objects_
    std::unordered_map<const Object*, FigureState> figure_state_;
    std::unordered_map<std::string, GunKind> weapon_kinds_;  // player weapons by name
    // How a level object is drawn, worked out from its name once (names are not matched
    // every frame); by handle id, dropped when the environment's look changes.
    struct LevelLook {
        Material material = Material::Concrete;
        float glow = 0;
        bool lamp = false;
        int prop = -1;       // a ModelLibrary::Id, or -1 for the primitive
        Shape shape = Shape::Box;
        bool along_x = false, along_z = false;  // a round primitive lying along that axis
        bool door = false;       // a lintel over a doorway: a door frame is drawn under it
        float door_floor = 0;    // the doorway's foot (the bottom of the wall piece beside it)
    };
    std::unordered_map<std::uint64_t, LevelLook> level_looks_;
    const EnvironmentLook* looks_of_ = nullptr;
    // The scene's components as the renderer sees them, rebuilt when its make-up changes.
    struct Entry {
        MeshRenderer* renderer;
        enum Role { Level, Ripple, Flash, FigureFlash, Pickup, Stand, FigureGun } role;
        std::size_t figure;  // FigureGun: the figure holding it (figure_objects_)
        GunKind kind;
        Shape shape;
    };
    std::uint64_t cached_version_ = 0;
    std::size_t cached_count_ = 0;
    std::vector<std::pair<EnvironmentLook*, Material>> looks_;  // with its ground
    std::vector<std::pair<WeaponBehavior*, GunKind>> weapons_;
    GunKind held_gun_ = GunKind::Rifle;  // this frame's held weapon's kind
    // An enemy or body, with the components its figure reads every frame (handles: a
    // component may go between two changes of the make-up).
    struct FigureRef {
        Object* root;
        Handle<Animator> animator;
        Handle<Component> damage_of;  // the component that is `damage`
        DamageReceiver* damage;
        Handle<EnemyAttack> attack;
        int gun = -1;  // this frame: the GunKind it holds, or -1
    };
    std::vector<FigureRef> figure_objects_;
    std::vector<Entry> entries_;
    struct RippleSeen {
        const Object* object;
        double born;  // scaled seconds
        bool seen;    // this frame; an entry not seen is dropped, so a ripple shown again starts over
    };
    std::vector<RippleSeen> ripple_born_;
    // View model motion, real seconds and metres.
    Vec3 last_eye_{};
    float bob_phase_ = 0, bob_amount_ = 0, recoil_ = 0;
    Vec2 sway_{};
    int last_shots_ = -1;
    const WeaponBehavior* last_weapon_ = nullptr;
    Vec3 eye_{};  // the camera's, for the flashes to face
};

}  // namespace front
}  // namespace vt
