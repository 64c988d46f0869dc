# Building with musl from a glibc host, through Debian's musl-tools.
#
# C goes through musl-gcc. C++ goes through g++ with the same specs file and
# without the C++ standard library's headers; the shared object is linked by
# the C driver, so that neither libstdc++ nor libgcc_s ends up in NEEDED.
find_program(KIRAVEL_MUSL_GCC musl-gcc REQUIRED)
find_file(KIRAVEL_MUSL_SPECS musl-gcc.specs
    PATHS /usr/lib/x86_64-linux-musl /usr/lib/musl/lib /usr/local/musl/lib
    NO_DEFAULT_PATH REQUIRED)
find_file(KIRAVEL_MUSL_LOADER ld-musl-x86_64.so.1 PATHS /lib /usr/lib NO_DEFAULT_PATH)

# musl ships no kernel or udev headers. SDL's C needs the kernel's uapi
# headers and libudev.h (udev itself is loaded at run time), so a directory
# that holds only those is searched after musl's own headers.
set(KIRAVEL_MUSL_EXTRA_INCLUDE "${CMAKE_BINARY_DIR}/musl-extra-include")
file(MAKE_DIRECTORY "${KIRAVEL_MUSL_EXTRA_INCLUDE}")
foreach(entry
        "linux=/usr/include/linux"
        "asm=/usr/include/x86_64-linux-gnu/asm"
        "asm-generic=/usr/include/asm-generic"
        "libudev.h=/usr/include/libudev.h")
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 target)
    if(NOT EXISTS "${target}")
        message(FATAL_ERROR "${target} is missing: install linux-libc-dev and libudev-dev")
    endif()
    file(CREATE_LINK "${target}" "${KIRAVEL_MUSL_EXTRA_INCLUDE}/${name}" SYMBOLIC)
endforeach()

set(KIRAVEL_MUSL_COMPILE_OPTIONS "SHELL:-specs ${KIRAVEL_MUSL_SPECS}")
set(KIRAVEL_MUSL_LINK_OPTIONS "SHELL:-specs ${KIRAVEL_MUSL_SPECS}")
