#pragma once
// The UI's event system, one per world (made on first use, owned by the world):
// turns pointer presses into presses on controls, keeps the selected control, and
// lists what the front end draws.
//
// A pointer press (the frame the pointer goes down) is hit-tested against the raycast
// targets on screen canvases: enabled controls and images with raycast_target, on
// objects active in the hierarchy. The topmost target wins: higher canvas sort order
// first, then the one drawn later (later siblings and children are drawn over earlier
// ones and their parents). The press goes to the nearest enabled control at or above
// that target. A control that refuses presses does nothing and leaves the selection as
// it was; a press on no control (empty space or a plain image) clears the selection.
// An accepted press selects the control, then acts at once: a button clicks, a toggle
// flips, a slider takes the pointer's x and follows it while the pointer is held.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/gui.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

namespace vt {

class Canvas;
class RectTransform;
class Selectable;

// One thing to draw, in drawing order (later items over earlier ones).
struct UiDrawItem {
    enum class Kind { Image, Text, Button, Slider, Toggle };
    Kind kind;
    GuiRect rect;          // pixels from the top-left of the screen
    int sort_order = 0;    // of the item's canvas
    Component* component;  // the Image, Text, Button, Slider or Toggle; valid until the end of the frame
    float scale = 1;       // its canvas tree's scale factor: UI units to pixels
};

class EventSystem : public WorldSystem {
public:
    // The event system of `w`, made on first use.
    static EventSystem& of(World& w);

    void frame_begin(double real_dt) override;
    void scene_unloading() override;

    // The currently selected control's object; empty when none (or it was destroyed).
    Handle<Object> selected() const { return selected_; }
    // nullptr clears the selection.
    void set_selected(Object* o) { selected_ = o ? o->handle() : Handle<Object>(); }

    // A press on `o` as a pointer would make it, without hit-testing: `o` becomes the
    // selected control and its control acts. Returns "" when done, else why not
    // ("Canvas/Play is not active", "... refuses presses", "... has no control").
    std::string press(Object& o);

    // The topmost raycast target under `at` (pixels), or nullptr.
    Object* hit_test(Vec2 at) const;
    // The control a press at `at` would reach (it may refuse presses), or nullptr.
    Selectable* control_at(Vec2 at) const;
    // Whether the pointer is over a raycast target now, so that game input can ignore it.
    bool pointer_over_ui() const;

    // Everything visible on screen canvases, in drawing order. Images that show
    // nothing (a missing picture) are left out.
    std::vector<UiDrawItem> draw_list() const;
    // The same into `out` (cleared first), so that a per-frame caller reuses its storage.
    void draw_list(std::vector<UiDrawItem>& out) const;

    // Screen size the UI lays out on: the world's immediate-mode pass size.
    float screen_width() const;
    float screen_height() const;

    // Whether the picture exists (content/sprites/NAME.png, or .jpg for a scene shot; ""
    // always does). The first miss of a name logs one error naming `who` and the files
    // looked for.
    bool sprite_exists(const std::string& name, const std::string& who);

private:
    // The UI tree, kept while the world's make-up stands (see tree()).
    struct Node {
        const Object* object;
        const Canvas* canvas;       // its own, if it has one
        const RectTransform* rect;  // its own, if it has one
        int parent;                 // index into nodes, -1 for a root
        std::size_t end;            // one past its last descendant
        std::size_t parts_begin, parts_end;  // what it draws, in parts
        bool control;               // it has an enabled control
    };
    struct Part {
        Component* component;
        UiDrawItem::Kind kind;
    };
    struct Tree {
        const World* world = nullptr;
        std::uint64_t version = 0;
        std::size_t components = 0;
        std::vector<Node> nodes;
        std::vector<Part> parts;
    };
    struct Placed {
        GuiRect rect;
        float scale;
        int sort;
        bool in_canvas;
    };
    const Tree& tree() const;
    void add_to_tree(const Object& o, int parent) const;
    template <class F>
    void walk(F&& visit) const;

    World& world() const;
    void act(Selectable& s, std::optional<Vec2> at, const GuiRect& rect);

    World* world_ = nullptr;
    Handle<Object> selected_;
    Handle<Component> dragging_;
    std::unordered_map<std::string, bool> sprites_;
    mutable Tree tree_;
    mutable std::vector<Placed> placed_;  // this walk's, by node
};

}  // namespace vt
