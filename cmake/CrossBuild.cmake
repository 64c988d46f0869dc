# A second configuration of this same project for another target, made with
# a toolchain file in the build tree's <name>/ directory: SDL from the same
# source with the same options, the bridge and, with BUILD_TESTING, the host
# program of the tests. Its natives land in this build's dist/.
include(ExternalProject)

# kiravel_require_cross_tools(TOOLS <tool>... ADVICE <text>...): a fatal
# error naming the packages (or the option that goes without them) when a
# tool is missing.
function(kiravel_require_cross_tools)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TOOLS;ADVICE")
    string(JOIN "" advice ${arg_ADVICE})
    foreach(tool IN LISTS arg_TOOLS)
        find_program(tool_path ${tool} NO_CACHE)
        if(NOT tool_path)
            message(FATAL_ERROR "${tool} is missing: ${advice}")
        endif()
        unset(tool_path)
    endforeach()
endfunction()

# kiravel_add_cross_build(<name> TOOLCHAIN <file> [JNI_INCLUDE_DIRS <dirs>]
#                         [CMAKE_ARGS <-D...>] BYPRODUCTS <files>)
# Defines the target kiravel_<name>, which configures and builds it.
function(kiravel_add_cross_build name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TOOLCHAIN" "JNI_INCLUDE_DIRS;CMAKE_ARGS;BYPRODUCTS")
    if(NOT arg_JNI_INCLUDE_DIRS)
        set(arg_JNI_INCLUDE_DIRS ${KIRAVEL_JNI_INCLUDE_DIRS})
    endif()
    ExternalProject_Add(kiravel_${name}
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${CMAKE_BINARY_DIR}/${name}"
        PREFIX "${CMAKE_BINARY_DIR}/${name}-prefix"
        CMAKE_ARGS
            "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${arg_TOOLCHAIN}"
            "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
            -DKIRAVEL_NATIVES_ONLY=ON
            -DKIRAVEL_AARCH64=OFF
            -DKIRAVEL_WINDOWS=OFF
            "-DBUILD_TESTING=${BUILD_TESTING}"
            ${arg_CMAKE_ARGS}
        CMAKE_CACHE_ARGS
            "-DKIRAVEL_DIST_DIR:PATH=${KIRAVEL_DIST_DIR}"
            "-DKIRAVEL_SDL_TARBALL:FILEPATH=${KIRAVEL_SDL_TARBALL}"
            "-DKIRAVEL_SDL_CACHE_DIR:PATH=${KIRAVEL_SDL_CACHE_DIR}"
            "-DKIRAVEL_JNI_INCLUDE_DIRS:STRING=${arg_JNI_INCLUDE_DIRS}"
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${arg_BYPRODUCTS}
        USES_TERMINAL_BUILD ON)
endfunction()
