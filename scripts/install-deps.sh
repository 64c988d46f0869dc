#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Usage: install-deps.sh [build|test|bench]   (each includes the ones before it)
set -euo pipefail

build_packages=(
    cmake ninja-build gcc g++ make binutils xz-utils
    musl musl-dev musl-tools linux-libc-dev libudev-dev
    openjdk-17-jdk-headless
)
test_packages=(
    libgtest-dev junit5 clang libclang-rt-14-dev valgrind tmux
)
# The device lab's guest: QEMU, a static busybox for its initramfs, the
# module tools, and a udev daemon for the scenarios that run one. Best
# effort: where they cannot be had, the lab's scenarios say "skipped".
lab_packages=(qemu-system-x86 busybox-static cpio kmod udev)
# The benchmarks use a harness of their own and the build's tools, and the
# lab for the latency from a device to a record.
bench_packages=()

packages=("${build_packages[@]}")
optional=()
case "${1:-build}" in
    build) ;;
    test) packages+=("${test_packages[@]}"); optional=("${lab_packages[@]}") ;;
    bench) packages+=("${test_packages[@]}" "${bench_packages[@]}"); optional=("${lab_packages[@]}") ;;
    *) echo "usage: install-deps.sh [build|test|bench]" >&2; exit 2 ;;
esac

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
