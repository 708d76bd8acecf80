/*
 * Projects the navigation mesh on the CPU and adds its triangle edges to an ImGui draw list. Each
 * edge is moved into camera space, dropped or cut at the near plane, and only then divided by
 * depth. Draw list lines have no depth test, so edges behind walls show too.
 */
#include "platform/front/nav_overlay.h"

#include <imgui.h>

#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/nav/nav_world.h"

namespace vt::front {

void draw_nav_mesh(ImDrawList* dl, int win_w, int win_h) {
    Camera* cam = Camera::main();
    if (!dl || !cam || win_w <= 0 || win_h <= 0) return;
    std::vector<Vec3> tris;
    nav::NavWorld::of(cam->world()).debug_triangles(tris);
    if (tris.empty()) return;
    const Vec3 eye = cam->transform().position();
    const Quat to_view = cam->transform().rotation().inverse();
    const float w = static_cast<float>(win_w), h = static_cast<float>(win_h);
    const float tan_half = std::tan(cam->field_of_view * kDeg2Rad * 0.5f);
    const float aspect = w / h;
    const float near_z = std::max(cam->near_clip, 0.05f);
    // Needs v.z above zero, which the cut at near_z ensures. Height is subtracted because window
    // pixels count downwards.
    auto project = [&](const Vec3& v) {
        return ImVec2{w * 0.5f + v.x / (v.z * tan_half * aspect) * w * 0.5f, h * 0.5f - v.y / (v.z * tan_half) * h * 0.5f};
    };
    const ImU32 col = IM_COL32(40, 220, 255, 150);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            Vec3 a = to_view * (tris[i + static_cast<std::size_t>(e)] - eye);
            Vec3 b = to_view * (tris[i + static_cast<std::size_t>((e + 1) % 3)] - eye);
            if (a.z < near_z && b.z < near_z) continue;
            // Cut the edge at the near plane so points behind the eye never flip over.
            if (a.z < near_z) a = a + (b - a) * ((near_z - a.z) / (b.z - a.z));
            // At most one end is cut, since edges with both ends too near were skipped; the
            // divisor is therefore never zero.
            if (b.z < near_z) b = b + (a - b) * ((near_z - b.z) / (a.z - b.z));
            dl->AddLine(project(a), project(b), col, 1.0f);
        }
    }
}

}  // namespace vt::front
