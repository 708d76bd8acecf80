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

// The parts of an object the UI draws, in the order the draw list takes them.
bool draw_kind(Component& c, UiDrawItem::Kind& kind) {
    if (dynamic_cast<Image*>(&c)) kind = UiDrawItem::Kind::Image;
    else if (dynamic_cast<Text*>(&c)) kind = UiDrawItem::Kind::Text;
    else if (dynamic_cast<Button*>(&c)) kind = UiDrawItem::Kind::Button;
    else if (dynamic_cast<Slider*>(&c)) kind = UiDrawItem::Kind::Slider;
    else if (dynamic_cast<Toggle*>(&c)) kind = UiDrawItem::Kind::Toggle;
    else return false;
    return true;
}

Selectable* enabled_control(const Object& o) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled() && !s->destroyed()) return s;
    return nullptr;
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

// The objects on screen in drawing order (scene roots, then persistent ones, depth
// first); inactive objects and disabled canvases are left out with everything below
// them. Their components' kinds are worked out here, once per change of the tree.
void EventSystem::add_to_tree(const Object& o, int parent) const {
    if (!o.active_in_hierarchy() || o.destroyed()) return;
    const Canvas* canvas = o.get_component<Canvas>();
    if (canvas && !canvas->enabled()) return;
    const std::size_t at = tree_.nodes.size();
    tree_.nodes.push_back({&o, canvas, o.get_component<RectTransform>(), parent, 0, tree_.parts.size(), 0, false});
    for (auto& cp : o.components()) {
        Component& c = *cp;
        if (!c.enabled() || c.destroyed()) continue;
        if (dynamic_cast<Selectable*>(&c)) tree_.nodes[at].control = true;
        if (UiDrawItem::Kind kind; draw_kind(c, kind)) tree_.parts.push_back({&c, kind});
    }
    tree_.nodes[at].parts_end = tree_.parts.size();
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (const Object* ch = o.child(i)) add_to_tree(*ch, static_cast<int>(at));
    tree_.nodes[at].end = tree_.nodes.size();
}

// Whatever changes the tree (an object or component coming or going, switched on or off,
// moved) changes the world's activity version; the count of live components is a second
// guard for components that join without one.
const EventSystem::Tree& EventSystem::tree() const {
    const World& w = world();
    if (tree_.version != w.activity_version() || tree_.components != w.components().size() || tree_.world != &w) {
        tree_.version = w.activity_version();
        tree_.components = w.components().size();
        tree_.world = &w;
        tree_.nodes.clear();
        tree_.parts.clear();
        w.for_each_root([&](const Object& r) { add_to_tree(r, -1); });
    }
    return tree_;
}

// Gives each node on screen its rect, the scale of its canvas tree and its canvas's sort
// order, in drawing order. World-space canvases (a field, read each time) are skipped
// with everything below them.
template <class F>
void EventSystem::walk(F&& visit) const {
    const Tree& t = tree();
    const GuiRect screen{0, 0, screen_width(), screen_height()};
    placed_.resize(t.nodes.size());
    for (std::size_t i = 0; i < t.nodes.size();) {
        const Node& n = t.nodes[i];
        if (n.canvas && n.canvas->world_space) {
            i = n.end;
            continue;
        }
        Placed p = n.parent >= 0 ? placed_[static_cast<std::size_t>(n.parent)] : Placed{screen, 1.0f, 0, false};
        if (n.canvas) p.sort = n.canvas->sort_order;
        if (n.canvas && !p.in_canvas) {
            p.rect = screen;
            p.scale = n.canvas->scale_factor(screen.w, screen.h);
            p.in_canvas = true;
        } else if (n.rect) {
            p.rect = place_rect(*n.rect, layout_area(p.rect, screen.w, screen.h), p.scale);
        }
        placed_[i] = p;
        visit(n, p);
        ++i;
    }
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
    const Tree& t = tree();
    // Enabled controls and images marked as raycast targets take presses.
    auto target = [&](const Node& n) {
        if (n.control) return true;
        for (std::size_t i = n.parts_begin; i < n.parts_end; ++i)
            if (t.parts[i].kind == UiDrawItem::Kind::Image && static_cast<const Image*>(t.parts[i].component)->raycast_target)
                return true;
        return false;
    };
    walk([&](const Node& n, const Placed& p) {
        // Drawing order: among equal sort orders the later one is on top.
        if ((!best || p.sort >= best_sort) && rect_contains(p.rect, at) && target(n)) {
            best = n.object;
            best_sort = p.sort;
        }
    });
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
    const Tree& t = tree();
    walk([&](const Node& n, const Placed& p) {
        for (std::size_t i = n.parts_begin; i < n.parts_end; ++i) {
            const Part& part = t.parts[i];
            if (part.kind == UiDrawItem::Kind::Image && !static_cast<const Image*>(part.component)->shows()) continue;
            out.push_back({part.kind, p.rect, p.sort, part.component, p.scale});
        }
    });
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
