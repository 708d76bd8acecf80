/*
 * Builds the Sprite records for combat effects as plain data, without touching GL. The shapes all
 * end in quad(), which fills one record from a centre and two half extents; billboard(), streak()
 * and decal() differ in how they find those extents. soften() is applied afterwards to a finished
 * sprite, and muzzle_flash() appends a billboard and a streak to the caller's list.
 */
#include "platform/front/sprites.h"

#include <cmath>

namespace vt::front {

namespace {

void put(float* out, const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Two unit vectors across `n` (unit), turned by `roll` degrees about it.
void across(const Vec3& n, float roll, Vec3& u, Vec3& v) {
    // The helper axis must not be parallel to n, or the cross product vanishes; past 0.9 in y the
    // x axis takes over.
    Vec3 a = std::fabs(n.y) < 0.9f ? cross(n, {0, 1, 0}) : cross(n, {1, 0, 0});
    a = a.normalized();
    const Vec3 b = cross(n, a);
    const float c = std::cos(roll * kDeg2Rad), s = std::sin(roll * kDeg2Rad);
    u = a * c + b * s;
    v = b * c - a * s;
}

}  // namespace

void cell_uv(Cell c, float out[4]) {
    const int i = static_cast<int>(c);
    const float w = 1.0f / static_cast<float>(kAtlasGrid);
    // Cell 6 gives column 2 and row 1, so left 0.5 and top 0.25.
    out[0] = static_cast<float>(i % kAtlasGrid) * w;
    out[1] = static_cast<float>(i / kAtlasGrid) * w;
    out[2] = w;
    out[3] = w;
}

Sprite quad(const Vec3& at, const Vec3& u, const Vec3& v, Cell c, const Color& color, bool additive) {
    // Zeroing leaves soft at 0, so the sprite does not fade until soften() is called.
    Sprite s{};
    put(s.centre, at);
    put(s.u, u);
    put(s.v, v);
    s.additive = additive ? 1.0f : 0.0f;
    s.color[0] = color.r;
    s.color[1] = color.g;
    s.color[2] = color.b;
    s.color[3] = color.a;
    cell_uv(c, s.uv);
    return s;
}

Sprite billboard(const Vec3& at, const Vec3& eye, float radius, float roll, Cell c, const Color& color, bool additive) {
    Vec3 to_eye = eye - at;
    if (to_eye.length() < 1e-5f) to_eye = {0, 0, -1};
    Vec3 u, v;
    across(to_eye.normalized(), roll, u, v);
    return quad(at, u * radius, v * radius, c, color, additive);
}

Sprite streak(const Vec3& a, const Vec3& b, const Vec3& eye, float half_width, Cell c, const Color& color, bool additive) {
    const Vec3 mid = (a + b) * 0.5f;
    const Vec3 along = (b - a) * 0.5f;
    const float len = along.length();
    if (len < 1e-6f) return billboard(mid, eye, half_width, 0, c, color, additive);
    Vec3 side = cross(along / len, eye - mid);
    // Seen end on, the streak has no sideways direction of its own, so any axis not along it will
    // do.
    if (side.length() < 1e-6f) side = cross(along / len, std::fabs(along.y) < 0.9f * len ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
    return quad(mid, along, side.normalized() * half_width, c, color, additive);
}

Sprite decal(const Vec3& at, const Vec3& normal, float radius, float roll, Cell c, const Color& color) {
    Vec3 u, v;
    across(normal, roll, u, v);
    return quad(at, u * radius, v * radius, c, color, false);
}

void soften(Sprite& s, const Vec3& point, const Vec3& normal, float soft) {
    put(s.plane, normal);
    s.plane[3] = dot(normal, point);
    s.soft = soft;
}

void muzzle_flash(std::vector<Sprite>& out, const Vec3& muzzle, const Vec3& dir, const Vec3& eye, float length,
                  std::uint32_t shot) {
    // The product wraps at 32 bits. Shot 0 gives 0x9E3779B1: the top 12 bits, 2531, turn the star
    // about 222 degrees, the next eight, 119, make the reach about 0.99 of length, and the two
    // lowest pick FlashFrontA and FlashSideB.
    const std::uint32_t h = (shot + 1) * 2654435761u;
    const float roll = static_cast<float>(h >> 20) * (360.0f / 4096.0f);
    const float reach = length * (0.8f + 0.4f * static_cast<float>((h >> 12) & 255u) / 255.0f);
    constexpr Color kCore{1.5f, 1.3f, 1.1f, 1};
    out.push_back(billboard(muzzle + dir * (length * 0.12f), eye, length * 0.45f, roll, (h & 1u) ? Cell::FlashFrontA : Cell::FlashFrontB,
                            kCore, true));
    out.push_back(streak(muzzle - dir * (reach * 0.05f), muzzle + dir * reach, eye, length * 0.28f,
                         (h & 2u) ? Cell::FlashSideA : Cell::FlashSideB, kCore, true));
}

}  // namespace vt::front
