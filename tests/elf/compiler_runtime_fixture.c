/* Linked without the C library and with GCC's and the C++ runtime's shared
 * libraries instead (tests/elf/CMakeLists.txt): the ELF check must name
 * libgcc_s.so.1 and libstdc++.so.6, which a JVM's machine need not have, and
 * the missing libc.so.6. */
__attribute__((visibility("default"))) int kiravel_fixture(int value) { return value + 1; }
