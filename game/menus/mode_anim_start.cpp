/*
 * Describes ModeAnimStart to the reflection system, with no fields or operations.
 */
#include "game/menus/mode_anim_start.h"

#include "platform/engine/reflect.h"

VT_COMPONENT(ModeAnimStart) {}
