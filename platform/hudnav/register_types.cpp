#include "platform/hudnav/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_hudnav_types() {
    VT_REGISTER(HudNavigationCanvas);
    VT_REGISTER(HudNavigationElement);
    VT_REGISTER(HudNavigationSystem);
}

}  // namespace vt
