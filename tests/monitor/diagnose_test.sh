#!/usr/bin/env bash
# java -jar <jar> --diagnose, and the live view's no-controller screen, over input devices this
# test makes: in a private mount namespace, a fixture tree shaped like sysfs covers
# /sys/class/input and a fresh /dev (the JVM's own nodes bound back in) holds the pad's event
# node. A pad whose node is readable gives status 0 and "nothing wrong"; the same node readable
# only by root, for a monitor run as nobody, gives status 1 and a finding that names the pad, its
# node, owner, group and mode, and the fix, and the no-controller screen shows that finding. On
# the machine as it is, the status is 1 exactly when a problem's kind is printed.
# Usage: diagnose_test.sh <java> <jar>
set -euo pipefail
java=$1 jar=$2
fail() { echo "FAIL: $*" >&2; echo "--- output" >&2; cat "$work/out" >&2 || true; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
run_env=(env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS
    -u SDL_GAMECONTROLLER_ALLOW_STEAM_VIRTUAL_GAMEPAD -u SDL_GAMECONTROLLERCONFIG -u SNAP -u SNAP_NAME)
problem_kinds='unreadable node|missing node|not a gamepad|no controller|cannot look'
note_kinds='sandbox|steam virtual pad|nothing wrong'

# Every finding starts a line with its kind; continuation lines are indented; none is wider than 78.
check_shape() {
    while IFS= read -r line; do
        [ "${#line}" -le 78 ] || fail "a line of ${#line} columns: $line"
        [[ $line =~ ^(    [^ ]|($problem_kinds|$note_kinds): ) ]] || fail "not a finding's line: $line"
    done <"$work/out"
}
# The output with each finding on one line again.
joined() { sed -e ':a' -e '$!N' -e 's/\n    / /' -e 'ta' -e 'P' -e 'D' "$work/out"; }

# The machine as it is.
status=0
"${run_env[@]}" "$java" -jar "$jar" --diagnose >"$work/out" 2>&1 || status=$?
check_shape
if grep -qE "^($problem_kinds): " "$work/out"; then expected=1; else expected=0; fi
[ "$status" -eq "$expected" ] || fail "status $status on this machine, but problems printed: $expected"

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null || ! command -v setpriv >/dev/null; then
    echo "skipped: the fixture cases need root, unshare and setpriv"
    exit 77
fi

# A pad shaped like the kernel's Xbox 360 pad: the gamepad buttons from BTN_SOUTH, sticks,
# triggers and hat; bitmaps as a 64-bit kernel prints them.
fixture=$work/sys-class-input
pad=$fixture/input7
mkdir -p "$pad/id" "$pad/capabilities" "$pad/event7"
echo "Kiravel test pad" >"$pad/name"
echo 0003 >"$pad/id/bustype"
echo 045e >"$pad/id/vendor"
echo 028e >"$pad/id/product"
echo 20000b >"$pad/capabilities/ev"
echo "7cdb000000000000 0 0 0 0" >"$pad/capabilities/key"
echo 3003f >"$pad/capabilities/abs"
echo 0 >"$pad/properties"
printf 'MAJOR=13\nMINOR=71\nDEVNAME=input/event7\n' >"$pad/event7/uevent"
mkdir -p "$work/dev-input"
: >"$work/dev-input/event7"

# in_namespace <node mode> <command...>: the command with the fixture in place of the input devices.
in_namespace() {
    local mode=$1
    shift
    chmod "$mode" "$work/dev-input/event7"
    unshare --mount sh -c '
        set -e
        work=$1; shift
        mount --make-rprivate /
        mkdir -p "$work/old-dev"
        mount --rbind /dev "$work/old-dev"
        mount -t tmpfs -o mode=755 tmpfs /dev
        for node in null zero full random urandom tty; do
            [ -e "$work/old-dev/$node" ] && touch "/dev/$node" && mount --bind "$work/old-dev/$node" "/dev/$node"
        done
        mkdir /dev/shm /dev/pts /dev/input
        mount --bind "$work/dev-input" /dev/input
        mount --bind "$work/sys-class-input" /sys/class/input
        exec "$@"' sh "$work" "$@"
}

status=0
in_namespace 644 "${run_env[@]}" "$java" -jar "$jar" --diagnose >"$work/out" 2>&1 || status=$?
check_shape
[ "$status" -eq 0 ] || fail "status $status for a readable pad"
joined | grep -qF 'nothing wrong: Nothing wrong found: "Kiravel test pad" (045e:028e) looks readable as a gamepad here.' \
    || fail "no \"nothing wrong\" for a readable pad"
! grep -qE "^($problem_kinds): " "$work/out" || fail "a problem for a readable pad"

# nobody runs a copy of the jar in the test's own folder (mode 755): the checkout's may sit in a
# folder that only root may enter, such as root's home or a mktemp -d folder.
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
cp "$jar" "$work/kiravel-gamepad.jar"
chmod 644 "$work/kiravel-gamepad.jar"
jar=$work/kiravel-gamepad.jar
if ! "${as_nobody[@]}" "$java" -version >/dev/null 2>&1; then
    echo "skipped: the user nobody cannot run $java"
    exit 77
fi
status=0
in_namespace 600 "${as_nobody[@]}" "${run_env[@]}" "$java" -jar "$jar" --diagnose >"$work/out" 2>&1 || status=$?
check_shape
[ "$status" -eq 1 ] || fail "status $status for a pad that nobody cannot read"
finding=$(joined | grep '^unreadable node: ') || fail "no unreadable-node finding"
for words in '"Kiravel test pad" (045e:028e)' '(nobody) cannot read its node /dev/input/event7' \
        'owned by root and group root with mode rw------- (0600)' 'nobody is not in group root' \
        'TAG+="uaccess"' 'sudo usermod -aG input nobody' 'next login'; do
    grep -qF -- "$words" <<<"$finding" || fail "the finding lacks: $words"
done

# The live view's no-controller screen, printed as plain text with output redirected.
status=0
in_namespace 600 "${as_nobody[@]}" "${run_env[@]}" "$java" -jar "$jar" --seconds 3 \
    >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the monitor exited with $status"
grep -q '^No controller connected' "$work/out" || fail "no no-controller screen"
joined | grep -qF 'unreadable node: "Kiravel test pad" (045e:028e) is connected, but this process (nobody)' \
    || fail "the no-controller screen does not show the finding"
echo "--diagnose and the no-controller screen checked"
