# Runs the monitor in detached tmux panes of a fixed size on a private tmux server, for the
# tests that need it in a real terminal. Source it with $java, $jar and $work set.
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

tmux_socket="$work/tmux.sock"
tmx() { tmux -S "$tmux_socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# start_monitor <session> <redirect> <monitor options...>: the monitor in a 100x40 pane, its
# exit status written to $work/<session>.status; the pane stays open afterwards so that its last
# screen can be read. <redirect> is a shell redirection for standard output, or "" for none.
start_monitor() {
    local session=$1 redirect=$2
    shift 2
    {
        echo 'trap true INT'
        printf 'env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS %q -jar %q' "$java" "$jar"
        printf ' %q' "$@"
        echo " $redirect"
        echo "echo \$? > $work/$session.status"
        echo 'exec sleep 600'
    } >"$work/$session.sh"
    tmx new-session -d -s "$session" -x 100 -y 40 "bash $work/$session.sh"
}

screen_of() { tmx capture-pane -p -t "$1"; }
history_of() { tmx capture-pane -p -S - -E - -t "$1"; }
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
