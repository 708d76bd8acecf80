#include "platform/kit/hooks.h"

namespace vt {

KitHooks& kit_hooks() {
    static KitHooks h;
    return h;
}

}  // namespace vt
