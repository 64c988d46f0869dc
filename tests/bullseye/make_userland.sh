#!/usr/bin/env bash
# Makes a Debian 11 (bullseye, glibc 2.31) userland with its own OpenJDK 17
# for one architecture, once: later calls find it made. debootstrap fetches it
# from the Debian archive this machine's apt uses, checked against the
# archive's signed index.
#
# amd64 is bootstrapped completely (the tests chroot into it). arm64 only has
# its packages unpacked (debootstrap --foreign, then every downloaded package
# extracted): its programs are run by qemu-aarch64-static with the userland
# as the library root, so nothing of it needs to run at bootstrap, and no
# binfmt handler is registered. Its absolute links are made relative, or
# through the emulator they would lead to the host's own files.
#
# Usage: make_userland.sh <amd64|arm64> DEST_DIR     (makes DEST_DIR/<arch>)
# Exits 77 with a "skipped:" line when the userland cannot be made here.
set -euo pipefail

SUITE=bullseye
INCLUDE=openjdk-17-jre-headless

arch=${1:?usage: make_userland.sh <amd64|arm64> DEST_DIR}
dest=${2:?usage: make_userland.sh <amd64|arm64> DEST_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
root="$dest/$arch"
# The reason is kept beside the userland for the tests that need it.
skip() { echo "skipped: no Debian 11 $arch userland: $*" | tee "$dest/$arch.skipped"; exit 77; }

# A userland made by another version of this script is made anew.
made_by=$(sha256sum < "$0")
if [ -f "$root/.made" ] && [ "$(cat "$root/.made")" = "$made_by" ]; then
    echo "the Debian 11 $arch userland is at $root"
    exit 0
fi
rm -f "$dest/$arch.skipped"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/install-deps.sh test)"
[ "$(id -u)" -eq 0 ] || skip "debootstrap needs root"
command -v unshare >/dev/null || skip "unshare (util-linux) is missing"
uri=$(bash "$here/../../scripts/debian-archive.sh" 2>&1) || skip "$uri"
if [ "$arch" = arm64 ]; then
    qemu=$(command -v qemu-aarch64-static) || skip "qemu-aarch64-static is missing (scripts/install-deps.sh test)"
fi
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$keyring" ] || skip "Debian's archive key $keyring is not readable"

work="$dest/$arch.work"
rm -rf "$work" "$root"
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
# In a mount namespace of its own, so that whatever debootstrap mounts in
# the target (proc, sys) is gone when it ends, also when it fails.
case $arch in
amd64)
    unshare --mount --propagation private \
        debootstrap --variant=minbase --include="$INCLUDE" --keyring="$keyring" \
        "$SUITE" "$work" "$uri" > "$dest/$arch.log" 2>&1 ||
        skip "debootstrap failed (network or archive problem; see $dest/$arch.log)"
    ;;
arm64)
    unshare --mount --propagation private \
        debootstrap --foreign --arch=arm64 --variant=minbase --include="$INCLUDE" --keyring="$keyring" \
        "$SUITE" "$work" "$uri" > "$dest/$arch.log" 2>&1 ||
        skip "debootstrap failed (network or archive problem; see $dest/$arch.log)"
    for deb in "$work"/var/cache/apt/archives/*.deb; do
        dpkg-deb -x "$deb" "$work"
    done
    rm -f "$work"/var/cache/apt/archives/*.deb
    find "$work" -type l -lname '/*' | while read -r link; do
        ln -sfrn "$work$(readlink "$link")" "$link"
    done
    # Its own library cache, or the loader would read the host's and take
    # the host's libraries for those it lists. The userland's ldconfig is a
    # static program and writes inside the root it is given.
    "$qemu" "$work/sbin/ldconfig" -r "$work" || skip "its ldconfig failed under $qemu"
    ;;
*)
    echo "usage: make_userland.sh <amd64|arm64> DEST_DIR" >&2
    exit 2
    ;;
esac
echo "$made_by" > "$work/.made"
mv "$work" "$root"
echo "made the Debian 11 $arch userland at $root in $(($(date +%s) - start)) s ($(du -sm "$root" | cut -f1) MB)"
