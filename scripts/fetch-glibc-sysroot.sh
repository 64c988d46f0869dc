#!/usr/bin/env bash
# Makes the sysroot that the glibc natives of one architecture are built
# against: the Debian 11 packages that cmake/glibc-sysroot.txt pins, unpacked.
#
# The packages come from the Debian archive this machine's apt uses, through a
# private apt state (the system's apt configuration and state are never
# touched); apt checks every file against the suite's signed index, and each
# .deb is checked once more against its pinned SHA-256. A directory named by
# KIRAVEL_GLIBC_DEBS is looked in first for the pinned .deb files (for
# machines that cannot reach an archive that still has them).
#
# Usage: fetch-glibc-sysroot.sh <amd64|arm64> DEST_DIR   (makes DEST_DIR/<arch>)
set -euo pipefail

SUITE=bullseye

die() { echo "fetch-glibc-sysroot: error: $*" >&2; exit 1; }

arch=${1:?usage: fetch-glibc-sysroot.sh <amd64|arm64> DEST_DIR}
dest=${2:?usage: fetch-glibc-sysroot.sh <amd64|arm64> DEST_DIR}
here=$(cd "$(dirname "$0")" && pwd)
pins="$here/../cmake/glibc-sysroot.txt"
mapfile -t lines < <(grep "^$arch " "$pins")
[ ${#lines[@]} -gt 0 ] || die "$pins pins no packages for $arch"

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
root="$dest/$arch"
# The pins the sysroot was made from; another set of pins makes it anew.
stamp_text=$(printf '%s\n' "${lines[@]}")
if [ -f "$root/.pins" ] && [ "$(cat "$root/.pins")" = "$stamp_text" ]; then
    echo "fetch-glibc-sysroot: the $arch sysroot is already at $root"
    exit 0
fi

work="$dest/$arch.work"
rm -rf "$work" "$root"
mkdir -p "$work/debs"
trap 'rm -rf "$work"' EXIT

# The pinned files not in KIRAVEL_GLIBC_DEBS are downloaded.
wanted=()
for line in "${lines[@]}"; do
    read -r _ package version sha256 <<<"$line"
    file="${package}_${version}_${arch}.deb"
    if [ -n "${KIRAVEL_GLIBC_DEBS:-}" ] && [ -f "$KIRAVEL_GLIBC_DEBS/$file" ]; then
        cp "$KIRAVEL_GLIBC_DEBS/$file" "$work/debs/"
    else
        wanted+=("$package:$arch=$version")
    fi
done

how_to_supply="put the pinned .deb files of cmake/glibc-sysroot.txt (from any Debian mirror or \
Debian's snapshot archive) into a directory and name it with KIRAVEL_GLIBC_DEBS=<dir>"
if [ ${#wanted[@]} -gt 0 ]; then
    uri=$("$here/debian-archive.sh") || die "no Debian archive to fetch ${wanted[*]} from; $how_to_supply"
    signed=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -r "$signed" ] || die "Debian's archive key $signed is not readable (package debian-archive-keyring)"
    state="$work/apt"
    mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"
    cat > "$state/parts/sysroot.sources" <<SOURCES
Types: deb
URIs: $uri
Suites: $SUITE
Components: main
Architectures: $arch
Signed-By: $signed
SOURCES
    apt_opts=(
        -o Dir::Etc::SourceList=/dev/null
        -o Dir::Etc::SourceParts="$state/parts"
        -o Dir::Etc::Preferences=/dev/null
        -o Dir::Etc::PreferencesParts=/dev/null
        -o Dir::State="$state"
        -o Dir::State::Lists="$state/lists"
        -o Dir::State::status=/dev/null
        -o Dir::Cache="$state/cache"
        -o APT::Architectures="$arch"
        -o Debug::NoLocking=1
    )
    # Let apt's unprivileged download user write there, so it keeps its sandbox.
    if id _apt >/dev/null 2>&1; then chown -R _apt "$work" 2>/dev/null || true; fi
    echo "fetch-glibc-sysroot: reading the signed index of '$SUITE' ($arch)"
    apt-get "${apt_opts[@]}" -q update ||
        die "apt could not read the index of '$SUITE' from $uri; $how_to_supply"
    for package in "${wanted[@]}"; do
        (cd "$work/debs" && apt-get "${apt_opts[@]}" -q download "$package") ||
            die "$package can no longer be had from $uri $SUITE; $how_to_supply"
    done
fi

for line in "${lines[@]}"; do
    read -r _ package version sha256 <<<"$line"
    file="$work/debs/${package}_${version}_${arch}.deb"
    [ -f "$file" ] || die "$package $version ($arch) was not obtained; $how_to_supply"
    echo "$sha256  $file" | sha256sum -c --quiet - ||
        die "$(basename "$file") does not have the SHA-256 $sha256 that $pins pins"
    dpkg-deb -x "$file" "$work/root" || die "could not unpack $file"
done

# libc6-dev's absolute links (libm.so, libpthread.so, ...) would lead the
# linker back to the host's own files: each points into the sysroot instead.
find "$work/root" -type l -lname '/*' | while read -r link; do
    ln -sfr "$work/root$(readlink "$link")" "$link"
done
echo "$stamp_text" > "$work/root/.pins"
mv "$work/root" "$root"
echo "fetch-glibc-sysroot: the $arch sysroot is ready at $root"
