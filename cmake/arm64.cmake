# Cross build for arm64 (a phone's CPU) with Debian's cross compiler. scripts/deps.sh arm64
# makes what this file points at: a sysroot unpacked from Debian's arm64 packages, and a
# prefix with the third-party libraries built from source with our flags. Tests and the game
# run under qemu-user-static (scripts/arm64.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

get_filename_component(VT_ARM64_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-deps/arm64 ABSOLUTE)
# The compiler keeps its own C and C++ library headers; the sysroot adds the arm64 libraries
# (link and run time) and the third-party headers.
set(CMAKE_SYSROOT ${VT_ARM64_DEPS}/sysroot)
set(CMAKE_FIND_ROOT_PATH ${VT_ARM64_DEPS}/prefix)
# The prefix's root is searched before the sysroot's system folders, so a library built from
# source there (Recast/Detour) wins over the sysroot's prebuilt copy of the same library.
set(CMAKE_PREFIX_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)

# ctest, and the test discovery after each link, run the arm64 programs through qemu; -L
# makes the sysroot the root of what they load.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${CMAKE_SYSROOT})
