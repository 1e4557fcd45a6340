#!/usr/bin/env bash
# The Windows window in high contrast (HighContrastWindow.exe) under Wine: photographed once painted,
# then every label's and caption's contrast measured in the picture by the Linux build's checker.
#
#   high-contrast.sh <HighContrastWindow.exe> <zentrovia_contrast_check> <picture.png>
#
# Runs on an X display without a window manager (xvfb-run, through wine-desktop.sh); WINEPREFIX
# and the rest come from the environment. A failure is one line on stderr.
set -u -o pipefail
program=$1 check=$2 picture=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "high contrast: $*" >&2; exit 1; }

wine "$program" >/dev/null 2>&1 </dev/null &
pid=$!
cleanup() { kill -KILL "$pid" 2>/dev/null; }
trap cleanup EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zentrovia' | head -n 1) || true
[ -n "$window" ] || fail "no window captioned Zentrovia within 30 s"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT

shoot() { "$here/screen-png.py" "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"; }
shoot "$picture.before"
for ((i = 0; i < 40; ++i)); do
    sleep 0.25
    shoot "$picture"
    if cmp -s "$picture.before" "$picture"; then break; fi
    mv "$picture" "$picture.before"
done
cmp -s "$picture.before" "$picture" || fail "the window kept changing for 10 s"
rm -f "$picture.before"

# Closed as taskkill asks (WM_CLOSE): the system's colours go back.
"$here/wine-run.sh" taskkill /im "$(basename "$program")" >/dev/null || true
for ((i = 0; i < 100; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
"$check" "$picture" || fail "a text below 4.5:1 (picture: $picture)"
