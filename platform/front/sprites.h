#pragma once
// Textured quads for the combat effects: muzzle flashes, tracers, sparks, smoke and dust,
// bullet holes and blood. All of a pass's quads are one instanced draw from one texture
// atlas (content/textures/effects.png, made by scripts/art/make_fx.py), so an effect
// costs a few instances, never a draw call of its own. GL-free: the effects and the
// draw list build them, tests read them, the sprite renderer draws them.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace vt::front {

// The atlas's cells, row by row from its top left (the order make_fx.py draws them in).
enum class Cell : int {
    FlashFrontA, FlashFrontB, FlashSideA, FlashSideB,
    Spark, SmokeA, SmokeB, Glow,
    HoleConcreteA, HoleConcreteB, HoleMetal, HoleWood,
    BloodSplatA, BloodSplatB, BloodSpray, BloodDrop,
    Count
};
constexpr int kAtlasGrid = 4;

// What the sprite shaders read per instance: 24 floats.
struct Sprite {
    float centre[3];
    float soft;       // metres over which it fades out toward `plane` (0: no fading)
    float u[3];       // half extents in world space: the texture's right ...
    float additive;   // 1: light added (flames, sparks), 0: laid over (smoke, holes, blood)
    float v[3];       // ... and its up
    float spare;
    float color[4];   // multiplies the texture; alpha fades it
    float uv[4];      // the cell: left, top, width, height in 0..1
    float plane[4];   // a surface it must not cut through hard: normal, distance
};
static_assert(sizeof(Sprite) == 24 * sizeof(float));

// The atlas rectangle of a cell.
void cell_uv(Cell c, float out[4]);

// A quad of half extents `u`, `v` at `at`.
Sprite quad(const Vec3& at, const Vec3& u, const Vec3& v, Cell c, const Color& color, bool additive);
// A round quad facing `eye`, `radius` across half its width, turned by `roll` degrees.
Sprite billboard(const Vec3& at, const Vec3& eye, float radius, float roll, Cell c, const Color& color, bool additive);
// A quad from `a` to `b`, `half_width` wide, turned about its length to face `eye` as
// well as it can (a flame, a spark's streak, a tracer).
Sprite streak(const Vec3& a, const Vec3& b, const Vec3& eye, float half_width, Cell c, const Color& color, bool additive);
// A quad lying on a surface of unit `normal`, turned by `roll` degrees about it.
Sprite decal(const Vec3& at, const Vec3& normal, float radius, float roll, Cell c, const Color& color);
// Fades `s` out over `soft` metres toward the plane through `point` facing `normal`:
// a puff or spark born on a wall does not show a hard line where it meets it.
void soften(Sprite& s, const Vec3& point, const Vec3& normal, float soft);

// A muzzle flash at `muzzle` of a barrel along unit `dir`, `length` metres of flame: a
// star facing the eye and a flame along the barrel facing it as well as it can. `shot`
// picks the shapes and the star's turn, so each shot looks a little different.
void muzzle_flash(std::vector<Sprite>& out, const Vec3& muzzle, const Vec3& dir, const Vec3& eye, float length,
                  std::uint32_t shot);

}  // namespace vt::front
