#!/usr/bin/env bash
# Fetches SDL 3's source from Debian's archive with apt alone and unpacks it.
#
# The archive is the one this machine's apt uses; a private deb-src entry for
# the suite that carries SDL 3 is written next to private apt state, so the
# system's apt configuration is never touched. apt verifies every file against
# the suite's signed index; the tarball's SHA-256 is checked once more against
# the one cmake/sdl-sources.txt pins.
#
# The pinned Debian revision is taken when the suite still lists it. A suite
# moves on, so a later revision is taken instead when the index says its
# upstream tarball is the pinned one (same file name and SHA-256): it builds
# the same SDL. With neither, the error names the way out, a pinned tarball
# given to the build.
#
# Usage: fetch-sdl.sh DEST_DIR      (unpacks to DEST_DIR/SDL3-<version>)
#        fetch-sdl.sh --pick-revision < <apt-cache showsrc output>
#                                   (prints the revision it would download)
set -euo pipefail

SDL_SUITE=trixie
SDL_SOURCE_PACKAGE=libsdl3
SDL_DEBIAN_VERSION=3.2.10+ds-1
SDL_UPSTREAM_VERSION=3.2.10

die() { echo "fetch-sdl: error: $*" >&2; exit 1; }

pins="$(dirname "$0")/../cmake/sdl-sources.txt"
read -r _ SDL_ORIG_SHA256 SDL_ORIG_TARBALL < <(grep "^$SDL_UPSTREAM_VERSION " "$pins") ||
    die "$pins pins no SDL $SDL_UPSTREAM_VERSION"

# The revisions of the source index on stdin whose upstream tarball is the
# pinned one, one a line.
revisions_with_pinned_tarball() {
    local version="" line
    while IFS= read -r line; do
        case $line in
        "Version: "*) version=${line#Version: } ;;
        " $SDL_ORIG_SHA256 "*" $SDL_ORIG_TARBALL") echo "$version" ;;
        esac
    done
}

# The revision to download, from the source index on stdin, or an error.
pick_revision() {
    local revisions
    revisions=$(revisions_with_pinned_tarball | sort -uV)
    if grep -qxF "$SDL_DEBIAN_VERSION" <<<"$revisions"; then
        echo "$SDL_DEBIAN_VERSION"
    elif [ -n "$revisions" ]; then
        tail -n 1 <<<"$revisions"
    else
        die "'$SDL_SUITE' no longer lists $SDL_SOURCE_PACKAGE $SDL_DEBIAN_VERSION, nor any revision" \
            "built from the pinned $SDL_ORIG_TARBALL (SHA-256 $SDL_ORIG_SHA256). Build from a" \
            "pinned tarball instead: make build SDL_TARBALL=<file> (or cmake" \
            "-DKIRAVEL_SDL_TARBALL=<file>), with a file that cmake/sdl-sources.txt pins."
    fi
}

if [ "${1:-}" = --pick-revision ]; then
    pick_revision
    exit 0
fi

dest=${1:?usage: fetch-sdl.sh DEST_DIR}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
tree="$dest/SDL3-$SDL_UPSTREAM_VERSION"
if [ -f "$tree/CMakeLists.txt" ]; then
    echo "fetch-sdl: SDL $SDL_UPSTREAM_VERSION source already at $tree"
    exit 0
fi

# The Debian archive this machine installs from, as apt itself reports it.
# Debian signs every suite with the keys in debian-archive-keyring.
uris=$(bash "$(dirname "$0")/debian-archive.sh") || die "no Debian archive to fetch SDL's source from"
signed=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$signed" ] || die "Debian's archive key $signed is not readable (package debian-archive-keyring)"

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
revision=$(apt-cache "${apt_opts[@]}" showsrc --only-source "$SDL_SOURCE_PACKAGE" | pick_revision)
[ "$revision" = "$SDL_DEBIAN_VERSION" ] ||
    echo "fetch-sdl: '$SDL_SUITE' no longer lists $SDL_DEBIAN_VERSION; $revision has the same upstream tarball"
echo "fetch-sdl: downloading $SDL_SOURCE_PACKAGE $revision"
(cd "$state/download" && apt-get "${apt_opts[@]}" -q source --download-only "$SDL_SOURCE_PACKAGE=$revision") \
    || die "apt could not download $SDL_SOURCE_PACKAGE $revision"

tarball="$state/download/$SDL_ORIG_TARBALL"
[ -f "$tarball" ] || die "$SDL_ORIG_TARBALL missing after download"
echo "$SDL_ORIG_SHA256  $tarball" | sha256sum -c --quiet - \
    || die "$SDL_ORIG_TARBALL does not have the pinned SHA-256 $SDL_ORIG_SHA256"

tar -xf "$tarball" -C "$dest" || die "could not unpack $tarball"
[ -f "$tree/CMakeLists.txt" ] || die "unpacked source has no $tree/CMakeLists.txt"
rm -rf "$state"
echo "fetch-sdl: SDL $SDL_UPSTREAM_VERSION source ready at $tree"
