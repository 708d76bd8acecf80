#pragma once
// Where a UI control sits: a rectangle anchored to a point of its parent's rectangle.
//
// Units are canvas units: pixels of the canvas's reference resolution (1920 x 1080 by
// default), which the canvas scales to the screen (see Canvas::scale_factor). Offsets
// run y up, as in the editor: a positive anchored_y moves the rect up the screen.
// Screen rects come out in pixels from the screen's top-left, the form GuiRect uses.
// An object without a RectTransform covers its parent's rect (the full screen at the
// top), so a plain object under a canvas is a full-screen panel. The transform's scale
// plays no part in UI rects.
#include "platform/engine/component.h"
#include "platform/engine/gui.h"
#include "platform/engine/math.h"

namespace vt {

class RectTransform : public Component {
public:
    // The pivot's offset from the anchor point, canvas units, y up.
    float anchored_x = 0;
    float anchored_y = 0;
    // Size in canvas units.
    float width = 100;
    float height = 100;
    // Anchor point in the parent rect: 0..1 from its left and from its bottom edge.
    float anchor_x = 0.5f;
    float anchor_y = 0.5f;
    // The point of this rect that sits at the anchored position: 0..1 from its left / bottom.
    float pivot_x = 0.5f;
    float pivot_y = 0.5f;

    Vec2 anchored_position() const { return {anchored_x, anchored_y}; }
    void set_anchored_position(Vec2 p) {
        anchored_x = p.x;
        anchored_y = p.y;
    }
    Vec2 size() const { return {width, height}; }
    void set_size(Vec2 s) {
        width = s.x;
        height = s.y;
    }
    // Sets a point anchor and pivot at once, e.g. (0, 1) for the top-left corner.
    void set_anchor(float x, float y) {
        anchor_x = pivot_x = x;
        anchor_y = pivot_y = y;
    }

    // This rect on a screen of the given size, pixels from the top-left.
    GuiRect screen_rect(float screen_width, float screen_height) const;
    // The same on the world's current UI screen (the immediate-mode pass's size).
    GuiRect screen_rect() const;
};

// The rect `o` covers on a screen of the given size, pixels from the top-left: its
// RectTransform placed in its parent's rect, or the parent's rect when it has none.
GuiRect ui_rect(const Object& o, float screen_width, float screen_height);
// Pixels per canvas unit for `o`: the scale of the nearest canvas above it (1 without one).
float ui_scale(const Object& o, float screen_width, float screen_height);
// Where children of `parent` are placed: the part of it the screen's safe area leaves
// (ui_display()), so that a full-screen panel still covers the cut-outs while what is
// anchored in it keeps out of them; `parent` itself when it lies outside the safe area.
GuiRect layout_area(const GuiRect& parent, float screen_width, float screen_height);
// Places a RectTransform's rect inside a parent rect (both in pixels) at `scale` pixels per unit.
GuiRect place_rect(const RectTransform& rt, const GuiRect& parent, float scale);
bool rect_contains(const GuiRect& r, Vec2 p);

}  // namespace vt
