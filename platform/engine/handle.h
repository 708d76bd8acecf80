#pragma once
// Generation-checked handles to objects and components. A handle reads as empty
// once its target is destroyed, so nothing holds a dangling pointer across frames.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/engine/slot_pool.h"

namespace vt {

class Object;
class Component;

namespace detail {

// One table for the whole process: handles stay meaningful without a world pointer.
class SlotTable {
public:
    // Inline: every handle lookup starts here.
    static SlotTable& get() {
        static SlotTable t;
        return t;
    }
    std::uint32_t acquire(void* target, std::uint32_t& gen_out);
    void release(std::uint32_t index);
    void* lookup(std::uint32_t index, std::uint32_t gen) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.gen == gen ? s.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t gen = 1;
    };
    SlotPool<Slot> slots_;
};

struct HandleId {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t gen = 0;
};

HandleId component_id(const Component& c);

}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(T* target);
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& o) : id_(o.id()) {}

    // The target, or nullptr once it was destroyed. Valid until the end of the frame.
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    detail::HandleId id() const { return id_; }
    bool operator==(const Handle& o) const { return id_.index == o.id_.index && id_.gen == o.id_.gen; }

private:
    detail::HandleId id_;
};

// Defined here so that a handle can be used with only this header; T need be complete
// only where get() or the constructor is used.
template <class T>
Handle<T>::Handle(T* target) {
    if (target) id_ = target->handle_id();
}

template <class T>
T* Handle<T>::get() const {
    void* p = detail::SlotTable::get().lookup(id_.index, id_.gen);
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, Object>) {
        return static_cast<Object*>(p);
    } else {
        // Slots of components hold a Component*; the cast to T needs T complete.
        return static_cast<T*>(static_cast<Component*>(p));
    }
}

using ObjectHandle = Handle<Object>;

}  // namespace vt
