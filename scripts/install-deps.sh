#!/usr/bin/env bash
# Installs what the build and the tests need. Where apt is (Debian and its
# kin) it installs the Debian packages that are missing, as root; elsewhere it
# checks that the commands are on the PATH and names the missing ones (the
# libraries and headers are then looked for by CMake's configure step).
#
# Usage: install-deps.sh [build|test|bench]   (each includes the ones before it)
#        install-deps.sh --list <build|test|bench>   (that group's own packages)
set -euo pipefail

# The aarch64 natives and the Windows DLL are part of every build: Debian's
# cross compilers (MinGW-w64 for Windows), and arm64 musl through multiarch
# (the arm64 architecture is added for it).
build_packages=(
    cmake ninja-build gcc g++ make binutils xz-utils
    musl musl-dev linux-libc-dev libudev-dev
    gcc-aarch64-linux-gnu g++-aarch64-linux-gnu musl-dev:arm64
    gcc-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
    openjdk-17-jdk-headless
)
# Only make test needs these; building and the demo must not. The aarch64
# artifacts are tested under QEMU's user-mode emulation, the JVM suites on
# Debian's arm64 JVM (installed beside the host's); the Windows DLL under
# Wine (wine64 runs 64-bit programs, wine puts the commands on the PATH);
# debootstrap makes the Debian 11 userlands the glibc natives are tried in;
# Gradle and Maven (with Debian's dependency plugin) resolve the jars from
# dist/repository as a game's build would.
# The monitor's window is tested on an Xvfb display, with the JDK's AWT for X
# (openjdk-17-jre; the build needs only the headless JDK) and a font.
test_packages=(
    libgtest-dev junit5 clang libclang-rt-14-dev valgrind tmux
    qemu-user-static openjdk-17-jre-headless:arm64
    wine64 wine debootstrap gradle maven libmaven-dependency-plugin-java
    xvfb openjdk-17-jre fonts-dejavu-core
)
# The device lab's guest: QEMU, a static busybox for its initramfs, the
# module tools, and a udev daemon for the scenarios that run one. Best
# effort: where they cannot be had, the lab's scenarios say "skipped".
lab_packages=(qemu-system-x86 busybox-static cpio kmod udev)
# The benchmarks use a harness of their own and the build's tools, and the
# lab for the latency from a device to a record.
bench_packages=()

# The commands each group runs, for machines without apt.
build_commands=(cmake ninja cc c++ make readelf xz aarch64-linux-gnu-gcc aarch64-linux-gnu-g++
    x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres java javac jar)
test_commands=(clang clang++ valgrind tmux qemu-aarch64-static x86_64-w64-mingw32-objdump wine wineserver debootstrap gradle mvn Xvfb)
bench_commands=()

if [ "${1:-}" = --list ]; then
    case "${2:-}" in
        build) printf '%s\n' "${build_packages[@]}" ;;
        test) printf '%s\n' "${test_packages[@]}" ;;
        bench) [ ${#bench_packages[@]} -eq 0 ] || printf '%s\n' "${bench_packages[@]}" ;;
        *) echo "usage: install-deps.sh --list <build|test|bench>" >&2; exit 2 ;;
    esac
    exit 0
fi

packages=("${build_packages[@]}")
optional=()
commands=("${build_commands[@]}")
case "${1:-build}" in
    build) ;;
    test)
        packages+=("${test_packages[@]}"); commands+=("${test_commands[@]}")
        optional=("${lab_packages[@]}")
        ;;
    bench)
        packages+=("${test_packages[@]}" "${bench_packages[@]}")
        commands+=("${test_commands[@]}" "${bench_commands[@]}")
        optional=("${lab_packages[@]}")
        ;;
    *) echo "usage: install-deps.sh [build|test|bench]" >&2; exit 2 ;;
esac

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    missing=()
    for command in "${commands[@]}"; do
        command -v "$command" >/dev/null || missing+=("$command")
    done
    if [ ${#missing[@]} -ne 0 ]; then
        echo "install-deps: no apt here, and these commands are missing: ${missing[*]}" >&2
        echo "install-deps: (Debian's packages for them: ${packages[*]})" >&2
        exit 1
    fi
    echo "install-deps: no apt here; the commands for '${1:-build}' are all on the PATH"
    exit 0
fi

# The packages of the list given that are not installed yet.
missing_of() {
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package"
        fi
    done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_optional < <(missing_of "${optional[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]} ${missing_optional[*]}; run as root or install them" >&2
    [ ${#missing[@]} -eq 0 ] && exit 0
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Packages of another architecture (name:arm64) need that architecture in dpkg first.
for package in "${missing[@]}" "${missing_optional[@]}"; do
    case $package in
    *:*)
        arch=${package#*:}
        if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            echo "install-deps: adding the $arch architecture to dpkg, for $package"
            dpkg --add-architecture "$arch"
        fi
        ;;
    esac
done
apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "install-deps: installing the device lab's ${missing_optional[*]}"
    apt-get install -y -q --no-install-recommends "${missing_optional[@]}" \
        || echo "install-deps: the device lab's packages could not be installed; its scenarios will be skipped"
fi
