#pragma once
// Scene objects: name, tag, layer, active flag, parent and children, transform and
// components. Objects are owned by their parent (or by the world as roots); every
// other holder keeps a Handle.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace vt {

class World;

namespace detail {
// Destroys what `owned` holds first to last, whatever the standard library (clear() and a
// vector's destructor go first to last in one and last to first in another). The order in
// which objects and components free their handle slots decides the slots, and so the
// indices, that later ones get; the game must not depend on the library.
template <class T>
void destroy_in_order(std::vector<std::unique_ptr<T>>& owned) {
    auto doomed = std::move(owned);
    owned.clear();
    for (auto& p : doomed) p.reset();
}
}  // namespace detail

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);
    bool destroyed() const { return destroy_pending_; }
    bool persistent() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    // Moves this object under `p` (nullptr: a root of its scene). With keep_world the
    // world pose stays, else the local pose does.
    void set_parent(Object* p, bool keep_world = true);
    std::size_t child_count() const { return children_.size(); }
    // nullptr when out of range.
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    Object* find_child(const std::string& name) const;
    // Descendant by relative path "a/b/c".
    Object* find_path(const std::string& rel) const;
    std::string path() const;

    Handle<Object> handle() const { return Handle<Object>(const_cast<Object*>(this)); }
    detail::HandleId handle_id() const { return id_; }

    template <class T, class... A>
    T* add_component(A&&... a) {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = c.get();
        attach(std::move(c), typeid(T), hooks_of<T>());
        return raw;
    }
    Component* add_component(const std::string& type_name);

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* get_component(const std::string& type_name) const;
    template <class T>
    void get_components(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        return find_in_children<T>([](T&) { return true; }, include_inactive);
    }
    // The first component of type T here or below (depth first, as above) for which
    // `pred` holds; allocates nothing, so per-frame lookups can use it.
    template <class T, class P>
    T* find_in_children(P&& pred, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        for (auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && pred(*t)) return t;
        for (auto& ch : children_)
            if (T* t = ch->find_in_children<T>(pred, include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    template <class T>
    void collect(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        get_components(out);
        for (auto& ch : children_) ch->collect<T>(out, include_inactive);
    }
    // `hooks`: the HookBits the component's class overrides.
    void attach(std::unique_ptr<Component> c, const std::type_info& type, std::uint8_t hooks);
    void refresh_active(bool parent_active);
    void collect_activity(bool parent_active, std::vector<Object*>& changed);
    void run_activity_hooks(bool now);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // false while under construction
    bool destroy_pending_ = false;
    bool constructing_ = false;
    Transform transform_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    detail::HandleId id_;
};

}  // namespace vt
