#include "platform/engine/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_engine_types() {
    VT_REGISTER(Camera);
    VT_REGISTER(MeshRenderer);
}

}  // namespace vt
