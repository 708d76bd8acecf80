#pragma once
// The touch controls of a level, every finger on its own: a floating move stick on the
// left half (it appears where the finger lands), look by dragging on the right half, a
// fire button, and the level's own UI buttons (pause, auto-fire) pressed through the UI
// pointer. Outside a level every finger is the UI pointer (the first one down wins).
// SDL's finger events in the window and the console's `touch` headless both end here.
// GL-free; sizes are millimetres on the screen, from its density (ui_display()).
#include <string>
#include <vector>

#include "platform/engine/gui.h"
#include "platform/engine/world.h"

namespace vt::front {

class TouchControls : public WorldSystem {
public:
    static TouchControls& of(World& w) { return w.service<TouchControls>(); }

    struct Control {
        std::string path;  // "Touch/Stick", "Touch/Fire"
        GuiRect rect;      // pixels; the stick's is its resting place
    };
    // Where the controls sit on a screen of w x h pixels (density and safe area from
    // ui_display()).
    static std::vector<Control> layout(float w, float h);
    static constexpr float kStickRadiusMm = 11, kKnobRadiusMm = 5, kFireMm = 18;

    // Pixels from the top-left of the screen the UI lays out on.
    void down(World& w, int id, Vec2 at);
    void move(World& w, int id, Vec2 at);
    void up(World& w, int id);
    void scene_unloading() override { fingers_.clear(); }

    // Whether the stick and fire button are on screen: from the first finger down (or
    // from the start with --touch) to the end of the run, as a phone shows them.
    void show() { shown_ = true; }
    bool shown() const { return shown_; }

    bool stick_held() const { return find(Role::Stick) != nullptr; }
    bool fire_held() const { return find(Role::Fire) != nullptr; }
    // The stick's centre and the finger on it, while held.
    Vec2 stick_origin() const;
    Vec2 stick_finger() const;

private:
    enum class Role { Stick, Look, Fire, Pointer };
    struct Finger {
        int id;
        Role role;
        Vec2 origin, last;
    };
    const Finger* find(Role r) const;
    void apply_stick(World& w, const Finger& f);
    std::vector<Finger> fingers_;
    bool shown_ = false;
};

}  // namespace vt::front
