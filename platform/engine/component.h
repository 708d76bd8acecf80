#pragma once
// Components: behaviour attached to objects. The world calls the hooks below in the
// frame order of the architecture; an exception thrown out of a hook is caught at
// that call and logged with the component's class and object path.
#include <cstdint>
#include <string>
#include <type_traits>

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

// The frame's per-component passes, one bit each. A component is listed only for the
// passes whose hook its class overrides, so a hook nobody overrides costs nothing.
enum HookBit : std::uint8_t {
    kHookFrame = 1,
    kHookPhysicsStep = 2,
    kHookAfterFrame = 4,
    kHookGui = 8,
    kHookCollision = 16,
    kAllHooks = 31,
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
    bool is_invoking(const std::string& op) const;

    detail::HandleId handle_id() const { return id_; }
    // Whether this component's class overrides the hook (HookBit); unknown classes
    // count as overriding every hook.
    bool overrides(HookBit hook) const { return (hooks_ & hook) != 0; }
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
    std::uint8_t hooks_ = kAllHooks;  // HookBit set of the class, fixed at attach
    bool enabled_ = true;
    bool created_ = false;     // on_create ran
    bool started_ = false;     // on_start ran
    bool live_ = false;        // in the world's per-frame list
    bool enable_called_ = false;  // on_enable ran without a matching on_disable
    bool destroy_pending_ = false;
    // is_active_and_enabled(), kept up to date by the changes of its three inputs, so that
    // the frame's passes test one flag of the component instead of reading its object.
    bool active_ = false;
    void refresh_active();
};

// The hooks class T overrides, read from the types of its members: `&T::on_frame` names
// Component's own member unless T, or a class between them, overrides it. A hook that
// cannot be named from here (a private override, an overload) counts as overridden.
#define VT_HOOK_BIT(hook, bit)                                                                      \
    if constexpr (requires { &T::hook; }) {                                                         \
        if constexpr (!std::is_same_v<decltype(&T::hook), decltype(&Component::hook)>) m |= bit;    \
    } else {                                                                                        \
        m |= bit;                                                                                   \
    }
template <class T>
constexpr std::uint8_t hooks_of() {
    std::uint8_t m = 0;
    VT_HOOK_BIT(on_frame, kHookFrame)
    VT_HOOK_BIT(on_physics_step, kHookPhysicsStep)
    VT_HOOK_BIT(on_after_frame, kHookAfterFrame)
    VT_HOOK_BIT(on_gui, kHookGui)
    VT_HOOK_BIT(on_collision_begin, kHookCollision)
    return m;
}
#undef VT_HOOK_BIT

// A component of type T from a generic handle, or nullptr when it is gone or another type.
template <class T>
T* handle_cast(const Handle<Component>& h) {
    return dynamic_cast<T*>(h.get());
}

}  // namespace vt
