#include "platform/front_api/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_front_api_types() {
    VT_REGISTER(EnvironmentLook);
}

}  // namespace vt
