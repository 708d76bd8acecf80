#include "platform/ui/event_system.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace vt {

namespace {

// Walks the objects on screen in drawing order (scene roots, then persistent ones,
// depth first), giving each its rect and its canvas's sort order. Inactive objects,
// disabled canvases and world-space canvases are skipped with everything below them.
template <class F>
void walk(const Object& o, const GuiRect& parent_rect, float scale, int sort, bool in_canvas, const GuiRect& screen,
          F& visit) {
    if (!o.active_in_hierarchy() || o.destroyed()) return;
    GuiRect rect = parent_rect;
    const Canvas* canvas = o.get_component<Canvas>();
    if (canvas) {
        if (!canvas->enabled() || canvas->world_space) return;
        sort = canvas->sort_order;
    }
    if (canvas && !in_canvas) {
        rect = screen;
        scale = canvas->scale_factor(screen.w, screen.h);
        in_canvas = true;
    } else if (const RectTransform* rt = o.get_component<RectTransform>()) {
        rect = place_rect(*rt, layout_area(parent_rect, screen.w, screen.h), scale);
    }
    visit(o, rect, sort);
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (const Object* ch = o.child(i)) walk(*ch, rect, scale, sort, in_canvas, screen, visit);
}

template <class F>
void walk_world(const World& w, float sw, float sh, F& visit) {
    const GuiRect screen{0, 0, sw, sh};
    w.for_each_root([&](const Object& r) { walk(r, screen, 1.0f, 0, false, screen, visit); });
}

Selectable* enabled_control(const Object& o) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->destroyed()) return s;
    return nullptr;
}

bool is_raycast_target(const Object& o) {
    for (auto& c : o.components()) {
        if (!c->enabled() || c->destroyed()) continue;
        if (dynamic_cast<Selectable*>(c.get())) return true;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycast_target) return true;
    }
    return false;
}

// The control that handles a press on `hit`: the nearest enabled one at or above it.
Selectable* handler_for(const Object& hit) {
    for (const Object* o = &hit; o; o = o->parent())
        if (Selectable* s = enabled_control(*o)) return s;
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::of(World& w) {
    EventSystem& es = w.service<EventSystem>();
    es.world_ = &w;
    return es;
}

World& EventSystem::world() const {
    VT_ASSERT(world_, "an event system is made through EventSystem::of(world)");
    return *world_;
}

float EventSystem::screen_width() const { return world().gui().screen_width(); }
float EventSystem::screen_height() const { return world().gui().screen_height(); }

Object* EventSystem::hit_test(Vec2 at) const {
    const Object* best = nullptr;
    int best_sort = 0;
    auto visit = [&](const Object& o, const GuiRect& rect, int sort) {
        // Drawing order: among equal sort orders the later one is on top.
        if ((!best || sort >= best_sort) && rect_contains(rect, at) && is_raycast_target(o)) {
            best = &o;
            best_sort = sort;
        }
    };
    walk_world(world(), screen_width(), screen_height(), visit);
    return const_cast<Object*>(best);
}

Selectable* EventSystem::control_at(Vec2 at) const {
    Object* hit = hit_test(at);
    return hit ? handler_for(*hit) : nullptr;
}

bool EventSystem::pointer_over_ui() const { return hit_test(world().input().pointer_position()) != nullptr; }

void EventSystem::act(Selectable& s, std::optional<Vec2> at, const GuiRect& rect) {
    try {
        s.on_press(at, rect);
    } catch (const std::exception& e) {
        log_error("exception in ", s.type_name(), " press at ", s.object().path(), ": ", e.what());
    }
}

void EventSystem::frame_begin(double) {
    Input& in = world().input();
    const Vec2 at = in.pointer_position();
    const float sw = screen_width(), sh = screen_height();
    if (in.pointer_down()) {
        dragging_ = {};
        Selectable* s = control_at(at);
        if (!s) {
            selected_ = {};
        } else if (s->accepts_presses()) {
            selected_ = s->object().handle();
            dragging_ = s->handle();
            act(*s, at, ui_rect(s->object(), sw, sh));
        }
    } else if (in.pointer_held()) {
        auto* s = handle_cast<Selectable>(dragging_);
        if (s && s->accepts_presses()) {
            try {
                s->on_drag(at, ui_rect(s->object(), sw, sh));
            } catch (const std::exception& e) {
                log_error("exception in ", s->type_name(), " drag at ", s->object().path(), ": ", e.what());
            }
        }
    }
    if (!in.pointer_held()) dragging_ = {};
}

void EventSystem::scene_unloading() { dragging_ = {}; }

std::string EventSystem::press(Object& o) {
    const std::string path = o.path();
    if (o.destroyed() || !o.active_in_hierarchy()) return path + " is not active";
    Selectable* s = enabled_control(o);
    if (!s) {
        for (auto& c : o.components())
            if (auto* d = dynamic_cast<Selectable*>(c.get()); d && !d->destroyed())
                return path + ": its " + d->type_name() + " is disabled";
        return path + " has no control";
    }
    if (!s->interactable) return path + " refuses presses";
    selected_ = o.handle();
    act(*s, std::nullopt, ui_rect(o, screen_width(), screen_height()));
    return "";
}

std::vector<UiDrawItem> EventSystem::draw_list() const {
    std::vector<UiDrawItem> out;
    draw_list(out);
    return out;
}

void EventSystem::draw_list(std::vector<UiDrawItem>& out) const {
    out.clear();
    auto visit = [&](const Object& o, const GuiRect& rect, int sort) {
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            if (!c->enabled() || c->destroyed()) continue;
            if (auto* img = dynamic_cast<Image*>(c)) {
                if (img->shows()) out.push_back({UiDrawItem::Kind::Image, rect, sort, c});
            } else if (dynamic_cast<Text*>(c)) {
                out.push_back({UiDrawItem::Kind::Text, rect, sort, c});
            } else if (dynamic_cast<Button*>(c)) {
                out.push_back({UiDrawItem::Kind::Button, rect, sort, c});
            } else if (dynamic_cast<Slider*>(c)) {
                out.push_back({UiDrawItem::Kind::Slider, rect, sort, c});
            } else if (dynamic_cast<Toggle*>(c)) {
                out.push_back({UiDrawItem::Kind::Toggle, rect, sort, c});
            }
        }
    };
    walk_world(world(), screen_width(), screen_height(), visit);
    // Stable by canvas order, in place: std::stable_sort takes a buffer in every frame,
    // and the walk leaves the items nearly sorted already.
    auto by_order = [](const UiDrawItem& a, const UiDrawItem& b) { return a.sort_order < b.sort_order; };
    for (auto it = out.begin(); it != out.end(); ++it)
        std::rotate(std::upper_bound(out.begin(), it, *it, by_order), it, it + 1);
}

bool EventSystem::sprite_exists(const std::string& name, const std::string& who) {
    if (name.empty()) return true;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    bool ok = false;
    if (!valid_asset_name(name)) {
        log_error(who, ": \"", name, "\" is not a valid picture name");
    } else {
        ok = world().assets().exists("sprites/" + name + ".png") || world().assets().exists("sprites/" + name + ".jpg");
        if (!ok) log_error(who, ": no picture \"", name, "\" (looked for sprites/", name, ".png and .jpg)");
    }
    sprites_[name] = ok;
    return ok;
}

}  // namespace vt
