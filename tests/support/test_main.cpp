// The main of every test program. The modules' component types are registered first, as
// the host registers them when a run starts: a test finds every type its module and the
// modules below it name, and no other.
#include <gtest/gtest.h>

void vt_register_linked_types();  // made by CMake for each program (vt_register_linked)

int main(int argc, char** argv) {
    vt_register_linked_types();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
