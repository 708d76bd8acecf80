#pragma once
// The code listeners of a control's value (a slider's, a toggle's), called after the
// scene-bound onValueChanged. A listener may add or drop listeners: a change calls the
// ones there were when it happened. A listener's exception is logged, and the others
// still run.
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt {

template <class V>
class ValueListeners {
public:
    void add(std::function<void(V)> fn) { fns_.push_back(std::move(fn)); }
    void clear() { fns_.clear(); }
    void notify(const Component& control, V value) const {
        const auto copy = fns_;
        for (const auto& fn : copy) {
            try {
                fn(value);
            } catch (const std::exception& e) {
                log_error("exception in a ", control.type_name(), " listener at ", control.object().path(), ": ",
                          e.what());
            }
        }
    }

private:
    std::vector<std::function<void(V)>> fns_;
};

}  // namespace vt
