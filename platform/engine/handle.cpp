#include "platform/engine/handle.h"

#include "platform/engine/component.h"

namespace vt::detail {

std::uint32_t SlotTable::acquire(void* target, std::uint32_t& gen_out) {
    std::uint32_t index = slots_.acquire();
    slots_[index].target = target;
    gen_out = slots_[index].gen;
    return index;
}

void SlotTable::release(std::uint32_t index) {
    if (index >= slots_.size()) return;
    slots_[index].target = nullptr;
    // A new generation makes every old handle to this slot read as empty.
    ++slots_[index].gen;
    slots_.release(index);
}

HandleId component_id(const Component& c) { return c.handle_id(); }

}  // namespace vt::detail
