#!/usr/bin/env bash
# Installs what the build and the tests need. Where apt is (Debian and its
# kin) it installs the Debian packages that are missing, as root; elsewhere it
# checks that the commands are on the PATH and names the missing ones (the
# libraries and headers are then looked for by CMake's configure step).
#
# Usage: install-deps.sh [build|test|bench]   (each includes the ones before it)
#        install-deps.sh --list <build|test|bench>   (that group's own packages)
set -euo pipefail

build_packages=(
    cmake ninja-build gcc g++ make binutils xz-utils
    musl musl-dev musl-tools linux-libc-dev libudev-dev
    openjdk-17-jdk-headless
)
# Only make test needs these; building and the demo must not.
test_packages=(
    libgtest-dev junit5 clang libclang-rt-14-dev valgrind tmux
)
# The benchmarks use a harness of their own and the build's tools.
bench_packages=()

# The commands each group runs, for machines without apt.
build_commands=(cmake ninja cc c++ make readelf xz musl-gcc java javac jar)
test_commands=(clang clang++ valgrind tmux)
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
commands=("${build_commands[@]}")
case "${1:-build}" in
    build) ;;
    test) packages+=("${test_packages[@]}"); commands+=("${test_commands[@]}") ;;
    bench)
        packages+=("${test_packages[@]}" "${bench_packages[@]}")
        commands+=("${test_commands[@]}" "${bench_commands[@]}")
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
