// The 2-D half of the combat feedback, over the UI: the hit marker around the
// crosshair (white on a hit, red on a kill, gold and larger on a head shot), the red
// edge when hurt with arrows toward whoever fired, and the frame's draw counts.
#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/front/quality.h"
#include "platform/front/renderer.h"

namespace vt::front {

// Lengths are mostly fractions of the window height, so the shapes keep their proportions at any
// resolution. The marker, red edge and arrows need playing; the counts depend on stats alone.
void Renderer::draw_overlay(ImDrawList* dl, int ww, int wh, bool playing, bool stats) const {
    const float w = static_cast<float>(ww), h = static_cast<float>(wh);
    if (playing) {
        const ImVec2 c{w * 0.5f, h * 0.5f};
        float age = 0;
        HitMarker m = effects_.marker(now_, age);
        if (m != HitMarker::None) {
            const float fade = 1 - age;
            // The marker grows by up to 30 percent as it fades: at a height of 1000 a plain hit's
            // arms go from 22 towards 28.6 along each axis.
            const float size = h * (m == HitMarker::Head ? 0.03f : 0.022f) * (1 + 0.3f * (1 - fade));
            const float gap = h * 0.008f;
            ImU32 col = m == HitMarker::Kill   ? IM_COL32(235, 40, 30, static_cast<int>(255 * fade))
                        : m == HitMarker::Head ? IM_COL32(255, 200, 40, static_cast<int>(255 * fade))
                                               : IM_COL32(255, 255, 255, static_cast<int>(230 * fade));
            const float thick = m == HitMarker::Hit ? 2.0f : 3.0f;
            for (int i = 0; i < 4; ++i) {
                // The two low bits of i choose the signs, which gives the four diagonals: i = 1 is
                // right and up, i = 2 is left and down.
                float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                dl->AddLine({c.x + sx * gap, c.y + sy * gap}, {c.x + sx * (gap + size), c.y + sy * (gap + size)}, col, thick);
            }
            if (m == HitMarker::Head) dl->AddCircle(c, gap + size * 1.15f, col, 24, 2.0f);
        }
        const float v = effects_.vignette(now_);
        if (v > 0.01f) {
            const ImU32 red = IM_COL32(200, 0, 0, static_cast<int>(120 * v)), clear = IM_COL32(200, 0, 0, 0);
            const float e = h * 0.22f;
            // Corner colours run top left, top right, bottom right, bottom left, so each band is
            // red at the screen edge and fades inward. The clear end keeps the same red at zero
            // alpha, so only the opacity changes across the band.
            dl->AddRectFilledMultiColor({0, 0}, {w, e}, red, red, clear, clear);
            dl->AddRectFilledMultiColor({0, h - e}, {w, h}, clear, clear, red, red);
            dl->AddRectFilledMultiColor({0, 0}, {e, h}, red, clear, clear, red);
            dl->AddRectFilledMultiColor({w - e, 0}, {w, h}, clear, red, red, clear);
        }
        if (Camera* cam = Camera::main()) {
            const Vec3 eye = cam->transform().position();
            const Vec3 fwd = cam->transform().forward();
            // Yaw is zero along +z and grows towards +x, the same convention as the source's angle
            // below, so the two can be subtracted.
            const float yaw = std::atan2(fwd.x, fwd.z);
            for (const Effects::Hurt& hurt : effects_.hurts()) {
                const Vec3 d = hurt.from - eye;
                // Angle of the source from straight ahead, clockwise as seen from above.
                const float a = std::atan2(d.x, d.z) - yaw;
                // Relies on Effects::step having dropped hurts older than kHurtLife by now_; for
                // an older one the fade, and the alpha made from it, would go below zero.
                const float fade = 1 - static_cast<float>((now_ - hurt.born) / Effects::kHurtLife);
                const float rad = h * 0.17f;
                // Screen y grows downward, hence the minus: a = 0 gives (0, -1), up for a source
                // ahead, and a quarter turn gives (1, 0), to the right. The angle needs no
                // wrapping, as sine and cosine repeat.
                const ImVec2 dir{std::sin(a), -std::cos(a)};
                const ImVec2 side{-dir.y, dir.x};
                const ImVec2 tip{c.x + dir.x * (rad + h * 0.05f), c.y + dir.y * (rad + h * 0.05f)};
                const ImVec2 base{c.x + dir.x * rad, c.y + dir.y * rad};
                const float bw = h * 0.035f;
                dl->AddTriangleFilled(tip, {base.x + side.x * bw, base.y + side.y * bw}, {base.x - side.x * bw, base.y - side.y * bw},
                                      IM_COL32(230, 30, 20, static_cast<int>(220 * fade)));
            }
        }
    }
    if (stats) {
        char line[128];
        std::snprintf(line, sizeof line, "%d draws  %ld tris  %d shapes  q%d", stats_.draw_calls, stats_.triangles,
                      stats_.instances, quality_);
        const float y = h * 0.02f + 2;
        dl->AddRectFilled({0, y}, {h * 0.36f, y + h * 0.025f}, IM_COL32(0, 0, 0, 110));
        // A null font means the draw list's current one, here sized to 2 percent of the height to
        // fit the 2.5 percent box.
        dl->AddText(nullptr, h * 0.02f, {4, y + 1}, IM_COL32(230, 240, 255, 240), line);
    }
}

}  // namespace vt::front
