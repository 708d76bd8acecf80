#include "platform/front/touch_controls.h"

#include <algorithm>

#include "platform/front/desktop_front.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace vt::front {

namespace {
// Look speed: the engine's look axis units per millimetre dragged (a desktop mouse gives
// one unit per ten pixels).
constexpr float kLookPerMm = 1.2f;
}  // namespace

std::vector<TouchControls::Control> TouchControls::layout(float w, float h) {
    const UiDisplay& d = ui_display();
    const GuiRect safe = d.safe_rect(w, h);
    const float r = d.pixels(kStickRadiusMm), fire = d.pixels(kFireMm);
    // The stick rests above the health box; fire sits in the right thumb's corner, well
    // below the auto-fire button (16 mm, 30 mm up from the safe area's bottom).
    const Vec2 stick{safe.x + d.pixels(22), safe.y + safe.h - d.pixels(31)};
    const Vec2 fire_c{safe.x + safe.w - d.pixels(16), safe.y + safe.h - d.pixels(14)};
    return {{"Touch/Stick", {stick.x - r, stick.y - r, 2 * r, 2 * r}},
            {"Touch/Fire", {fire_c.x - fire / 2, fire_c.y - fire / 2, fire, fire}}};
}

const TouchControls::Finger* TouchControls::find(Role r) const {
    for (const Finger& f : fingers_)
        if (f.role == r) return &f;
    return nullptr;
}

Vec2 TouchControls::stick_origin() const {
    const Finger* f = find(Role::Stick);
    return f ? f->origin : Vec2{};
}

Vec2 TouchControls::stick_finger() const {
    const Finger* f = find(Role::Stick);
    return f ? f->last : Vec2{};
}

void TouchControls::apply_stick(World& w, const Finger& f) {
    const float r = ui_display().pixels(kStickRadiusMm);
    Vec2 d{(f.last.x - f.origin.x) / r, -(f.last.y - f.origin.y) / r};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 1) d = {d.x / len, d.y / len};
    w.input().set_axis("Horizontal", d.x);
    w.input().set_axis("Vertical", d.y);
}

void TouchControls::down(World& w, int id, Vec2 at) {
    up(w, id);  // a finger reported down twice starts afresh
    shown_ = true;
    Input& in = w.input();
    const float sw = w.gui().screen_width(), sh = w.gui().screen_height();
    Role role = Role::Pointer;
    if (level_running(w) && !EventSystem::of(w).control_at(at)) {
        const GuiRect fire = layout(sw, sh)[1].rect;
        // Fire takes a finger a little outside its circle too: a thumb is not a pixel.
        const float slack = ui_display().pixels(2);
        if (at.x >= fire.x - slack && at.x < fire.x + fire.w + slack && at.y >= fire.y - slack && at.y < fire.y + fire.h + slack)
            role = Role::Fire;
        else role = at.x < sw * 0.5f ? Role::Stick : Role::Look;
        if (find(role)) return;  // one finger per role; others rest
    } else if (in.pointer_held()) {
        return;
    }
    fingers_.push_back({id, role, at, at});
    switch (role) {
        case Role::Pointer: in.press_pointer(at); break;
        case Role::Fire: in.set_axis("Fire1", 1); break;
        case Role::Stick: apply_stick(w, fingers_.back()); break;
        case Role::Look: break;
    }
}

void TouchControls::move(World& w, int id, Vec2 at) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (it == fingers_.end()) return;
    Input& in = w.input();
    const Vec2 from = it->last;
    it->last = at;
    switch (it->role) {
        case Role::Pointer: in.move_pointer(at); break;
        case Role::Stick: apply_stick(w, *it); break;
        case Role::Look: {
            const UiDisplay& d = ui_display();
            // Motion adds up within a frame; the input clears it at the frame's end.
            in.set_axis("Mouse X", in.axis("Mouse X") + d.mm(at.x - from.x) * kLookPerMm);
            in.set_axis("Mouse Y", in.axis("Mouse Y") - d.mm(at.y - from.y) * kLookPerMm);
            break;
        }
        case Role::Fire: break;
    }
}

void TouchControls::up(World& w, int id) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (it == fingers_.end()) return;
    Input& in = w.input();
    switch (it->role) {
        case Role::Pointer: in.release_pointer(it->last); break;
        case Role::Fire: in.set_axis("Fire1", 0); break;
        case Role::Stick:
            in.set_axis("Horizontal", 0);
            in.set_axis("Vertical", 0);
            break;
        case Role::Look: break;
    }
    fingers_.erase(it);
}

}  // namespace vt::front
