# Builds SDL 3 as a minimal static library, once per C library, from one
# source tree. Only what gamepads need is switched on: joystick and gamepad
# support, HIDAPI, virtual joysticks, the Linux evdev backend and udev loaded
# at run time.
#
# The source is Debian's SDL 3.2.10, which scripts/fetch-sdl.sh downloads with
# apt, unless KIRAVEL_SDL_TARBALL names a source tarball. A tarball is built
# only if its SHA-256 is one that cmake/sdl-sources.txt pins; the line it
# matches gives the version.
include(ExternalProject)

set(KIRAVEL_SDL_TARBALL "" CACHE FILEPATH
    "SDL source tarball to build instead of Debian's SDL 3.2.10 (one pinned in cmake/sdl-sources.txt)")
set(KIRAVEL_SDL_CACHE_DIR "${PROJECT_SOURCE_DIR}/.cache/sdl" CACHE PATH
    "Where the SDL source is downloaded and unpacked")

# The pins, as lists of "version;sha256;file name".
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/sdl-sources.txt" pin_lines REGEX "^[0-9]")
set(kiravel_sdl_pins "")
foreach(line IN LISTS pin_lines)
    string(REGEX REPLACE " +" "," pin "${line}")
    list(APPEND kiravel_sdl_pins "${pin}")
endforeach()

# The pinned version of a tarball, or a fatal error naming what is wrong.
function(kiravel_pinned_sdl_version tarball out)
    if(NOT EXISTS "${tarball}" OR IS_DIRECTORY "${tarball}")
        message(FATAL_ERROR "KIRAVEL_SDL_TARBALL: there is no file ${tarball}")
    endif()
    file(SHA256 "${tarball}" hash)
    get_filename_component(name "${tarball}" NAME)
    set(pinned "")
    foreach(pin IN LISTS kiravel_sdl_pins)
        string(REPLACE "," ";" pin "${pin}")
        list(GET pin 0 pin_version)
        list(GET pin 1 pin_hash)
        list(GET pin 2 pin_name)
        if(hash STREQUAL pin_hash)
            set(${out} "${pin_version}" PARENT_SCOPE)
            return()
        endif()
        if(name STREQUAL pin_name)
            message(FATAL_ERROR "KIRAVEL_SDL_TARBALL: ${tarball} has SHA-256 ${hash}, but the ${name} "
                "of SDL ${pin_version} that cmake/sdl-sources.txt pins has ${pin_hash}. "
                "The file is damaged or not that release; it is not built.")
        endif()
        string(APPEND pinned "\n  SDL ${pin_version}: ${pin_name}, SHA-256 ${pin_hash}")
    endforeach()
    message(FATAL_ERROR "KIRAVEL_SDL_TARBALL: ${tarball} (SHA-256 ${hash}) is no SDL source this "
        "project pins, so it is not built. cmake/sdl-sources.txt pins:${pinned}")
endfunction()

if(KIRAVEL_SDL_TARBALL)
    kiravel_pinned_sdl_version("${KIRAVEL_SDL_TARBALL}" KIRAVEL_SDL_VERSION)
    set(KIRAVEL_SDL_SOURCE_DIR "${KIRAVEL_SDL_CACHE_DIR}/SDL3-${KIRAVEL_SDL_VERSION}")
    # Unpacked beside the cache once; a tree there was checked when it was put there.
    if(NOT EXISTS "${KIRAVEL_SDL_SOURCE_DIR}/CMakeLists.txt")
        set(unpacking "${KIRAVEL_SDL_CACHE_DIR}/unpacking")
        file(REMOVE_RECURSE "${unpacking}")
        message(STATUS "Unpacking SDL ${KIRAVEL_SDL_VERSION} from ${KIRAVEL_SDL_TARBALL}")
        file(ARCHIVE_EXTRACT INPUT "${KIRAVEL_SDL_TARBALL}" DESTINATION "${unpacking}")
        if(NOT EXISTS "${unpacking}/SDL3-${KIRAVEL_SDL_VERSION}/CMakeLists.txt")
            message(FATAL_ERROR "${KIRAVEL_SDL_TARBALL} does not hold SDL3-${KIRAVEL_SDL_VERSION}/CMakeLists.txt")
        endif()
        file(RENAME "${unpacking}/SDL3-${KIRAVEL_SDL_VERSION}" "${KIRAVEL_SDL_SOURCE_DIR}")
        file(REMOVE_RECURSE "${unpacking}")
    endif()
else()
    set(KIRAVEL_SDL_VERSION 3.2.10)
    set(KIRAVEL_SDL_SOURCE_DIR "${KIRAVEL_SDL_CACHE_DIR}/SDL3-${KIRAVEL_SDL_VERSION}")
    if(NOT EXISTS "${KIRAVEL_SDL_SOURCE_DIR}/CMakeLists.txt")
        message(STATUS "SDL ${KIRAVEL_SDL_VERSION} source not found; fetching it")
        execute_process(
            COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-sdl.sh" "${KIRAVEL_SDL_CACHE_DIR}"
            RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${KIRAVEL_SDL_SOURCE_DIR}/CMakeLists.txt")
            message(FATAL_ERROR "Could not obtain the SDL ${KIRAVEL_SDL_VERSION} source "
                                "(scripts/fetch-sdl.sh failed; see its message above). Without apt, "
                                "name a pinned tarball with -DKIRAVEL_SDL_TARBALL=<file>.")
        endif()
    endif()
endif()
message(STATUS "SDL ${KIRAVEL_SDL_VERSION} from ${KIRAVEL_SDL_SOURCE_DIR}")

set(KIRAVEL_SDL_INCLUDE_DIR "${KIRAVEL_SDL_SOURCE_DIR}/include")

# Where the checkout, the SDL source and the build tree lie is mapped away in
# everything compiled (SDL's assertions name their source files), so that a
# commit builds to the same bytes in any directory. The last match wins, so
# the directories that may lie inside the checkout come after it.
set(KIRAVEL_PATH_MAP_FLAGS
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=kiravel"
    "-ffile-prefix-map=${KIRAVEL_SDL_SOURCE_DIR}=SDL3-${KIRAVEL_SDL_VERSION}"
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")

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
if(KIRAVEL_SDL_VERSION VERSION_GREATER_EQUAL 3.4)
    # New in 3.4 and on by default: the tray, which loads GTK, and SDL's own
    # dlopen notes; src/dlopen_notes.cpp carries the library's notes for
    # either version.
    list(APPEND KIRAVEL_SDL_OPTIONS -DSDL_TRAY=OFF -DSDL_DLOPEN_NOTES=OFF)
endif()

if(WIN32)
    # With audio and video off, SDL switches SDL_DIRECTX off and with it the
    # check for dinput.h, which silently drops the DirectInput joystick
    # driver. MinGW-w64 has the header; DirectInput is how SDL reaches the
    # many controllers that neither XInput nor its HIDAPI drivers know.
    list(APPEND KIRAVEL_SDL_OPTIONS -DHAVE_DINPUT_H=1)
endif()

# A cross build (the aarch64 natives, the Windows DLL) hands its target
# system to SDL's configure as well, so that SDL's checks treat the compiler
# as a cross one. On Windows SDL compiles resources even when static, and
# from 3.4 on some C++ of its own.
set(KIRAVEL_SDL_CROSS_OPTIONS "")
if(CMAKE_CROSSCOMPILING)
    set(KIRAVEL_SDL_CROSS_OPTIONS
        "-DCMAKE_SYSTEM_NAME=${CMAKE_SYSTEM_NAME}"
        "-DCMAKE_SYSTEM_PROCESSOR=${CMAKE_SYSTEM_PROCESSOR}")
    if(WIN32)
        list(APPEND KIRAVEL_SDL_CROSS_OPTIONS "-DCMAKE_RC_COMPILER=${CMAKE_RC_COMPILER}"
            "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}")
    endif()
endif()

# kiravel_add_static_sdl(<libc> [C_FLAGS <flags>] [LINKER_FLAGS <flags>] [OPTIONS <-Dvar=value>...]
#                        [FLAG_FILES <files>...])
# Defines the imported static library target sdl3_<libc>, compiled by this
# build's C compiler with the given flags (the linker flags are for the
# programs SDL's configure links to probe the system), configured with
# KIRAVEL_SDL_OPTIONS and the given options. FLAG_FILES are the files those
# flags name: a change to one configures SDL again, and SDL's own build then
# recompiles what read it.
function(kiravel_add_static_sdl libc)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "C_FLAGS;LINKER_FLAGS" "OPTIONS;FLAG_FILES")
    set(prefix "${CMAKE_BINARY_DIR}/sdl-${libc}")
    set(library "${prefix}/install/lib/libSDL3.a")
    list(JOIN KIRAVEL_PATH_MAP_FLAGS " " c_flags)
    string(APPEND c_flags " ${arg_C_FLAGS}")
    ExternalProject_Add(sdl3_${libc}_build
        SOURCE_DIR "${KIRAVEL_SDL_SOURCE_DIR}"
        PREFIX "${prefix}"
        BINARY_DIR "${prefix}/build"
        INSTALL_DIR "${prefix}/install"
        CMAKE_ARGS
            ${KIRAVEL_SDL_OPTIONS}
            ${arg_OPTIONS}
            ${KIRAVEL_SDL_CROSS_OPTIONS}
            "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}"
            "-DCMAKE_C_FLAGS=${c_flags}"
            "-DCMAKE_CXX_FLAGS=${c_flags}"
            "-DCMAKE_EXE_LINKER_FLAGS=${arg_LINKER_FLAGS}"
            "-DCMAKE_SHARED_LINKER_FLAGS=${arg_LINKER_FLAGS}"
            "-DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>"
            -DCMAKE_INSTALL_LIBDIR=lib
        BUILD_BYPRODUCTS "${library}"
        UPDATE_COMMAND ""
        DOWNLOAD_COMMAND ""
        USES_TERMINAL_BUILD ON)
    if(arg_FLAG_FILES)
        ExternalProject_Add_Step(sdl3_${libc}_build flag_files
            DEPENDS ${arg_FLAG_FILES}
            DEPENDERS configure)
    endif()
    add_library(sdl3_${libc} STATIC IMPORTED GLOBAL)
    set_target_properties(sdl3_${libc} PROPERTIES
        IMPORTED_LOCATION "${library}"
        INTERFACE_INCLUDE_DIRECTORIES "${KIRAVEL_SDL_INCLUDE_DIR}")
    add_dependencies(sdl3_${libc} sdl3_${libc}_build)
endfunction()
