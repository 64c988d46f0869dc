#!/usr/bin/env bash
# Fetches SDL 3's source from Debian's archive with apt alone and unpacks it.
#
# The archive location and signing key are read from this machine's own Debian
# entry; a private deb-src entry for the suite that carries SDL 3 is written
# next to private apt state, so the system's apt configuration is never touched.
# apt verifies every file against the suite's signed index; the tarball's
# SHA-256 is checked once more against the value pinned here.
#
# Usage: fetch-sdl.sh DEST_DIR      (unpacks to DEST_DIR/SDL3-<version>)
set -euo pipefail

SDL_SUITE=trixie
SDL_SOURCE_PACKAGE=libsdl3
SDL_DEBIAN_VERSION=3.2.10+ds-1
SDL_UPSTREAM_VERSION=3.2.10
SDL_ORIG_TARBALL=libsdl3_3.2.10+ds.orig.tar.xz
SDL_ORIG_SHA256=dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335

die() { echo "fetch-sdl: error: $*" >&2; exit 1; }

dest=${1:?usage: fetch-sdl.sh DEST_DIR}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
tree="$dest/SDL3-$SDL_UPSTREAM_VERSION"
if [ -f "$tree/CMakeLists.txt" ]; then
    echo "fetch-sdl: SDL $SDL_UPSTREAM_VERSION source already at $tree"
    exit 0
fi

apt_dir=/etc/apt
# The machine's main Debian entry: URIs and Signed-By of the first deb822
# stanza that serves the regular (non-security) suites.
find_deb822_entry() {
    local file=$1
    awk '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && suites !~ /-security/ && uris != "" && !done) {
                print uris; print signed; done = 1
            }
            types = ""; suites = ""; uris = ""; signed = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
        /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
        /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
        /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
        END { flush() }
    ' "$file"
}
# A classic one-line entry: deb [options] URI suite components...
find_one_line_entry() {
    local file=$1
    awk '
        /^[ \t]*deb[ \t]/ && $0 !~ /-security/ && !done {
            signed = ""
            line = $0
            if (match(line, /\[[^]]*\]/)) {
                opts = substr(line, RSTART + 1, RLENGTH - 2)
                line = substr(line, 1, RSTART - 1) substr(line, RSTART + RLENGTH)
                n = split(opts, o, /[ \t]+/)
                for (i = 1; i <= n; i++) if (o[i] ~ /^signed-by=/) { sub(/^signed-by=/, "", o[i]); signed = o[i] }
            }
            split(line, f, /[ \t]+/)
            if (f[3] ~ /debian/ || f[2] ~ /debian/) { print f[2]; print signed; done = 1 }
        }
    ' "$file"
}

uris=""; signed=""
if [ -f "$apt_dir/sources.list.d/debian.sources" ]; then
    { read -r uris; read -r signed; } < <(find_deb822_entry "$apt_dir/sources.list.d/debian.sources") || true
fi
if [ -z "$uris" ] && [ -f "$apt_dir/sources.list" ]; then
    { read -r uris; read -r signed; } < <(find_one_line_entry "$apt_dir/sources.list") || true
fi
[ -n "$uris" ] || die "no Debian archive entry found in $apt_dir/sources.list.d/debian.sources or $apt_dir/sources.list"
[ -n "$signed" ] || signed=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$signed" ] || die "the archive key $signed named by the Debian entry is not readable"

state="$dest/apt-state"
rm -rf "$state"
mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial" "$state/download"
cat > "$state/parts/sdl-source.sources" <<SOURCES
Types: deb-src
URIs: $uris
Suites: $SDL_SUITE
Components: main
Signed-By: $signed
SOURCES

apt_opts=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$state/parts"
    -o Dir::State::Lists="$state/lists"
    -o Dir::Cache="$state/cache"
    -o Debug::NoLocking=1
)
# Let apt's unprivileged download user write there, so it keeps its sandbox.
if id _apt >/dev/null 2>&1; then chown -R _apt "$state" 2>/dev/null || true; fi

echo "fetch-sdl: reading the signed source index of '$SDL_SUITE'"
apt-get "${apt_opts[@]}" -q update \
    || die "apt could not read the source index of '$SDL_SUITE' (network or archive problem)"
echo "fetch-sdl: downloading $SDL_SOURCE_PACKAGE $SDL_DEBIAN_VERSION"
(cd "$state/download" && apt-get "${apt_opts[@]}" -q source --download-only "$SDL_SOURCE_PACKAGE=$SDL_DEBIAN_VERSION") \
    || die "apt could not download $SDL_SOURCE_PACKAGE $SDL_DEBIAN_VERSION"

tarball="$state/download/$SDL_ORIG_TARBALL"
[ -f "$tarball" ] || die "$SDL_ORIG_TARBALL missing after download"
echo "$SDL_ORIG_SHA256  $tarball" | sha256sum -c --quiet - \
    || die "$SDL_ORIG_TARBALL does not have the pinned SHA-256 $SDL_ORIG_SHA256"

tar -xf "$tarball" -C "$dest" || die "could not unpack $tarball"
[ -f "$tree/CMakeLists.txt" ] || die "unpacked source has no $tree/CMakeLists.txt"
rm -rf "$state"
echo "fetch-sdl: SDL $SDL_UPSTREAM_VERSION source ready at $tree"
