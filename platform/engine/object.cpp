/*
 * Keeps the scene tree in order: who owns an object, whether it is active given its ancestors, and
 * when its components hear of it. A changed flag or parent goes through refresh_active, which
 * settles the flags of the subtree before it runs hooks. Hooks may change flags and components
 * again, so the code rereads state after them. While constructing_ is set, set_active, set_parent
 * and attach run no hooks.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {
    id_.index = detail::SlotTable::get().acquire(this, id_.gen);
}

Object::~Object() {
    // Children and components go first, while this object's slot still answers.
    detail::destroy_in_order(children_);
    // destroy_in_order empties the member vector before the first destructor runs, so a destructor
    // that looks back at this object finds no children and, from here on, no components.
    detail::destroy_in_order(components_);
    detail::SlotTable::get().release(id_.index);
}

bool Object::persistent() const {
    const Object* r = this;
    while (r->parent_) r = r->parent_;
    for (auto& p : world_.persistent_)
        if (p.get() == r) return true;
    return false;
}

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    if (constructing_) return;
    bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
    refresh_active(parent_active);
}

// Two passes: the whole subtree takes its new state first, then the hooks run in
// hierarchy order, so a component's on_create or on_enable already sees its children
// active (a copy of a template is complete when its root is told).
void Object::refresh_active(bool parent_active) {
    std::vector<Object*> changed;
    collect_activity(parent_active, changed);
    if (changed.empty()) return;
    // One value fits the whole list: under an object that turned on, a child either turns on or
    // stays off, and under one that turned off, active children turn off.
    const bool now = changed.front()->active_in_hierarchy_;
    for (Object* o : changed) {
        // A hook may have flipped this object back already; that flip ran its hooks.
        if (o->active_in_hierarchy_ != now) continue;
        o->run_activity_hooks(now);
    }
}

void Object::collect_activity(bool parent_active, std::vector<Object*>& changed) {
    bool now = parent_active && active_self_ && !destroy_pending_;
    // The subtree depends on this object only through this value, so the walk can stop here.
    // Switching on a child of an inactive parent gives false again and runs no hooks.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    for (auto& c : components_) c->refresh_active();
    changed.push_back(this);
    for (auto& ch : children_) ch->collect_activity(now, changed);
}

void Object::run_activity_hooks(bool now) {
    // Index loops: a hook may add components while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroy_pending_) continue;
        if (now) {
            if (!c->created_) {
                // Set before the call, so a hook that switches the object off and on again does
                // not run on_create twice.
                c->created_ = true;
                world_.safe_call(*c, "on_create", [c] { c->on_create(); });
            }
            if (!active_in_hierarchy_) return;  // a hook deactivated us again
            // Read after on_create, which may have disabled the component or, by toggling the
            // object, had on_enable run already.
            if (c->enabled_ && !c->enable_called_) {
                c->enable_called_ = true;
                world_.component_enabled(*c);
                world_.safe_call(*c, "on_enable", [c] { c->on_enable(); });
            }
        } else {
            world_.scheduler().cancel_routines(*c);
            if (c->enable_called_) {
                c->enable_called_ = false;
                world_.safe_call(*c, "on_disable", [c] { c->on_disable(); });
            }
        }
    }
}

void Object::set_parent(Object* p, bool keep_world) {
    if (p == parent_) return;
    // Scene files build trees and cannot ask for this; only code can, by mistake.
    for (Object* a = p; a; a = a->parent_)
        if (a == this) {
            VT_ASSERT(false, "cannot parent ", path(), " under its own descendant ", p->path());
            return;
        }
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& v) {
        auto it = std::find_if(v.begin(), v.end(), [&](auto& u) { return u.get() == this; });
        if (it == v.end()) return false;
        // Ownership moves out first; erasing the entry while it still held the object would
        // destroy it.
        self = std::move(*it);
        v.erase(it);
        return true;
    };
    // Asked before the object leaves its list: afterwards the search would miss it. An object
    // detached from a persistent tree becomes a persistent root.
    bool was_persistent = persistent();
    if (parent_) take(parent_->children_);
    else if (!take(world_.roots_)) take(world_.persistent_);
    if (!self) return;
    parent_ = p;
    transform_.parent_changed();
    if (p) p->children_.push_back(std::move(self));
    else if (was_persistent) world_.persistent_.push_back(std::move(self));
    else world_.roots_.push_back(std::move(self));
    if (keep_world) {
        transform_.set_position(wp);
        transform_.set_rotation(wr);
    }
    world_.activity_changed();  // the scene order changed
    if (!constructing_) refresh_active(p ? p->active_in_hierarchy_ : true);
}

void Object::set_tag(std::string t) {
    tag_ = std::move(t);
    world_.activity_changed();
}

Object* Object::find_child(const std::string& n) const {
    for (auto& c : children_)
        if (c->name_ == n && !c->destroy_pending_) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" and "a/b/" mean "a/b", and "" gives this object. Among
// siblings of one name the first is followed, with no return to the others if the rest of the path
// fails.
Object* Object::find_path(const std::string& rel) const {
    const Object* o = this;
    std::size_t start = 0;
    while (o && start <= rel.size()) {
        std::size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) o = o->find_child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(o);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void Object::attach(std::unique_ptr<Component> c, const std::type_info& type, std::uint8_t hooks) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->hooks_ = hooks;
    if (!raw->type_) raw->type_ = TypeRegistry::get().find(std::type_index(type));
    raw->id_.index = detail::SlotTable::get().acquire(static_cast<Component*>(raw), raw->id_.gen);
    components_.push_back(std::move(c));
    raw->refresh_active();
    world_.component_attached(*raw);
    // An inactive object leaves created_ false, and run_activity_hooks calls on_create at its
    // first activation.
    if (constructing_ || !active_in_hierarchy_) return;
    raw->created_ = true;
    world_.safe_call(*raw, "on_create", [raw] { raw->on_create(); });
    // on_create may have disabled or destroyed the component, switched the object off, or toggled
    // it so that run_activity_hooks already called on_enable.
    if (raw->enabled_ && active_in_hierarchy_ && !raw->destroy_pending_ && !raw->enable_called_) {
        raw->enable_called_ = true;
        world_.component_enabled(*raw);
        world_.safe_call(*raw, "on_enable", [raw] { raw->on_enable(); });
    }
}

Component* Object::add_component(const std::string& type_name) {
    const TypeInfo* t = TypeRegistry::get().find(type_name);
    if (!t || !t->create) {
        log_error("object ", path(), ": unknown component type ", type_name, unregistered_hint(t));
        return nullptr;
    }
    auto c = t->create();
    c->type_ = t;
    Component* raw = c.get();
    attach(std::move(c), typeid(*raw), t->hooks);
    return raw;
}

// A base type's name matches too; a component whose class is not registered has no type_ and is
// passed over.
Component* Object::get_component(const std::string& type_name) const {
    for (auto& c : components_)
        if (!c->destroy_pending_ && c->type_ && c->type_->is_a(type_name)) return c.get();
    return nullptr;
}

}  // namespace vt
