#pragma once
// Column-major 4x4 matrices for the renderer and the model builders (GL's layout).
#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace vt::front {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Vec3 point(const Vec3& p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

// a * b where both keep 0 0 0 1 as their bottom row (rotations, scales, translations):
// 36 products where the general one takes 64. A skeleton's compositions are all such.
inline Mat4 affine_mul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int j = 0; j < 4; ++j) {
        const float* c = &b.m[j * 4];
        for (int i = 0; i < 3; ++i)
            r.m[j * 4 + i] = a.m[i] * c[0] + a.m[4 + i] * c[1] + a.m[8 + i] * c[2] + (j == 3 ? a.m[12 + i] : 0.0f);
    }
    return r;
}

// Translation x rotation x scale; the rotation's matrix straight from the (unit)
// quaternion, without turning three axes through it.
inline Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 m;
    m.at(0, 0) = (1 - 2 * (yy + zz)) * s.x; m.at(1, 0) = 2 * (xy + wz) * s.x; m.at(2, 0) = 2 * (xz - wy) * s.x;
    m.at(0, 1) = 2 * (xy - wz) * s.y; m.at(1, 1) = (1 - 2 * (xx + zz)) * s.y; m.at(2, 1) = 2 * (yz + wx) * s.y;
    m.at(0, 2) = 2 * (xz + wy) * s.z; m.at(1, 2) = 2 * (yz - wx) * s.z; m.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    m.at(0, 3) = p.x; m.at(1, 3) = p.y; m.at(2, 3) = p.z;
    return m;
}

// The six planes of a view-projection's clip volume, to skip what lies wholly outside
// it before the GPU shades its vertices.
struct Frustum {
    float plane[6][4];  // a x + b y + c z + d >= 0 inside, (a, b, c) of unit length
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            float* p = plane[i];
            for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(row, c);
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (int c = 0; c < 4; ++c) p[c] /= len > 1e-12f ? len : 1.0f;
        }
    }
    // False only for a sphere wholly outside.
    bool sees(const Vec3& centre, float radius) const {
        for (const auto& p : plane)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
    // A shape reaching `reach` from its own origin, placed by `m`.
    bool sees(const Mat4& m, float reach) const { return sees(m.column(3), reach * max_scale(m)); }
    // The longest of the matrix's axes: how much it may stretch a sphere.
    static float max_scale(const Mat4& m) {
        return std::sqrt(std::max({m.column(0).length_sq(), m.column(1).length_sq(), m.column(2).length_sq()}));
    }
};

inline Mat4 translate(const Vec3& p) { return trs(p, Quat{}, {1, 1, 1}); }

// The scene is left-handed with +z forward; GL looks down -z, so the view flips z.
inline Mat4 view_of(const Vec3& eye, const Quat& q) {
    Vec3 r = q * Vec3{1, 0, 0}, u = q * Vec3{0, 1, 0}, f = q * Vec3{0, 0, 1};
    Mat4 v;
    v.at(0, 0) = r.x; v.at(0, 1) = r.y; v.at(0, 2) = r.z; v.at(0, 3) = -dot(r, eye);
    v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -dot(u, eye);
    v.at(2, 0) = -f.x; v.at(2, 1) = -f.y; v.at(2, 2) = -f.z; v.at(2, 3) = dot(f, eye);
    return v;
}

inline Mat4 perspective(float fov_deg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov_deg * kDeg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = t / aspect;
    p.at(1, 1) = t;
    p.at(2, 2) = (f + n) / (n - f);
    p.at(2, 3) = 2 * f * n / (n - f);
    p.at(3, 2) = -1;
    p.at(3, 3) = 0;
    return p;
}

// Orthographic box of half extents (hx, hy) and depth range [n, f] along the view.
inline Mat4 orthographic(float hx, float hy, float n, float f) {
    Mat4 p;
    p.at(0, 0) = 1 / hx;
    p.at(1, 1) = 1 / hy;
    p.at(2, 2) = -2 / (f - n);
    p.at(2, 3) = -(f + n) / (f - n);
    return p;
}

}  // namespace vt::front
