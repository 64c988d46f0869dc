#!/usr/bin/env bash
# Runs a command inside the Debian 11 amd64 userland, as in a container of
# it: over a throwaway overlay of the userland (so each run starts from the
# same files), with proc, the host's /dev and /sys, and the given host
# directories and files at their own paths, in the same working directory. Everything
# is mounted in a private mount namespace, so it is all gone when the command
# ends, however it ends.
#
# Usage: in_userland.sh <userland> <host path>... -- <command...>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    scratch=$(mktemp -d /tmp/kiravel-bullseye.XXXXXX)
    trap 'rmdir "$scratch"' EXIT
    status=0
    unshare --mount --propagation private bash "$0" --inside "$scratch" "$@" || status=$?
    exit "$status"
fi
scratch=$2 root=$3
shift 3
shared=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do shared+=("$1"); shift; done
[ $# -gt 1 ] || { echo "usage: in_userland.sh <userland> <host path>... -- <command...>" >&2; exit 2; }
shift

mount -t tmpfs tmpfs "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay overlay -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
top="$scratch/root"
mount -t proc proc "$top/proc"
mount --rbind /dev "$top/dev"
mount --rbind /sys "$top/sys"
for path in "${shared[@]}"; do
    if [ -d "$path" ]; then
        mkdir -p "$top$path"
    else
        mkdir -p "$(dirname "$top$path")"
        touch "$top$path"
    fi
    mount --bind "$path" "$top$path"
done
cwd=/
[ -d "$top$PWD" ] && cwd=$PWD
exec chroot "$top" /usr/bin/env --chdir="$cwd" "$@"
