#pragma once
// Components: behaviour attached to objects. The world calls the hooks below in the
// frame order of the architecture; an exception thrown out of a hook is caught at
// that call and logged with the component's class and object path.
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace vt {

class Object;
class Transform;
class World;
struct TypeInfo;
class ImmediateGui;

// A contact that began this physics step, seen from the receiving component.
struct Collision {
    Handle<Object> other;       // the other object of the pair
    Handle<Component> other_collider;
    Vec3 point{};
    Vec3 normal{};
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    // False only for a component not (yet) attached to an object.
    bool attached() const { return object_ != nullptr; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo* type_info() const { return type_; }
    std::string type_name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its object active in the hierarchy: the component gets its calls.
    bool is_active_and_enabled() const;
    bool destroyed() const { return destroy_pending_; }

    // Runs the routine at once up to its first wait; it then belongs to this
    // component's object. Starting on an inactive object logs an error and drops it.
    void start_routine(Routine r);
    void stop_all_routines();
    // Calls the registered operation `op` (no argument) after `delay` seconds of
    // scaled time; the call ends with this component.
    void invoke(const std::string& op, float delay);
    void cancel_invoke(const std::string& op);
    bool is_invoking(const std::string& op) const;

    detail::HandleId handle_id() const { return id_; }
    template <class T = Component>
    Handle<T> handle() {
        return Handle<T>(static_cast<T*>(this));
    }

    // Hooks. on_create runs once, the first time the object is active in the
    // hierarchy; on_start once, before the component's first frame.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_frame() {}
    virtual void on_physics_step() {}
    virtual void on_after_frame() {}
    virtual void on_gui(ImmediateGui&) {}
    virtual void on_collision_begin(const Collision&) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    detail::HandleId id_;
    bool enabled_ = true;
    bool created_ = false;     // on_create ran
    bool started_ = false;     // on_start ran
    bool live_ = false;        // in the world's per-frame list
    bool enable_called_ = false;  // on_enable ran without a matching on_disable
    bool destroy_pending_ = false;
};

// A component of type T from a generic handle, or nullptr when it is gone or another type.
template <class T>
T* handle_cast(const Handle<Component>& h) {
    return dynamic_cast<T*>(h.get());
}

}  // namespace vt
