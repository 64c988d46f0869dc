#!/usr/bin/env bash
# A diagnosis scenario inside the lab's guest, run as root by guest_job.sh: plugs the case's
# devices in through their device programs, then runs the diagnosis probe (DiagnosisProbe) beside
# the bridge, and for the unreadable pad also the monitor's --diagnose and its no-controller
# screen, as the unprivileged user nobody. Its last line is PASS or FAIL.
#
# Usage: diagnosis_scenario.sh unreadable|hidden|flightstick|steam DEVICES_DIR JAVA JAR CLASSES
set -uo pipefail
case=$1 devices=$2 java=$3 jar=$4 classes=$5
fail() { echo "FAIL: $*"; exit 1; }
tmp=/run/tmp
mkdir -p "$tmp"
chmod 1777 "$tmp"
# nobody runs copies of the jar and the lab's classes under /run/tmp: the checkout's may sit in a
# folder that only root may enter, such as root's home or a mktemp -d folder.
mkdir -p "$tmp/app"
cp "$jar" "$tmp/app/kiravel-gamepad.jar"
cp -R "$classes" "$tmp/app/classes"
chmod -R a+rX "$tmp/app"
jar=$tmp/app/kiravel-gamepad.jar classes=$tmp/app/classes
jvm=("$java" -Xcheck:jni -XX:-UsePerfData -Djava.io.tmpdir="$tmp" -Djava.library.path=/nonexistent)
probe=("${jvm[@]}" -cp "$jar:$classes" quorvane.Kiravel.gamepad.lab.DiagnosisProbe)
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# plug <fd> <program> <args...>: starts a device program with its commands on fd and plugs it in.
plug() {
    local fd=$1 name
    shift
    name=$(basename "$1")-$fd
    mkfifo "$tmp/$name.in"
    "$@" <"$tmp/$name.in" >"$tmp/$name.out" &
    eval "exec $fd>\"$tmp/$name.in\""
    echo plug >&"$fd"
    for _ in $(seq 1 200); do
        grep -q '^ok' "$tmp/$name.out" && return 0
        grep -q '^error' "$tmp/$name.out" && break
        sleep 0.1
    done
    fail "$* did not plug in: $(cat "$tmp/$name.out")"
}

# The event node of the input device called $1, once devtmpfs has made it.
node_of() {
    local dir event
    for dir in /sys/class/input/input*; do
        [ "$(cat "$dir/name")" = "$1" ] || continue
        for event in "$dir"/event*; do
            for _ in $(seq 1 50); do
                [ -e "/dev/input/${event##*/}" ] && { echo "/dev/input/${event##*/}"; return 0; }
                sleep 0.1
            done
        done
    done
    return 1
}

case $case in
unreadable)
    plug 3 "$devices/uinput_xpad" x360
    node=$(node_of "Microsoft X-Box 360 pad") || fail "the pad has no event node"
    chown root:root "$node"
    chmod 600 "$node"
    echo "the pad's node: $(ls -l "$node")"
    status=0
    "${as_nobody[@]}" "${jvm[@]}" -jar "$jar" --diagnose >"$tmp/diagnose.out" 2>&1 || status=$?
    echo "--- java -jar kiravel-gamepad.jar --diagnose, as nobody: status $status"
    cat "$tmp/diagnose.out"
    [ "$status" -eq 1 ] || fail "--diagnose gave status $status for an unreadable pad"
    grep -q '^unreadable node: "Microsoft X-Box 360 pad" (045e:028e)' "$tmp/diagnose.out" \
        || fail "--diagnose does not name the unreadable pad"
    "${as_nobody[@]}" "${jvm[@]}" -jar "$jar" --seconds 5 >"$tmp/screen.out" 2>&1 || fail "the monitor failed"
    echo "--- the monitor's last screen, as nobody"
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /^Kiravel gamepad monitor/ { last = "" } { last = last $0 "\n\n" } END { printf "%s", last }' \
        "$tmp/screen.out"
    grep -q '^No controller connected' "$tmp/screen.out" || fail "the monitor showed no no-controller screen"
    grep -q '^unreadable node: "Microsoft X-Box 360 pad" (045e:028e)' "$tmp/screen.out" \
        || fail "the no-controller screen does not show the finding"
    echo "--- the probe, as nobody"
    "${as_nobody[@]}" "${probe[@]}" unreadable "$tmp/make-readable" >"$tmp/probe.out" 2>&1 &
    probe_pid=$!
    for _ in $(seq 1 600); do
        [ -e "$tmp/make-readable" ] && break
        kill -0 "$probe_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -e "$tmp/make-readable" ]; then
        chmod 644 "$node"
        echo "made readable: $(ls -l "$node")"
    fi
    wait "$probe_pid"
    cat "$tmp/probe.out"
    ;;
hidden)
    plug 3 "$devices/uinput_xpad" x360
    node_of "Microsoft X-Box 360 pad" >/dev/null || fail "the pad has no event node"
    # An empty /dev/input, in a mount namespace of the probe's own.
    unshare --mount sh -c 'mount --make-rprivate / && mount -t tmpfs tmpfs /dev/input && exec "$@"' sh \
        "${probe[@]}" hidden
    ;;
flightstick)
    plug 3 "$devices/uinput_stick"
    node_of "Kiravel lab flight stick" >/dev/null || fail "the stick has no event node"
    "${probe[@]}" flightstick
    ;;
steam)
    plug 3 "$devices/uinput_xpad" x360
    plug 4 "$devices/uinput_xpad" steam
    node_of "Microsoft X-Box 360 pad 0" >/dev/null || fail "Steam's virtual pad has no event node"
    "${probe[@]}" steam
    ;;
*)
    fail "no case $case"
    ;;
esac
