/* Linked with GCC's shared runtime and winpthread, and without the 64-bit
 * address space flag (tests/pe/CMakeLists.txt): the PE check must name
 * libgcc_s_seh-1.dll and libwinpthread-1.dll, which a Windows machine need
 * not have, and the missing HIGH_ENTROPY_VA. The 128-bit division is a call
 * into libgcc. */
#include <pthread.h>

__declspec(dllexport) unsigned long long kiravel_fixture(unsigned __int128 dividend, unsigned __int128 divisor) {
    return (unsigned long long)(dividend / divisor) + (unsigned long long)pthread_self();
}
