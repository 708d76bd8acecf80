#pragma once
// Procedural models: guns with their own silhouettes and humanoid figures built from
// parts, each a list of shapes with a local transform, a colour and a material.
// GL-free, so tests can check silhouettes and poses.
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/front_api/materials.h"
#include "platform/front/mat4.h"
#include "platform/front/meshes.h"

namespace vt::front {

struct Part {
    Shape shape = Shape::Box;
    Mat4 local;              // in the model's space (metres)
    Color color = Color::white();
    Material material = Material::Metal;
    float glow = 0;          // > 0: unlit, emitting its colour times this
};

enum class GunKind { Knife, Pistol, Smg, Rifle, Shotgun, Sniper, Heavy };

// A weapon's kind from its name and what it does: knives reach a few metres, snipers
// fire slowly and far, and so on. Names that say the kind ("Pistol", "Shotgun") win.
GunKind gun_kind_for(std::string_view name, float damage, float fire_rate, float range);
// A gun known only by its shop title ("VX-9 SIDEARM", "RAVAGER LMG"): the first whole
// word that names a kind ("SMG", "SR", "12" for a shotgun's gauge); a rifle otherwise.
GunKind gun_kind_for_title(std::string_view title);
// A gun known only by its stand-in model's length in metres (an enemy's gun).
GunKind gun_kind_for_length(float length);

// The parts of a gun in its own space: the grip at the origin, the barrel along +z, up
// +y, metres. `accent` tints the furniture (stock, grip) so that guns of one kind
// differ too.
void gun_parts(GunKind kind, const Color& accent, std::vector<Part>& out);
// Where the muzzle is in gun space (the flash and the tracers start there).
Vec3 gun_muzzle(GunKind kind);
// How long a gun's muzzle flash is next to a rifle's (0 for a knife).
float flash_length(GunKind kind);

enum class Headgear { None, Helmet, Cap };

struct FigureStyle {
    Color uniform{0.4f, 0.42f, 0.3f, 1};
    Color trousers{0.3f, 0.3f, 0.25f, 1};
    Color skin{0.85f, 0.68f, 0.52f, 1};
    Color headgear_color{0.3f, 0.33f, 0.25f, 1};
    Headgear headgear = Headgear::Helmet;
    bool vest = true;
    float height = 1.95f;  // top of the head above the feet, metres
    float bulk = 1;        // width factor (a heavy is broader)
};

// What the figure is doing. Times in seconds.
struct Pose {
    enum class Action { Idle, Walk, Aim, Dead } action = Action::Idle;
    float time = 0;        // running clock for cycles (breathing, steps)
    float recoil = 0;      // 1 just fired .. 0 settled
    float hit = 0;         // 1 just hit .. 0 recovered
    float death = 0;       // 0 .. 1 through a fall (Dead without a ragdoll)
    bool ragdoll = false;  // physics carries the body: a limp rest pose
};

// The figure in its root's space: feet at y = 0, facing +z.
void figure_parts(const FigureStyle& style, const Pose& pose, std::vector<Part>& out);

}  // namespace vt::front
