/*
 * Quaternion rotations stored as (x, y, z, w), with angles in degrees at the interface and radians
 * inside. Single-axis turns from angle_axis are chained by the product to make euler, and
 * euler_angles undoes that exact order, so the two must change together. Trigonometry goes through
 * the portable functions.
 */
#include "platform/engine/math.h"

#include <algorithm>

#include "platform/engine/portable_math.h"

namespace vt {

Quat Quat::angle_axis(float degrees, const Vec3& axis) {
    Vec3 n = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = portable::sin(h);
    return Quat{n.x * s, n.y * s, n.z * s, portable::cos(h)};
}

Quat Quat::euler(float xd, float yd, float zd) {
    Quat qx = angle_axis(xd, {1, 0, 0});
    Quat qy = angle_axis(yd, {0, 1, 0});
    Quat qz = angle_axis(zd, {0, 0, 1});
    // The rightmost factor acts first, so a vector is turned about z, then x, then y.
    return (qy * qx * qz).normalized();
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * conjugate(q) into two cross products, which holds only for a unit quaternion.
Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return {};
    return {x / l, y / l, z / l, w / l};
}

static float wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle such as -0.0001 would otherwise come out just under 360 instead of 0.
    if (d >= 359.9995f) d = 0;
    return d;
}

Vec3 Quat::euler_angles() const {
    // Inverse of euler(): q = qy * qx * qz.
    Quat q = normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, outside the domain of asin.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = ±90 the y and z turns share an axis and only their combination can be recovered, so
    // z is set to 0 and y takes it all: euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sinx) > 0.9999f) {
        ex = portable::asin(sinx);
        ey = portable::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = portable::asin(sinx);
        ey = portable::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = portable::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::look_rotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.length_sq() < 1e-12f) return {};
    Vec3 r = cross(up, f).normalized();
    // An up parallel to forward gives no right vector, so world z stands in for it, and if forward
    // lies along z too, the x axis is used.
    if (r.length_sq() < 1e-12f) r = cross(Vec3{0, 0, 1}, f).normalized();
    if (r.length_sq() < 1e-12f) r = {1, 0, 0};
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component known to be well above zero. A half turn about y has
    // trace -1, which would make s zero here; the m11 branch gives s = 4 and q = (0, 1, 0, 0).
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float angle_between(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = std::min(d, 1.0f);
    return 2.0f * portable::acos(d) * kRad2Deg;
}

}  // namespace vt
