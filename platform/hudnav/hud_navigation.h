#pragma once
// The HUD navigation kit stand-in: a system that tracks navigation elements (objects
// the HUD points at, such as enemies or goals) and a canvas that draws a marker label
// for each one. The level scene holds one of each; when asked for an instance and
// having none, each kit class takes the fallback the game registered.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/handle_list.h"
#include "platform/engine/math.h"

namespace vt {

class HudNavigationSystem;
class HudNavigationCanvas;

struct HudNavHooks {
    // Asked when no live system (canvas) instance exists; may return nullptr.
    std::function<HudNavigationSystem*()> fallback_system;
    std::function<HudNavigationCanvas*()> fallback_canvas;
};
// One set for the process; tests reset it with `hudnav_hooks() = {}`.
HudNavHooks& hudnav_hooks();

// Marks an object for the HUD; registers with the system while enabled.
class HudNavigationElement : public Component {
public:
    std::string label;          // shown next to the marker; the object name when empty
    Color color = Color::white();
    float max_distance = 200;   // world units; farther elements are not drawn

    void on_enable() override;
    void on_disable() override;
};

class HudNavigationSystem : public Component {
public:
    // The object whose position distances are measured from; the main camera's when empty.
    Handle<Object> player;

    // The registered instance, else the game's fallback, else nullptr.
    static HudNavigationSystem* instance();

    void add_element(HudNavigationElement& e);
    void remove_element(HudNavigationElement& e);
    // Live elements in registration order; gone ones are dropped as a side effect.
    const std::vector<Handle<HudNavigationElement>>& elements();
    Vec3 reference_position() const;

    void on_create() override;
    void on_destroy() override;

private:
    HandleList<HudNavigationElement> elements_;
};

class HudNavigationCanvas : public Component {
public:
    int font_size = 18;
    bool show_distance = true;

    static HudNavigationCanvas* instance();

    // "label 12m" style text for one element, as drawn.
    std::string marker_text(const HudNavigationElement& e, float distance) const;

    void on_create() override;
    void on_destroy() override;
    void on_gui(ImmediateGui& gui) override;
};

}  // namespace vt
