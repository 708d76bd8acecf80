#pragma once
// Small vector maths for the engine: positions in world units, angles in degrees
// at the interface and radians inside.
#include <cmath>

namespace vt {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3& o) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float length_sq() const { return x * x + y * y + z * z; }
    // Zero stays zero: a direction from two equal points has no meaning to invent.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-8f ? *this / l : Vec3{};
    }
};
inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
inline Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vec2& o) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color& o) const = default;
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

// Unit quaternion. Euler angles follow the engine convention: a rotation by
// (x, y, z) degrees applies z about the forward axis, then x, then y.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat& o) const = default;

    static Quat identity() { return {}; }
    static Quat angle_axis(float degrees, const Vec3& axis);
    static Quat euler(float x_deg, float y_deg, float z_deg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat look_rotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Euler degrees in [0, 360).
    Vec3 euler_angles() const;
};

float angle_between(const Quat& a, const Quat& b);  // degrees

}  // namespace vt
