# The glibc natives are compiled and linked against a Debian 11 sysroot
# (glibc 2.31, cmake/glibc-sysroot.txt), never the host's glibc, so that they
# load on every glibc since 2.17, the oldest the JDK itself runs on.
# scripts/fetch-glibc-sysroot.sh makes the sysroot once in the cache.
#
# --sysroot alone is not enough with Debian's GCC: its own library directory
# (with the host's libc behind it) comes first, and the cross compiler reads
# the host's arm64 headers. So the include path is only GCC's own headers and
# the sysroot's, and the start files and libraries are searched in the
# sysroot first. src/glibc_floor.h binds the libm symbols whose default
# version 2.31 has newer than 2.17.
#
# Sets KIRAVEL_GLIBC_COMPILE_OPTIONS and KIRAVEL_GLIBC_LINK_OPTIONS (for
# targets), KIRAVEL_GLIBC_C_FLAGS, KIRAVEL_GLIBC_LINKER_FLAGS,
# KIRAVEL_GLIBC_SDL_OPTIONS and KIRAVEL_GLIBC_FLAG_FILES (for SDL's
# configure and the files whose change must rebuild SDL), and maps the
# sysroot's path away in what is compiled.
set(KIRAVEL_GLIBC_SYSROOT_CACHE_DIR "${PROJECT_SOURCE_DIR}/.cache/glibc-sysroot" CACHE PATH
    "Where the Debian 11 sysroots of the glibc natives are made")

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(debian_arch amd64)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(debian_arch arm64)
else()
    message(FATAL_ERROR "No glibc sysroot is pinned for ${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(triplet "${CMAKE_SYSTEM_PROCESSOR}-linux-gnu")
set(KIRAVEL_GLIBC_SYSROOT_DIR "${KIRAVEL_GLIBC_SYSROOT_CACHE_DIR}/${debian_arch}")

execute_process(
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-glibc-sysroot.sh" ${debian_arch} "${KIRAVEL_GLIBC_SYSROOT_CACHE_DIR}"
    RESULT_VARIABLE fetch_result)
if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${KIRAVEL_GLIBC_SYSROOT_DIR}/usr/include/stdio.h")
    message(FATAL_ERROR "No Debian 11 sysroot for the ${CMAKE_SYSTEM_PROCESSOR} glibc native "
        "(scripts/fetch-glibc-sysroot.sh failed; see its message above). It is not built against "
        "the host's glibc, which would raise the glibc it needs.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/glibc-sysroot.txt")

execute_process(COMMAND "${CMAKE_C_COMPILER}" -print-file-name=include
    OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${gcc_include}/stddef.h")
    message(FATAL_ERROR "${CMAKE_C_COMPILER} names no include directory of its own with stddef.h ('${gcc_include}')")
endif()

set(include_dirs "${gcc_include}" "${KIRAVEL_GLIBC_SYSROOT_DIR}/usr/include/${triplet}" "${KIRAVEL_GLIBC_SYSROOT_DIR}/usr/include")
set(library_dirs "${KIRAVEL_GLIBC_SYSROOT_DIR}/usr/lib/${triplet}" "${KIRAVEL_GLIBC_SYSROOT_DIR}/lib/${triplet}")
set(floor_header "${PROJECT_SOURCE_DIR}/src/glibc_floor.h")
# The sysroot's stamp changes whenever the sysroot is made anew.
set(KIRAVEL_GLIBC_FLAG_FILES "${floor_header}" "${KIRAVEL_GLIBC_SYSROOT_DIR}/.pins")

# Targets take options one by one; CMake would merge the repeated -isystem
# and -include words without the SHELL: form.
set(KIRAVEL_GLIBC_COMPILE_OPTIONS -nostdinc "--sysroot=${KIRAVEL_GLIBC_SYSROOT_DIR}" "SHELL:-include ${floor_header}")
set(KIRAVEL_GLIBC_C_FLAGS "-nostdinc --sysroot=${KIRAVEL_GLIBC_SYSROOT_DIR} -include ${floor_header}")
foreach(dir IN LISTS include_dirs)
    list(APPEND KIRAVEL_GLIBC_COMPILE_OPTIONS "SHELL:-isystem ${dir}")
    string(APPEND KIRAVEL_GLIBC_C_FLAGS " -isystem ${dir}")
endforeach()
set(KIRAVEL_GLIBC_LINK_OPTIONS "--sysroot=${KIRAVEL_GLIBC_SYSROOT_DIR}")
set(KIRAVEL_GLIBC_LINKER_FLAGS "--sysroot=${KIRAVEL_GLIBC_SYSROOT_DIR}")
foreach(dir IN LISTS library_dirs)
    list(APPEND KIRAVEL_GLIBC_LINK_OPTIONS "-B${dir}/" "-L${dir}")
    string(APPEND KIRAVEL_GLIBC_LINKER_FLAGS " -B${dir}/ -L${dir}")
endforeach()

# Functions of glibc after 2.17 that SDL's configure finds in 2.31 and that
# have no older version to bind to are given to it as missing, and SDL does
# without: posix_spawn_file_actions_addchdir_np (2.29), with which SDL 3.4's
# process API would set a child's working directory (the bridge starts no
# processes).
set(KIRAVEL_GLIBC_SDL_OPTIONS
    -DHAVE_POSIX_SPAWN_FILE_ACTIONS_ADDCHDIR_NP=
    -DHAVE_POSIX_SPAWN_FILE_ACTIONS_ADDCHDIR=)

# After the checkout's own mapping, so that this one wins wherever the cache is.
list(APPEND KIRAVEL_PATH_MAP_FLAGS "-ffile-prefix-map=${KIRAVEL_GLIBC_SYSROOT_DIR}=glibc-sysroot")
message(STATUS "glibc natives against the Debian 11 sysroot ${KIRAVEL_GLIBC_SYSROOT_DIR}")
