# Toolchain of the aarch64 natives: Debian's cross compilers
# (gcc-aarch64-linux-gnu, g++-aarch64-linux-gnu), whose glibc lives in
# /usr/aarch64-linux-gnu. musl's arm64 files come from musl-dev:arm64 and are
# found by cmake/Musl.cmake.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
