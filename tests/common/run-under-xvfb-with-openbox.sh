#!/usr/bin/env bash
# Runs a program under a private Xvfb display with openbox managing its windows, as on a
# desktop: the window manager hands the keyboard focus around on clicks. The program is told
# to expect the manager (KYZAN_WINDOW_MANAGER) and fails when it is not there; a missing
# openbox fails here, never skips.
set -eu

if [ -z "${KYZAN_OPENBOX_INSIDE_XVFB:-}" ]; then
    export KYZAN_OPENBOX_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" bash "$0" "$@"
fi

if ! command -v openbox >/dev/null; then
    echo "FAILED: openbox is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi

config_home=$(mktemp -d /tmp/kyzan-openbox-XXXXXX)
XDG_CONFIG_HOME="$config_home" openbox --sm-disable >"$config_home/openbox.log" 2>&1 &
openbox_pid=$!

stop_openbox() {
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
    rm -rf "$config_home"
}
trap stop_openbox EXIT

# The program waits for the manager to announce itself on the root window and fails when it
# does not; openbox must still be running when the program ends.
export KYZAN_WINDOW_MANAGER=Openbox
status=0
"$@" || status=$?

if ! kill -0 "$openbox_pid" 2>/dev/null; then
    echo "FAILED: openbox is not running at the end of the run" >&2
    cat "$config_home/openbox.log" >&2
    exit 1
fi
exit "$status"
