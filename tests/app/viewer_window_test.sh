#!/usr/bin/env bash
# The viewer opens a visible window and quits cleanly when asked to terminate.
# Usage: viewer_window_test.sh PATH_TO_SARN_VIEWER (run under an X server)
set -u
viewer=$1
work=$(mktemp -d)
log="$work/viewer.log"
trap 'rm -rf "$work"' EXIT
# A private home, settings and runtime folder: no state from the user or other tests.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

QT_QPA_PLATFORM=xcb "$viewer" >"$log" 2>&1 &
pid=$!

shown=no
for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    if xwininfo -name "Sarn.Kelm" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        shown=yes
        break
    fi
    sleep 0.2
done

if [[ $shown != yes ]]; then
    echo "FAIL: no visible window titled 'Sarn.Kelm' appeared"
    kill -KILL "$pid" 2>/dev/null
    cat "$log"
    exit 1
fi

kill -TERM "$pid"
status=0
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the viewer did not quit within 10 s of SIGTERM"
    kill -KILL "$pid"
    cat "$log"
    exit 1
fi
wait "$pid" || status=$?
if [[ $status -ne 0 ]]; then
    echo "FAIL: the viewer exited with status $status"
    cat "$log"
    exit 1
fi
echo "PASS: window shown, clean exit"
