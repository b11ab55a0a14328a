#!/usr/bin/env bash
# The viewer started with a sample opens it in the editor and the renderer draws it; the
# preview full-screen shortcut and Escape act on the window; a second launch hands its file to
# the running viewer and ends.
# Usage: viewer_opens_document_test.sh SARN_VIEWER SAMPLE OTHER_SAMPLE (run under an X server)
set -u
viewer=$1
sample=$2
other=$3
work=$(mktemp -d)
log="$work/viewer.log"
cleanup() {
    [[ -n ${pid:-} ]] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A private home, settings and runtime folder: no state from the user or other tests.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="kelm.sarn.viewer.window.debug=true"

fail() {
    echo "FAIL: $1"
    cat "$log"
    exit 1
}

wait_for_log() {
    local pattern=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 5))); do
        grep -q -- "$pattern" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# The X server of xvfb-run now and then takes a moment after it says it is ready: wait until it
# answers before the viewer connects to it.
for _ in $(seq 1 50); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.2
done

"$viewer" "$sample" >"$log" 2>&1 &
pid=$!

wait_for_log "document rendered" 90 || fail "the sample was never rendered"

window=$(xdotool search --sync --onlyvisible --name " — Sarn\.Kelm$" | head -n 1)
[[ -n $window ]] || fail "no window titled '<document> — Sarn.Kelm'"
xdotool mousemove --window "$window" 400 300
xdotool windowfocus --sync "$window" 2>/dev/null

# Sends a key until the viewer logs its effect: on a loaded machine the first key can arrive
# before the window has the keyboard focus.
press_until() {
    local key=$1 pattern=$2
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$window" 2>/dev/null
        xdotool key --clearmodifiers "$key"
        wait_for_log "$pattern" 10 && return 0
    done
    return 1
}

press_until ctrl+shift+f "preview full screen on" || fail "Ctrl+Shift+F did not enter preview full screen"
press_until Escape "preview full screen off" || fail "Escape did not leave preview full screen"

# A second launch forwards its file to this viewer and ends at once.
"$viewer" "$other" >"$work/second.log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "the second launch ended with status $status"
wait_for_log "opening .*$(basename "$other")" 15 || fail "the running viewer did not open the handed-over file"

# The engine's own teardown (its page processes, its GPU thread) takes a while when the machine
# is busy: seconds on two cores shared with other browser tests. The test asks for a clean exit,
# not a fast one; a viewer still running after a minute is stuck.
kill -TERM "$pid"
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the viewer did not quit within 60 s of SIGTERM"
wait "$pid"
status=$?
pid=
[[ $status -eq 0 ]] || fail "the viewer exited with status $status"
echo "PASS: rendered, full screen entered and left, second launch handed over, clean exit"
