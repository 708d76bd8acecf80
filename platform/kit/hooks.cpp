/*
 * Holds the one hook set and supplies default settings when no hook does.
 */
#include "platform/kit/hooks.h"

namespace vt {

KitHooks& kit_hooks() {
    static KitHooks h;
    return h;
}

KitSettings kit_settings() {
    const KitHooks& h = kit_hooks();
    return h.settings ? h.settings() : KitSettings{};
}

}  // namespace vt
