/*
 * Holds the process-wide hook set, built on the first call.
 */
#include "platform/front_api/front_hooks.h"

namespace vt {

FrontHooks& front_hooks() {
    static FrontHooks hooks;
    return hooks;
}

}  // namespace vt
