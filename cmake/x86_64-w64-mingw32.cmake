# Toolchain of the Windows x64 DLL: Debian's MinGW-w64 cross compilers
# (g++-mingw-w64-x86-64-win32, with the win32 thread model, so that nothing
# needs libwinpthread) and their Windows headers and import libraries in
# /usr/x86_64-w64-mingw32. SDL enables the RC language on Windows even for a
# static build, hence windres.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
