/*
 * Builds triangle lists for simple solids and a flat plane by plain arithmetic, keeping no state
 * between calls. shape_vertices is the way in: it limits the detail level and picks a builder,
 * which appends corners through push, six floats each. There are no indices, so a corner shared by
 * several triangles is written out again for each of them.
 */
#include "platform/front/meshes.h"

#include <cmath>

#include "platform/engine/math.h"

namespace vt::front {

namespace {

void push(std::vector<float>& v, const Vec3& p, const Vec3& n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

std::vector<float> box() {
    std::vector<float> v;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& f : normals) {
        // The helper axis must not be parallel to the normal, or the cross product would vanish: x
        // serves the two y faces, y the other four. For the +x face, a is y, b is z and p0 is
        // (0.5, -0.5, -0.5).
        Vec3 a = std::fabs(f.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = cross(f, a);
        Vec3 c = f * 0.5f;
        Vec3 p0 = c - a * 0.5f - b * 0.5f, p1 = c + a * 0.5f - b * 0.5f, p2 = c + a * 0.5f + b * 0.5f,
             p3 = c - a * 0.5f + b * 0.5f;
        for (const Vec3& p : {p0, p1, p2, p0, p2, p3}) push(v, p, f);
    }
    return v;
}

// A capsule of radius 0.5 and the given cylinder half-length; 0 makes a sphere.
std::vector<float> round(float half, int rings, int segs) {
    std::vector<float> v;
    auto point = [&](int ring, int seg, Vec3& n) {
        float t = static_cast<float>(ring) / static_cast<float>(rings);
        float phi = t * kPi;
        float th = static_cast<float>(seg) / static_cast<float>(segs) * 2 * kPi;
        n = {std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
        Vec3 p = n * 0.5f;
        // Moves the two halves of the sphere apart. A ring's points share one n.y, so a ring moves
        // as a whole, and the band between the last ring moved up and the first moved down
        // stretches into the straight side.
        p.y += n.y >= 0 ? half : -half;
        return p;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            Vec3 n00, n10, n11, n01;
            Vec3 p00 = point(r, s, n00), p10 = point(r + 1, s, n10), p11 = point(r + 1, s + 1, n11),
                 p01 = point(r, s + 1, n01);
            push(v, p00, n00); push(v, p10, n10); push(v, p11, n11);
            push(v, p00, n00); push(v, p11, n11); push(v, p01, n01);
        }
    return v;
}

std::vector<float> cylinder(int segs) {
    std::vector<float> v;
    for (int s = 0; s < segs; ++s) {
        float a0 = static_cast<float>(s) / static_cast<float>(segs) * 2 * kPi;
        float a1 = static_cast<float>(s + 1) / static_cast<float>(segs) * 2 * kPi;
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        Vec3 b0 = n0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = n1 * 0.5f + Vec3{0, -0.5f, 0};
        Vec3 t0 = n0 * 0.5f + Vec3{0, 0.5f, 0}, t1 = n1 * 0.5f + Vec3{0, 0.5f, 0};
        push(v, b0, n0); push(v, t0, n0); push(v, t1, n1);
        push(v, b0, n0); push(v, t1, n1); push(v, b1, n1);
        // The caps repeat the rim positions with axial normals, which keeps the edge hard under
        // lighting.
        push(v, {0, 0.5f, 0}, {0, 1, 0}); push(v, t1, {0, 1, 0}); push(v, t0, {0, 1, 0});
        push(v, {0, -0.5f, 0}, {0, -1, 0}); push(v, b0, {0, -1, 0}); push(v, b1, {0, -1, 0});
    }
    return v;
}

}  // namespace

std::vector<float> shape_vertices(Shape shape, int detail) {
    // Detail 2 gives a sphere 12 rings of 20 segments: 12 x 20 x 6 = 1440 vertices.
    const int d = detail < 1 ? 1 : detail > 3 ? 3 : detail;
    switch (shape) {
        case Shape::Box: return box();
        case Shape::Sphere: return round(0, 4 + 4 * d, 8 + 6 * d);
        case Shape::Capsule: return round(0.5f, 4 + 4 * d, 8 + 6 * d);
        case Shape::Cylinder: return cylinder(8 + 6 * d);
        case Shape::Plane: {
            std::vector<float> v;
            for (const Vec3& p : {Vec3{-5, 0, -5}, Vec3{5, 0, 5}, Vec3{5, 0, -5}, Vec3{-5, 0, -5}, Vec3{-5, 0, 5}, Vec3{5, 0, 5}})
                push(v, p, {0, 1, 0});
            return v;
        }
        case Shape::Count: break;
    }
    return {};
}

}  // namespace vt::front
