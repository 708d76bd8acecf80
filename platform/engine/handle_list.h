#pragma once
// The components a registry keeps track of (a spawner's enemies, the HUD's markers), in
// the order they came, each once. Ended ones are dropped when the list is read.
#include <algorithm>
#include <vector>

#include "platform/engine/handle.h"

namespace vt {

template <class T>
class HandleList {
public:
    void add(T& c) {
        if (!contains(c)) items_.push_back(c.template handle<T>());
    }
    void remove(T& c) { std::erase(items_, c.template handle<T>()); }
    bool contains(const T& c) const {
        return std::find(items_.begin(), items_.end(), const_cast<T&>(c).template handle<T>()) != items_.end();
    }
    // Live entries, oldest first.
    const std::vector<Handle<T>>& live() {
        std::erase_if(items_, [](const Handle<T>& h) { return h.empty(); });
        return items_;
    }
    // Every entry, ended ones included (each get() then gives nullptr): for a walk in
    // which entries may be added or ended.
    const std::vector<Handle<T>>& all() const { return items_; }

private:
    std::vector<Handle<T>> items_;
};

}  // namespace vt
