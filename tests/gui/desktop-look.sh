#!/usr/bin/env bash
# The real program in a KDE session's colours and font, as Qt reads them from kdeglobals: its
# window photographed once painted, its size checked, and every label's and caption's contrast
# measured in the picture.
#
#   desktop-look.sh <zentrovia> <zentrovia_contrast_check> <colours file or -> <font points>
#                   <width>x<height> <picture.png> [settings.reg]
#
# Colours "-" leaves Qt's own light palette for the KDE session (a #D6D2D0 face). Runs on an X
# display (xvfb-run) without a window manager. A failure is one line on stderr.
set -u -o pipefail
program=$1 check=$2 colours=$3 points=$4 size=$5 picture=$6 seed=${7:-}
here=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "desktop look: $*" >&2; exit 1; }

work=$(mktemp -d)
pid=""
# Ended as a session ends it (SIGTERM: the window closes as File > Exit does).
cleanup() {
    if [ -n "$pid" ]; then
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

{
    printf '[General]\nfont=DejaVu Sans,%s,-1,5,50,0,0,0,0,0\n\n' "$points"
    if [ "$colours" != "-" ]; then cat "$colours"; fi
} >"$work/kdeglobals"
mkdir -p "$work/Vandrel/Zentrovia/2.0"
if [ -n "$seed" ]; then cp "$seed" "$work/Vandrel/Zentrovia/2.0/settings.reg"; fi

XDG_CONFIG_HOME=$work XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=xcb \
    "$program" >"$work/program.out" 2>&1 </dev/null &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zentrovia' | head -n 1) || true
[ -n "$window" ] || fail "no window captioned Zentrovia within 30 s"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
[ "${WIDTH}x${HEIGHT}" = "$size" ] || fail "the window is ${WIDTH}x${HEIGHT}, not $size"

# Painted when two pictures a quarter of a second apart agree (within 10 s).
shoot() { "$here/windows/screen-png.py" "$1" "$X" "$Y" "$WIDTH" "$HEIGHT"; }
shoot "$work/before.png"
for ((i = 0; i < 40; ++i)); do
    sleep 0.25
    shoot "$work/after.png"
    if cmp -s "$work/before.png" "$work/after.png"; then break; fi
    mv "$work/after.png" "$work/before.png"
done
[ -f "$work/after.png" ] && cmp -s "$work/before.png" "$work/after.png" || fail "the window kept changing for 10 s"
cp "$work/after.png" "$picture"

"$check" "$picture" || fail "a text below 4.5:1 (picture: $picture)"
