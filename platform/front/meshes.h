#pragma once
// Vertex data of the shapes everything is drawn from, built once at start. GL-free:
// interleaved position (3 floats) and normal (3 floats), triangles, unit-sized shapes
// centred on the origin, as the scene's primitives are sized by their object's scale.
#include <vector>

namespace vt::front {

enum class Shape : int { Box, Sphere, Capsule, Cylinder, Plane, Count };
constexpr int kShapeCount = static_cast<int>(Shape::Count);

// Box of edge 1; sphere of diameter 1; capsule of diameter 1 and height 2 (as the
// capsule collider's default); cylinder of diameter 1 and height 1 along y; plane of
// 10 x 10 facing +y. `detail` (1 low .. 3 high) sets how round the round ones are.
std::vector<float> shape_vertices(Shape shape, int detail);

}  // namespace vt::front
