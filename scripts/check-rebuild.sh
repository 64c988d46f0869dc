#!/usr/bin/env bash
# Builds the committed HEAD a second time, from a fresh clone in another
# directory, and checks that its artifacts are byte for byte those in dist/.
# Where it can (root, dpkg), the second build runs with the files of the
# test-only packages hidden (whited out under an overlay of /usr in a private
# mount namespace), so it also proves that building needs none of them.
#
# Usage: check-rebuild.sh     (after make build or make test, on a clean checkout;
#                              SDL_TARBALL as for make, if dist/ was built with one)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
artifacts=(dist/kiravel-gamepad.jar dist/kiravel-gamepad-javadoc.jar dist/kiravel-gamepad-sources.jar
    dist/kiravel-gamepad.pom dist/kiravel-gamepad-linux-x86_64-glibc.jar dist/kiravel-gamepad-linux-x86_64-musl.jar
    dist/kiravel-gamepad-linux-aarch64-glibc.jar dist/kiravel-gamepad-linux-aarch64-musl.jar
    dist/kiravel-gamepad-windows-x86_64.jar dist/linux-x86_64-glibc/libkiravel_gamepad.so
    dist/linux-x86_64-musl/libkiravel_gamepad.so dist/linux-aarch64-glibc/libkiravel_gamepad.so
    dist/linux-aarch64-musl/libkiravel_gamepad.so dist/windows-x86_64/kiravel_gamepad.dll)

die() { echo "check-rebuild: error: $*" >&2; exit 1; }

# The second build itself, run inside the private mount namespace.
if [ "${1:-}" = --inside ]; then
    clone=$2 hidden=$3
    if [ -n "$hidden" ]; then
        upper=$(mktemp -d)
        mount -t tmpfs tmpfs "$upper"
        mkdir "$upper/files" "$upper/work"
        while read -r path; do
            mkdir -p "$upper/files/$(dirname "${path#/usr/}")"
            mknod "$upper/files/${path#/usr/}" c 0 0
        done < "$hidden"
        mount -t overlay overlay -o "lowerdir=/usr,upperdir=$upper/files,workdir=$upper/work" /usr
        echo "check-rebuild: $(wc -l < "$hidden") files of the test-only packages are hidden"
    fi
    cd "$clone"
    cmake --preset default "-DKIRAVEL_SDL_TARBALL=${SDL_TARBALL:-}"
    cmake --build --preset default
    exit 0
fi

for artifact in "${artifacts[@]}"; do
    [ -f "$artifact" ] || die "no $artifact: run make build or make test first"
done
# dist/repository, every file of it: the jars again at their Maven places, the POM, the
# checksum files and maven-metadata.xml.
[ -d dist/repository ] || die "no dist/repository: run make build or make test first"
mapfile -t served < <(find dist/repository -type f | sort)
artifacts+=("${served[@]}")
[ -z "$(git status --porcelain --untracked-files=no)" ] || die "the checkout has uncommitted changes; the second build is of HEAD, so commit first"
[ -z "${SDL_TARBALL:-}" ] || SDL_TARBALL=$(realpath "$SDL_TARBALL")

work=$(mktemp -d /var/tmp/kiravel-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT
clone="$work/checkout"
git clone --quiet "$root" "$clone"
# The SDL source unpacked before, copied so that its path differs too.
if compgen -G ".cache/sdl/SDL3-*" >/dev/null; then
    mkdir -p "$clone/.cache/sdl"
    cp -a .cache/sdl/SDL3-* "$clone/.cache/sdl/"
fi

hidden=""
if [ "$(id -u)" -eq 0 ] && command -v dpkg-query >/dev/null && command -v unshare >/dev/null; then
    hidden="$work/hidden-files"
    for package in $(bash scripts/install-deps.sh --list test); do
        dpkg-query -L "$package" 2>/dev/null || true
    done | while read -r path; do
        # Files and links under /usr; directories are shared with other packages.
        case $path in /usr/*) ;; *) continue ;; esac
        if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then echo "$path"; fi
    done | sort -u > "$hidden"
    echo "check-rebuild: building HEAD again in $clone, without the test-only packages"
    TZ=Pacific/Kiritimati unshare --mount --propagation private bash "$0" --inside "$clone" "$hidden"
else
    echo "check-rebuild: skipped: hiding the test-only packages (needs root, dpkg and unshare); building HEAD again in $clone"
    TZ=Pacific/Kiritimati bash "$0" --inside "$clone" ""
fi

failures=0
for artifact in "${artifacts[@]}"; do
    if cmp -s "$artifact" "$clone/$artifact"; then
        echo "check-rebuild: same bytes: $artifact ($(stat -c %s "$artifact") B, sha256 $(sha256sum < "$artifact" | cut -c1-16)...)"
    else
        echo "check-rebuild: FAIL: $artifact differs from the second build's in $(cmp -l "$artifact" "$clone/$artifact" 2>/dev/null | wc -l) bytes" \
            "($(stat -c %s "$artifact") B here, $(stat -c %s "$clone/$artifact") B there)" >&2
        failures=$((failures + 1))
    fi
done
# A file only the second build's repository has would be missed by the loop above.
extra=$(comm -13 <(printf '%s\n' "${served[@]}") <(cd "$clone" && find dist/repository -type f | sort))
if [ -n "$extra" ]; then
    echo "check-rebuild: FAIL: only the second build made: $extra" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "check-rebuild: a second build of HEAD in another directory gave the same artifacts"
