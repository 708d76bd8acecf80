/*
 * Turns anchored rectangles in canvas units into screen pixels. ui_rect climbs to the outermost
 * canvas, or to the root object when there is none, and starts there from the full screen. On the
 * way back down each RectTransform is placed in its parent's rect, once layout_area has trimmed
 * that to the safe area. The outermost canvas's scale applies to the whole tree.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

namespace vt {

VT_COMPONENT(RectTransform) {
    VT_FIELD(anchored_x);
    VT_FIELD(anchored_y);
    VT_FIELD(width);
    VT_FIELD(height);
    VT_FIELD(anchor_x);
    VT_FIELD(anchor_y);
    VT_FIELD(pivot_x);
    VT_FIELD(pivot_y);
}

namespace {
// The outermost canvas at or above `o`: it decides the scale of the whole tree.
const Canvas* root_canvas(const Object& o) {
    const Canvas* found = nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (const Canvas* c = p->get_component<Canvas>()) found = c;
    return found;
}
}  // namespace

GuiRect layout_area(const GuiRect& parent, float screen_width, float screen_height) {
    const GuiRect safe = ui_display().safe_rect(screen_width, screen_height);
    const float x0 = std::max(parent.x, safe.x), y0 = std::max(parent.y, safe.y);
    const float x1 = std::min(parent.x + parent.w, safe.x + safe.w), y1 = std::min(parent.y + parent.h, safe.y + safe.h);
    // Edges that merely touch count as no overlap, so the subtraction can't give a zero or
    // negative size.
    return x1 > x0 && y1 > y0 ? GuiRect{x0, y0, x1 - x0, y1 - y0} : parent;
}

GuiRect place_rect(const RectTransform& rt, const GuiRect& parent, float scale) {
    float w = rt.width * scale;
    float h = rt.height * scale;
    // Anchors and pivots count from the bottom; screen rects from the top.
    float px = parent.x + rt.anchor_x * parent.w + rt.anchored_x * scale;
    // In a 1080 high parent at y 0 and scale 1, anchor_y 1, pivot_y 1 and anchored_y -20 give py
    // 20 and a top edge at 20.
    float py = parent.y + (1 - rt.anchor_y) * parent.h - rt.anchored_y * scale;
    return {px - rt.pivot_x * w, py - (1 - rt.pivot_y) * h, w, h};
}

float ui_scale(const Object& o, float screen_width, float screen_height) {
    const Canvas* c = root_canvas(o);
    return c ? c->scale_factor(screen_width, screen_height) : 1.0f;
}

GuiRect ui_rect(const Object& o, float screen_width, float screen_height) {
    const GuiRect screen{0, 0, screen_width, screen_height};
    // A nested canvas isn't the whole screen: it goes on below and is placed like any other
    // object.
    if (o.get_component<Canvas>() && root_canvas(o) == o.get_component<Canvas>()) return screen;
    GuiRect parent = o.parent() ? ui_rect(*o.parent(), screen_width, screen_height) : screen;
    const RectTransform* rt = o.get_component<RectTransform>();
    if (!rt) return parent;
    return place_rect(*rt, layout_area(parent, screen_width, screen_height), ui_scale(o, screen_width, screen_height));
}

// The right and bottom edges are outside, so a point on the border between two adjoining rects
// lands in one of them only.
bool rect_contains(const GuiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

GuiRect RectTransform::screen_rect(float screen_width, float screen_height) const {
    return ui_rect(object(), screen_width, screen_height);
}

GuiRect RectTransform::screen_rect() const {
    ImmediateGui& g = world().gui();
    return screen_rect(g.screen_width(), g.screen_height());
}

}  // namespace vt
