# The aarch64 natives, built by this same project a second time, configured
# for Debian's cross compilers (cmake/aarch64-linux-gnu.cmake) in the build
# tree's aarch64/ directory: SDL from the same source with the same options,
# the bridge, and with BUILD_TESTING the musl host program. They land in
# dist/linux-aarch64-<libc>/ beside the x86-64 ones, and appear here as the
# imported targets kiravel_gamepad_aarch64_<libc> for the jar and the tests.
include(ExternalProject)

foreach(tool aarch64-linux-gnu-gcc aarch64-linux-gnu-g++)
    find_program(tool_path ${tool} NO_CACHE)
    if(NOT tool_path)
        message(FATAL_ERROR "${tool} is missing: install gcc-aarch64-linux-gnu and g++-aarch64-linux-gnu,"
            " or configure with -DKIRAVEL_AARCH64=OFF to build the x86-64 natives only")
    endif()
    unset(tool_path)
endforeach()

set(KIRAVEL_AARCH64_LIBCS glibc)
if(KIRAVEL_MUSL)
    list(APPEND KIRAVEL_AARCH64_LIBCS musl)
endif()
set(KIRAVEL_AARCH64_BINARY_DIR "${CMAKE_BINARY_DIR}/aarch64")
set(aarch64_byproducts "")
foreach(libc IN LISTS KIRAVEL_AARCH64_LIBCS)
    list(APPEND aarch64_byproducts "${KIRAVEL_DIST_DIR}/linux-aarch64-${libc}/libkiravel_gamepad.so")
endforeach()
if(KIRAVEL_MUSL AND BUILD_TESTING)
    set(KIRAVEL_AARCH64_MUSL_HOST "${KIRAVEL_AARCH64_BINARY_DIR}/tests/musl/kiravel_musl_host")
    list(APPEND aarch64_byproducts "${KIRAVEL_AARCH64_MUSL_HOST}")
endif()

ExternalProject_Add(kiravel_aarch64
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${KIRAVEL_AARCH64_BINARY_DIR}"
    PREFIX "${CMAKE_BINARY_DIR}/aarch64-prefix"
    CMAKE_ARGS
        "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake"
        "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
        -DKIRAVEL_NATIVES_ONLY=ON
        -DKIRAVEL_AARCH64=OFF
        "-DKIRAVEL_MUSL=${KIRAVEL_MUSL}"
        "-DKIRAVEL_GLIBC_SYSROOT=${KIRAVEL_GLIBC_SYSROOT}"
        "-DBUILD_TESTING=${BUILD_TESTING}"
    CMAKE_CACHE_ARGS
        "-DKIRAVEL_DIST_DIR:PATH=${KIRAVEL_DIST_DIR}"
        "-DKIRAVEL_SDL_TARBALL:FILEPATH=${KIRAVEL_SDL_TARBALL}"
        "-DKIRAVEL_SDL_CACHE_DIR:PATH=${KIRAVEL_SDL_CACHE_DIR}"
        "-DKIRAVEL_GLIBC_SYSROOT_CACHE_DIR:PATH=${KIRAVEL_GLIBC_SYSROOT_CACHE_DIR}"
        "-DKIRAVEL_JNI_INCLUDE_DIRS:STRING=${KIRAVEL_JNI_INCLUDE_DIRS}"
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${aarch64_byproducts}
    USES_TERMINAL_BUILD ON)

foreach(libc IN LISTS KIRAVEL_AARCH64_LIBCS)
    add_library(kiravel_gamepad_aarch64_${libc} SHARED IMPORTED GLOBAL)
    set_target_properties(kiravel_gamepad_aarch64_${libc} PROPERTIES
        IMPORTED_LOCATION "${KIRAVEL_DIST_DIR}/linux-aarch64-${libc}/libkiravel_gamepad.so"
        IMPORTED_NO_SONAME ON)
    add_dependencies(kiravel_gamepad_aarch64_${libc} kiravel_aarch64)
endforeach()
