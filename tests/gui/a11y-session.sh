#!/bin/sh
# Runs a command where a screen reader would meet the program: its own X display (Xvfb), its own
# session bus and, on it, the accessibility bus that a desktop session starts for its screen
# reader. Qt's bridge looks for that bus when the program starts; QT_LINUX_ACCESSIBILITY_ALWAYS_ON
# switches the bridge on without a screen reader running. Works as root with no display.
set -eu
work=$(mktemp -d)
# Xvfb is waited for: a server still ending removes its socket file by name, and would take with
# it the socket of the next server given the same display number.
trap 'kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and writes its number once it accepts clients: no guessing
# of a number that another test run may take at the same moment. It must not reset when its last
# client leaves (the accessibility bus's launcher looks at the display and goes): a program
# connecting during the reset is turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        echo "a11y-session: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
dbus-run-session -- sh -c '
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress >/dev/null
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    exec "$@"' a11y-session "$@"
