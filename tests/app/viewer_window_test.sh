#!/usr/bin/env bash
# The viewer opens a visible window without a warning about QML types on the way, and quits
# cleanly when asked to terminate, and when the user presses the Quit key.
# Usage: viewer_window_test.sh PATH_TO_SARN_VIEWER (run under an X server)
set -u
viewer=$1
work=$(mktemp -d)
log="$work/viewer.log"
pid=
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A private home, settings and runtime folder: no state from the user or other tests.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $1"
    cat "$log"
    exit 1
}

# The X server of xvfb-run now and then takes a moment after it says it is ready: wait until it
# answers before the viewer connects to it.
for _ in $(seq 1 50); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.2
done

# Starts the viewer and waits until its window is shown.
start_viewer() {
    QT_QPA_PLATFORM=xcb "$viewer" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || break
        if xwininfo -name "Sarn.Kelm" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            return 0
        fi
        sleep 0.2
    done
    fail "no visible window titled 'Sarn.Kelm' appeared"
}

# Waits up to a minute for the viewer to end (the engine's teardown takes seconds on a busy
# machine; a viewer still running after a minute is stuck), and checks that it ended well.
expect_clean_exit() {
    local how=$1 status=0
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the viewer did not quit within 60 s of $how"
    wait "$pid" || status=$?
    pid=
    [[ $status -eq 0 ]] || fail "the viewer exited with status $status after $how"
}

start_viewer
# Every QML module the window uses is registered by now.
grep -F "is neither a QObject" "$log" && fail "a QML type registration warned at start-up"
kill -TERM "$pid"
expect_clean_exit SIGTERM

# Ctrl+Q quits too: nothing is unsaved, so nothing is asked. The key is sent again until the
# window has the keyboard focus on a loaded machine.
start_viewer
window=$(xdotool search --onlyvisible --name "^Sarn.Kelm" | head -n 1)
[[ -n $window ]] || fail "the window cannot be found"
for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.1
    done
done
expect_clean_exit Ctrl+Q
echo "PASS: window shown with no QML type warning, clean exit on SIGTERM and on Ctrl+Q"
