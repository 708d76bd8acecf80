#pragma once
// The one live component of a type that code outside the scene reaches (the player, its
// look, the enemy registry): the remembered one while it lives, else the first found in
// the current world, then remembered.
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

namespace vt {

template <class T>
T* live_instance(Handle<T>& remembered) {
    if (T* found = remembered.get()) return found;
    World* w = World::current_ptr();
    if (!w) return nullptr;
    T* found = w->find_component<T>(true);
    if (found) remembered = found->template handle<T>();
    return found;
}

}  // namespace vt
