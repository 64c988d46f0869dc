#!/bin/bash
# apt-get and apt-cache for the fetch scripts' tests (linked under both names
# into a directory put first on the PATH): apt's options are ignored, the
# archive is the directory FAKE_APT_ARCHIVE, and each call is logged to
# FAKE_APT_LOG.
#   apt-get indextargets            the machine's suite at a made-up archive
#   apt-get update                  succeeds
#   apt-get source --download-only <package>=<version>
#   apt-get download <package>:<arch>=<version>
#                                   copy the archive's file of that name here
#   apt-cache showsrc ...           prints the archive's file showsrc
set -u
words=()
while [ $# -gt 0 ]; do
    case $1 in
    -o) shift 2 ;;
    -*) shift ;;
    *) words+=("$1"); shift ;;
    esac
done
echo "$(basename "$0") ${words[*]}" >>"$FAKE_APT_LOG"
serve() {
    [ -f "$FAKE_APT_ARCHIVE/$1" ] || { echo "E: the archive has no $1" >&2; exit 100; }
    cp "$FAKE_APT_ARCHIVE/$1" .
}
case "$(basename "$0") ${words[0]:-}" in
"apt-get indextargets") echo "$(. /etc/os-release && echo "$VERSION_CODENAME") file:/nonexistent/archive" ;;
"apt-get update") ;;
"apt-get source")
    package=${words[1]%%=*}
    for file in "$FAKE_APT_ARCHIVE"/"$package"_*; do serve "$(basename "$file")"; done
    ;;
"apt-get download")
    request=${words[1]}
    package=${request%%:*} arch=${request#*:} arch=${arch%%=*} version=${request#*=}
    serve "${package}_${version}_${arch}.deb"
    ;;
"apt-cache showsrc") cat "$FAKE_APT_ARCHIVE/showsrc" ;;
*) echo "fake apt: unexpected call: $(basename "$0") ${words[*]}" >&2; exit 100 ;;
esac
