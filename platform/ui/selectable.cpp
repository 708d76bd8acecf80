/*
 * Describes the shared press switch to reflection, as field and operation.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Selectable) {
    VT_FIELD(interactable);
    VT_OP(set_interactable);
}

}  // namespace vt
