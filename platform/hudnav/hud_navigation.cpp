/*
 * Keeps track of the objects the HUD points at and draws a text row for each one in range.
 * Elements add and remove themselves at the current system as they are enabled and disabled; the
 * canvas asks that system for its live elements each time it draws, and measures their distance
 * from the system's reference position. System and canvas are each found through a global handle
 * that is set on creation, with the game's hook as the fallback.
 */
#include "platform/hudnav/hud_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/gui.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"

namespace vt {

namespace {
// Handles rather than raw pointers: get() gives null once the instance is gone, and instance()
// then moves on to the fallback.
Handle<HudNavigationSystem> g_system;
Handle<HudNavigationCanvas> g_canvas;
}  // namespace

HudNavHooks& hudnav_hooks() {
    static HudNavHooks h;
    return h;
}

// --- elements

void HudNavigationElement::on_enable() {
    if (HudNavigationSystem* s = HudNavigationSystem::instance()) s->add_element(*this);
}

void HudNavigationElement::on_disable() {
    if (HudNavigationSystem* s = HudNavigationSystem::instance()) s->remove_element(*this);
}

// --- system

HudNavigationSystem* HudNavigationSystem::instance() {
    if (HudNavigationSystem* s = g_system.get()) return s;
    auto& hook = hudnav_hooks().fallback_system;
    return hook ? hook() : nullptr;
}

void HudNavigationSystem::on_create() {
    // The newest system wins, as the level scene that loaded last owns the HUD.
    g_system = handle<HudNavigationSystem>();
    // Elements enabled before the system existed register now.
    for (HudNavigationElement* e : world().find_components<HudNavigationElement>())
        if (e->is_active_and_enabled()) add_element(*e);
}

void HudNavigationSystem::on_destroy() {
    // Only the registered system clears the handle. If B was created after A, destroying A must
    // leave B registered.
    if (g_system.get() == this) g_system = Handle<HudNavigationSystem>();
}

void HudNavigationSystem::add_element(HudNavigationElement& e) { elements_.add(e); }

void HudNavigationSystem::remove_element(HudNavigationElement& e) { elements_.remove(e); }

const std::vector<Handle<HudNavigationElement>>& HudNavigationSystem::elements() { return elements_.live(); }

// Tries the player, then this world's main camera, then the system's own position, so a distance
// can be measured even in a scene without the first two.
Vec3 HudNavigationSystem::reference_position() const {
    if (Object* p = player.get()) return p->transform().position();
    if (Camera* c = Camera::main(world())) return c->transform().position();
    return transform().position();
}

// --- canvas

HudNavigationCanvas* HudNavigationCanvas::instance() {
    if (HudNavigationCanvas* c = g_canvas.get()) return c;
    auto& hook = hudnav_hooks().fallback_canvas;
    return hook ? hook() : nullptr;
}

void HudNavigationCanvas::on_create() { g_canvas = handle<HudNavigationCanvas>(); }

void HudNavigationCanvas::on_destroy() {
    if (g_canvas.get() == this) g_canvas = Handle<HudNavigationCanvas>();
}

std::string HudNavigationCanvas::marker_text(const HudNavigationElement& e, float distance) const {
    std::string text = e.label.empty() ? e.object().name() : e.label;
    // Rounds to the nearest whole unit: 12.4 reads "12m" and 12.5 reads "13m".
    if (show_distance) text += " " + std::to_string(static_cast<int>(std::lround(distance))) + "m";
    return text;
}

void HudNavigationCanvas::on_gui(ImmediateGui& gui) {
    HudNavigationSystem* sys = HudNavigationSystem::instance();
    if (!sys) return;
    Vec3 from = sys->reference_position();
    // Markers stack down the right edge; a real projection belongs to the renderer.
    float y = 40;
    // Row height follows the font: size 18 gives 24, so rows start at 40, 64, 88 and so on.
    const float h = static_cast<float>(font_size) + 6;
    for (const auto& eh : sys->elements()) {
        HudNavigationElement* e = eh.get();
        if (!e || !e->is_active_and_enabled() || e->object().destroyed()) continue;
        float d = distance(from, e->transform().position());
        // A skipped element leaves no gap, because y advances only after a label is drawn.
        if (d > e->max_distance) continue;
        gui.label({gui.screen_width() - 260, y, 240, h}, marker_text(*e, d), e->color, font_size);
        y += h;
    }
}

VT_COMPONENT(HudNavigationElement) {
    VT_FIELD(label);
    VT_FIELD(color);
    VT_FIELD(max_distance);
}

VT_COMPONENT(HudNavigationSystem) { VT_FIELD(player); }

VT_COMPONENT(HudNavigationCanvas) {
    VT_FIELD(font_size);
    VT_FIELD(show_distance);
}

}  // namespace vt
