/* Compiled for 32-bit x86 and made a PE32 image (pei-i386) with objcopy
 * (tests/pe/CMakeLists.txt): the PE check must refuse its format. */
__declspec(dllexport) int kiravel_fixture(int value) { return value + 1; }
