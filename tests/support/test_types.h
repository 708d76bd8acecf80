#pragma once
// A test file's own component type, registered as the program starts. A test file is
// linked whole, so a static initialiser is safe here; a module's types are named by its
// register function instead, since the linker keeps only what something names.
#include "platform/engine/reflect.h"

#define VT_TEST_REGISTER(T) \
    [[maybe_unused]] static const bool VT_CONCAT(vt_test_registered_, T) = (VT_CONCAT(vt_register_, T)(), true)
