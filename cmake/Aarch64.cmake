# The aarch64 natives, built by this same project a second time
# (cmake/CrossBuild.cmake), configured for Debian's cross compilers
# (cmake/aarch64-linux-gnu.cmake) in the build tree's aarch64/ directory, with
# BUILD_TESTING also the musl host program. They land in
# dist/linux-aarch64-<libc>/ beside the x86-64 ones, and appear here as the
# imported targets kiravel_gamepad_aarch64_<libc> for the jar and the tests.
include(cmake/CrossBuild.cmake)
kiravel_require_cross_tools(TOOLS aarch64-linux-gnu-gcc aarch64-linux-gnu-g++
    ADVICE "install gcc-aarch64-linux-gnu and g++-aarch64-linux-gnu,"
    " or configure with -DKIRAVEL_AARCH64=OFF to build the x86-64 natives only")

set(KIRAVEL_AARCH64_LIBCS glibc)
if(KIRAVEL_MUSL)
    list(APPEND KIRAVEL_AARCH64_LIBCS musl)
endif()
set(aarch64_byproducts "")
foreach(libc IN LISTS KIRAVEL_AARCH64_LIBCS)
    list(APPEND aarch64_byproducts "${KIRAVEL_DIST_DIR}/linux-aarch64-${libc}/libkiravel_gamepad.so")
endforeach()
if(KIRAVEL_MUSL AND BUILD_TESTING)
    set(KIRAVEL_AARCH64_MUSL_HOST "${CMAKE_BINARY_DIR}/aarch64/tests/host/kiravel_musl_host")
    list(APPEND aarch64_byproducts "${KIRAVEL_AARCH64_MUSL_HOST}")
endif()

set(aarch64_args "-DKIRAVEL_MUSL=${KIRAVEL_MUSL}" "-DKIRAVEL_GLIBC_SYSROOT=${KIRAVEL_GLIBC_SYSROOT}")
if(KIRAVEL_GLIBC_SYSROOT)
    list(APPEND aarch64_args "-DKIRAVEL_GLIBC_SYSROOT_CACHE_DIR=${KIRAVEL_GLIBC_SYSROOT_CACHE_DIR}")
endif()
kiravel_add_cross_build(aarch64 TOOLCHAIN aarch64-linux-gnu.cmake
    CMAKE_ARGS ${aarch64_args}
    BYPRODUCTS ${aarch64_byproducts})

foreach(libc IN LISTS KIRAVEL_AARCH64_LIBCS)
    add_library(kiravel_gamepad_aarch64_${libc} SHARED IMPORTED GLOBAL)
    set_target_properties(kiravel_gamepad_aarch64_${libc} PROPERTIES
        IMPORTED_LOCATION "${KIRAVEL_DIST_DIR}/linux-aarch64-${libc}/libkiravel_gamepad.so"
        IMPORTED_NO_SONAME ON)
    add_dependencies(kiravel_gamepad_aarch64_${libc} kiravel_aarch64)
endforeach()
