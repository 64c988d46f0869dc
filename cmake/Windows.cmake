# The Windows x64 DLL, built by this same project a second time
# (cmake/CrossBuild.cmake) with Debian's MinGW-w64 cross compilers
# (cmake/x86_64-w64-mingw32.cmake) in the build tree's windows/ directory,
# with BUILD_TESTING also the Windows host program and the PE check's
# fixtures. The DLL lands in dist/windows-x86_64/ and appears here as the
# imported target kiravel_gamepad_windows for the jar and the tests.
include(cmake/CrossBuild.cmake)
kiravel_require_cross_tools(TOOLS x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres
    ADVICE "install g++-mingw-w64-x86-64-win32,"
    " or configure with -DKIRAVEL_WINDOWS=OFF to build the Linux natives only")

set(KIRAVEL_WINDOWS_DLL "${KIRAVEL_DIST_DIR}/windows-x86_64/kiravel_gamepad.dll")
set(windows_byproducts "${KIRAVEL_WINDOWS_DLL}")
if(BUILD_TESTING)
    set(KIRAVEL_WINDOWS_HOST "${CMAKE_BINARY_DIR}/windows/tests/host/kiravel_windows_host.exe")
    set(KIRAVEL_PE_FIXTURE_DIR "${CMAKE_BINARY_DIR}/windows/tests/pe")
    list(APPEND windows_byproducts "${KIRAVEL_WINDOWS_HOST}"
        "${KIRAVEL_PE_FIXTURE_DIR}/pe_runtime_imports_fixture.dll" "${KIRAVEL_PE_FIXTURE_DIR}/pe_i386_fixture.dll")
endif()

# jni.h from the build's JDK, with the project's jni_md.h for Windows.
kiravel_add_cross_build(windows TOOLCHAIN x86_64-w64-mingw32.cmake
    JNI_INCLUDE_DIRS "${KIRAVEL_JDK_HOME}/include" "${PROJECT_SOURCE_DIR}/include/win32"
    CMAKE_ARGS -DKIRAVEL_MUSL=OFF
    BYPRODUCTS ${windows_byproducts})

add_library(kiravel_gamepad_windows SHARED IMPORTED GLOBAL)
set_target_properties(kiravel_gamepad_windows PROPERTIES
    IMPORTED_LOCATION "${KIRAVEL_WINDOWS_DLL}"
    IMPORTED_NO_SONAME ON)
add_dependencies(kiravel_gamepad_windows kiravel_windows)
