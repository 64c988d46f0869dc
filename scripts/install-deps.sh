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
# The benchmarks use a harness of their own and the build's tools.
bench_packages=()

packages=("${build_packages[@]}")
case "${1:-build}" in
    build) ;;
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
    *) echo "usage: install-deps.sh [build|test|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run as root or install them" >&2
    exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
