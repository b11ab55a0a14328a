#!/bin/sh
# private_keyring.sh with-keyring|without-keyring PROGRAM [ARG...]: runs PROGRAM on a D-Bus
# session bus of its own, in a private home removed afterwards. with-keyring starts
# gnome-keyring's Secret Service on that bus with a new, unlocked login keyring;
# without-keyring leaves the bus without one (the bus starts no service by itself, so nothing
# of the machine's own session is reached either way).
set -eu
mode=$1
shift
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home/.local/share" "$root/home/.config" "$root/home/.cache" "$root/run"
chmod 700 "$root/run"
cat >"$root/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$root/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
HOME=$root/home
XDG_DATA_HOME=$HOME/.local/share
XDG_CONFIG_HOME=$HOME/.config
XDG_CACHE_HOME=$HOME/.cache
XDG_RUNTIME_DIR=$root/run
export HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
# The test searches this home for anything written in the clear.
SARN_TEST_KEYRING_HOME=$HOME
SARN_TEST_KEYRING_MODE=$mode
export SARN_TEST_KEYRING_HOME SARN_TEST_KEYRING_MODE
case $mode in
with-keyring | without-keyring) ;;
*)
    echo "private_keyring.sh: with-keyring or without-keyring, not $mode" >&2
    exit 2
    ;;
esac
status=0
dbus-run-session --config-file="$root/bus.conf" -- sh -c '
    if [ "$SARN_TEST_KEYRING_MODE" = with-keyring ]; then
        printf "%s" "keyring-of-the-test" |
            gnome-keyring-daemon --unlock --components=secrets >/dev/null
    fi
    exec "$@"
' sh "$@" || status=$?
exit $status
