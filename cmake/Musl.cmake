# Building with musl from a glibc toolchain: Debian's musl-dev for the target
# architecture (the host's, or arm64 through multiarch when cross-compiling)
# and the GCC of this build, pointed at musl with musl-dev's specs file.
#
# C and C++ both go through the build's GCC with that specs file (which is all
# Debian's musl-gcc wrapper does), C++ without the C++ standard library's
# headers; the shared object is linked by the C driver, so that neither
# libstdc++ nor libgcc_s ends up in NEEDED.
set(musl_arch "${CMAKE_SYSTEM_PROCESSOR}")
find_file(KIRAVEL_MUSL_SPECS musl-gcc.specs
    PATHS "/usr/lib/${musl_arch}-linux-musl" /usr/lib/musl/lib /usr/local/musl/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KIRAVEL_MUSL_SPECS)
    message(FATAL_ERROR "No musl-gcc.specs for ${musl_arch}: install musl-dev"
        " (for aarch64: dpkg --add-architecture arm64, then musl-dev:arm64)")
endif()
find_file(KIRAVEL_MUSL_LOADER "ld-musl-${musl_arch}.so.1" PATHS /lib /usr/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# musl ships no kernel or udev headers. SDL's C needs the kernel's uapi
# headers and libudev.h (udev itself is loaded at run time), so a directory
# that holds only those is searched after musl's own headers. The kernel's
# headers for the target come from the cross toolchain's tree when there is
# one (/usr/<triplet>/include), else from the host's multiarch directory.
set(triplet "${CMAKE_LIBRARY_ARCHITECTURE}")
find_path(KIRAVEL_KERNEL_ASM_PARENT asm/unistd.h
    PATHS "/usr/${triplet}/include" "/usr/include/${triplet}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(KIRAVEL_KERNEL_UAPI linux/input.h
    PATHS "/usr/${triplet}/include" /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KIRAVEL_KERNEL_ASM_PARENT OR NOT KIRAVEL_KERNEL_UAPI)
    message(FATAL_ERROR "No kernel headers for ${triplet}: install linux-libc-dev"
        " (for aarch64 the cross compiler brings linux-libc-dev-arm64-cross)")
endif()
set(KIRAVEL_MUSL_EXTRA_INCLUDE "${CMAKE_BINARY_DIR}/musl-extra-include")
file(MAKE_DIRECTORY "${KIRAVEL_MUSL_EXTRA_INCLUDE}")
foreach(entry
        "linux=${KIRAVEL_KERNEL_UAPI}/linux"
        "asm=${KIRAVEL_KERNEL_ASM_PARENT}/asm"
        "asm-generic=${KIRAVEL_KERNEL_UAPI}/asm-generic"
        "libudev.h=/usr/include/libudev.h")
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 target)
    if(NOT EXISTS "${target}")
        message(FATAL_ERROR "${target} is missing: install linux-libc-dev and libudev-dev")
    endif()
    file(CREATE_LINK "${target}" "${KIRAVEL_MUSL_EXTRA_INCLUDE}/${name}" SYMBOLIC)
endforeach()

set(KIRAVEL_MUSL_C_FLAGS "-specs ${KIRAVEL_MUSL_SPECS} -idirafter ${KIRAVEL_MUSL_EXTRA_INCLUDE}")
set(KIRAVEL_MUSL_COMPILE_OPTIONS "SHELL:-specs ${KIRAVEL_MUSL_SPECS}")
if(musl_arch STREQUAL "aarch64")
    # GCC for aarch64 turns atomics into calls to libgcc's helpers, which
    # choose LSE or LL/SC at run time through glibc's __getauxval, a name musl
    # does not have: every link of such code fails (SDL's configure would then
    # quietly build without GCC atomics). Inline LL/SC sequences run on every
    # ARMv8 core.
    string(APPEND KIRAVEL_MUSL_C_FLAGS " -mno-outline-atomics")
    list(APPEND KIRAVEL_MUSL_COMPILE_OPTIONS -mno-outline-atomics)
endif()
set(KIRAVEL_MUSL_LINK_OPTIONS "SHELL:-specs ${KIRAVEL_MUSL_SPECS}")
