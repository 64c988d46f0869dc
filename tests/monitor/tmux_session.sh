# Runs the monitor in detached tmux panes of a fixed size on a private tmux server, for the
# tests that need it in a real terminal. Source it with $java, $jar and $work set.
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

tmux_socket="$work/tmux.sock"
tmx() { tmux -S "$tmux_socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# start_monitor <session> <redirect> <monitor options...>: the monitor in a pane of
# $PANE_COLUMNS (default 100) by 40, its exit status written to $work/<session>.status, and
# everything it writes to the terminal, escapes included, to $work/<session>.raw; the pane stays
# open afterwards so that its last screen can be read. <redirect> is a shell redirection (of
# standard output or input), or "" for none. $MONITOR_ENV holds extra NAME=value words for the
# monitor's environment.
start_monitor() {
    local session=$1 redirect=$2
    shift 2
    {
        echo 'trap true INT'
        # Until tmux pipes the pane to the raw log, nothing is started.
        echo "while [ ! -e $work/$session.raw ]; do sleep 0.05; done"
        printf 'env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS %s %q -jar %q' "${MONITOR_ENV:-}" "$java" "$jar"
        printf ' %q' "$@"
        echo " $redirect"
        echo "echo \$? > $work/$session.status"
        echo 'exec sleep 600'
    } >"$work/$session.sh"
    tmx new-session -d -s "$session" -x "${PANE_COLUMNS:-100}" -y 40 "bash $work/$session.sh"
    tmx pipe-pane -t "$session" -o "cat >> $work/$session.raw"
    local tries=0
    while [ ! -e "$work/$session.raw" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || { echo "FAIL: tmux did not pipe pane $session to $work/$session.raw within 30 s" >&2; exit 1; }
        sleep 0.05
    done
}

screen_of() { tmx capture-pane -p -t "$1"; }
history_of() { tmx capture-pane -p -S - -E - -t "$1"; }
# The history with lines that wrapped at the pane's edge joined again.
joined_history_of() { tmx capture-pane -p -J -S - -E - -t "$1"; }
cursor_visible() { [ "$(tmx display-message -p -t "$1" '#{cursor_flag}')" = 1 ]; }
exited() { [ -s "$work/$1.status" ]; }
exit_status() { cat "$work/$1.status"; }

# wait_exit <session> <seconds>: true once the monitor has exited, false at the deadline.
wait_exit() {
    local deadline=$((SECONDS + $2))
    while ! exited "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
