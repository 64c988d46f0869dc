#!/bin/sh
# Runs the command when the Debian 11 userland of the architecture was made;
# else prints why it was not (exit 77, a skip).
# Usage: if_userland.sh <userlands directory> <amd64|arm64> <command...>
dir=$1 arch=$2
shift 2
if [ ! -f "$dir/$arch/.made" ]; then
    if [ -f "$dir/$arch.skipped" ]; then cat "$dir/$arch.skipped"; else echo "skipped: the Debian 11 $arch userland was not made"; fi
    exit 77
fi
if [ "$arch" = amd64 ] && [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the Debian 11 amd64 userland is entered by chroot, which needs root"
    exit 77
fi
exec "$@"
