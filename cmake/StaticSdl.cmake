# Builds SDL 3 as a minimal static library, once per C library, from the one
# source tree that scripts/fetch-sdl.sh unpacks. Only what gamepads need is
# switched on: joystick and gamepad support, HIDAPI, virtual joysticks, the
# Linux evdev backend and udev loaded at run time.
include(ExternalProject)

set(KIRAVEL_SDL_VERSION 3.2.10)
set(KIRAVEL_SDL_CACHE_DIR "${PROJECT_SOURCE_DIR}/.cache/sdl" CACHE PATH
    "Where the SDL source is downloaded and unpacked")
set(KIRAVEL_SDL_SOURCE_DIR "${KIRAVEL_SDL_CACHE_DIR}/SDL3-${KIRAVEL_SDL_VERSION}")

if(NOT EXISTS "${KIRAVEL_SDL_SOURCE_DIR}/CMakeLists.txt")
    message(STATUS "SDL ${KIRAVEL_SDL_VERSION} source not found; fetching it")
    execute_process(
        COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-sdl.sh" "${KIRAVEL_SDL_CACHE_DIR}"
        RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${KIRAVEL_SDL_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "Could not obtain the SDL ${KIRAVEL_SDL_VERSION} source "
                            "(scripts/fetch-sdl.sh failed; see its message above).")
    endif()
endif()

set(KIRAVEL_SDL_INCLUDE_DIR "${KIRAVEL_SDL_SOURCE_DIR}/include")

set(KIRAVEL_SDL_OPTIONS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DCMAKE_C_VISIBILITY_PRESET=hidden
    -DSDL_SHARED=OFF -DSDL_STATIC=ON
    -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
    -DSDL_UNIX_CONSOLE_BUILD=ON
    -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_VIRTUAL_JOYSTICK=ON
    -DSDL_LIBUDEV=ON -DSDL_DEPS_SHARED=ON
    -DSDL_HIDAPI_LIBUSB=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
    -DSDL_AUDIO=OFF -DSDL_VIDEO=OFF -DSDL_GPU=OFF -DSDL_RENDER=OFF -DSDL_CAMERA=OFF
    -DSDL_DIALOG=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBURING=OFF
    -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF
    -DSDL_SNDIO=OFF -DSDL_OSS=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF
    -DSDL_DUMMYVIDEO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYCAMERA=OFF
    -DSDL_SYSTEM_ICONV=OFF -DSDL_RPATH=OFF -DSDL_CCACHE=OFF)

# kiravel_add_static_sdl(<libc> C_COMPILER <cc> [C_FLAGS <flags>])
# Defines the imported static library target sdl3_<libc>.
function(kiravel_add_static_sdl libc)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "C_COMPILER;C_FLAGS" "")
    set(prefix "${CMAKE_BINARY_DIR}/sdl-${libc}")
    set(library "${prefix}/install/lib/libSDL3.a")
    ExternalProject_Add(sdl3_${libc}_build
        SOURCE_DIR "${KIRAVEL_SDL_SOURCE_DIR}"
        PREFIX "${prefix}"
        BINARY_DIR "${prefix}/build"
        INSTALL_DIR "${prefix}/install"
        CMAKE_ARGS
            ${KIRAVEL_SDL_OPTIONS}
            "-DCMAKE_C_COMPILER=${arg_C_COMPILER}"
            "-DCMAKE_C_FLAGS=${arg_C_FLAGS}"
            "-DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>"
            -DCMAKE_INSTALL_LIBDIR=lib
        BUILD_BYPRODUCTS "${library}"
        UPDATE_COMMAND ""
        DOWNLOAD_COMMAND ""
        USES_TERMINAL_BUILD ON)
    add_library(sdl3_${libc} STATIC IMPORTED GLOBAL)
    set_target_properties(sdl3_${libc} PROPERTIES
        IMPORTED_LOCATION "${library}"
        INTERFACE_INCLUDE_DIRECTORIES "${KIRAVEL_SDL_INCLUDE_DIR}")
    add_dependencies(sdl3_${libc} sdl3_${libc}_build)
endfunction()
