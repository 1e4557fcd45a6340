#!/usr/bin/env bash
# The Windows window itself under Wine, driven as a user would, through the keyboard only: at a
# first start (no settings in the registry) the positions typed into the edits give the report of
# the command line on the clipboard; File > Exit stores the window's place and format; a second
# start shows the stored format; a close request as taskkill sends it (WM_CLOSE) stores the
# window's new place.
#
#   window-under-wine.sh <zentrovia.exe> <work folder>
#
# Runs on an X display without a window manager (xvfb-run), through wine-desktop.sh so that Wine's
# desktop is on that display; WINEPREFIX and the rest come from the environment. Every failure is
# one line on stderr naming the step, with a picture of the screen saved into the work folder.
set -u -o pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
settings='HKCU\Software\Vandrel\Zentrovia'
window_key="$settings\\2.0\\Window"

rm -rf "$work"
mkdir -p "$work"

step="start"
pid=""
fail() {
    local shot
    shot="$work/failed-${step//[^A-Za-z0-9]/-}.png"
    "$here/screen-png.py" "$shot" >/dev/null 2>&1 || shot="no picture: the screen could not be read"
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; fi
    echo "window under wine: $step: $* (screen: $shot)" >&2
    exit 1
}

# Console tools of Wine write through files, see wine-run.sh.
wine_tool() { "$here/wine-run.sh" "$@"; }

# Keys go through XTEST to the window that has the focus, as a keyboard's would. The pause between
# them lets Wine turn each into its messages before the next arrives.
keys() { xdotool key --delay 40 "$@"; }
typed() { xdotool type --delay 40 "$1"; }

# Polls a condition every 0.1 s for at most the given seconds.
within() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 10; ++i)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

# Starts the program without arguments and gives its window the keyboard focus. With no window
# manager nobody else does: xdotool sets the X input focus, which Wine takes as the activation.
window=""
start_program() {
    wine "$program" >"$work/program-$1.out" 2>"$work/program-$1.err" </dev/null &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zentrovia' | head -n 1)
    [ -n "$window" ] || fail "no window captioned Zentrovia within 30 s"
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"
}

# The text in the X clipboard, line ends as on Linux.
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Alt+B reaches the Bearing / Distance group, the focus on the forward azimuth; Tab runs the back
# azimuth, the distance (the GEO button is disabled without a model), the unit button and the Copy
# button, which Space presses. The report must reach the clipboard as expected.
copy_report_expecting() {
    keys alt+b Tab Tab Tab Tab space
    if ! within 10 clipboard_is "$1"; then
        clipboard >"$work/clipboard-${step//[^A-Za-z0-9]/-}.txt"
        fail "the copied report differs from the expected one (got: $work/clipboard-${step//[^A-Za-z0-9]/-}.txt)"
    fi
}

# Waits for the program to end and checks that it ended well.
wait_for_end() {
    within 15 ended || fail "the program still runs 15 s after $1"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" = 0 ] || fail "the program ended with status $status after $1"
}

# Prints the stored window values as "Left Top Format" in decimal; fails when one is missing.
# Called in a subshell: its caller exits when it fails.
stored_window() {
    local listing left top format
    listing=$(wine_tool reg query "$window_key" | tr -d '\r') || fail "no key $window_key in the registry"
    dword() { awk -v name="$1" '$1 == name && $2 == "REG_DWORD" { print $3 }' <<<"$listing"; }
    left=$(dword Left) top=$(dword Top) format=$(dword Format)
    [ -n "$left" ] && [ -n "$top" ] && [ -n "$format" ] ||
        fail "Left, Top and Format are not all REG_DWORD values of $window_key: ${listing//$'\n'/ }"
    echo "$((left)) $((top)) $((format))"
}

# The reports as the command line writes them (zentrovia --defaults inverse). First in the format
# of a first start, for the positions typed.
report_dms=$(cat "$here/../fixtures/first-start-report.txt")
# Then in degrees and decimal minutes (--format dm) after Ctrl+M: the switch takes the positions
# back from the edits, which show minutes to 8 decimals (N 60:20.26899333 E 024:57.22379667,
# N 60:51.79724000 E 025:07.62577833), so the feet move in their last digit. The Linux window
# does the same.
report_dm='BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60:20.268993
Longitude:   E 024:57.223797
Destination
Latitude:    N 60:51.797240
Longitude:   E 025:07.625778
Azimuth (GEO)
Forward:     009.139
Back:        189.290
Distance:    32.027 NM
Other units
NM:          32.02730
Metres:      59,314.56188
ft:          194,601.58098
mi:          36.85636
-----------------------------'

step="no settings"
wine_tool reg delete "$settings" /f >/dev/null 2>&1
if wine_tool reg query "$settings" >/dev/null 2>&1; then fail "$settings is still in the registry"; fi

step="first start"
start_program first

# Each group's edits in Tab order: degrees, minutes, seconds, the hemisphere button (left as it
# is), then the longitude's degrees, minutes, seconds. The access key puts the focus into the
# first edit, Ctrl+A selects its text and typing replaces it; Tab selects the next edit's text.
type_group() {
    keys "alt+$1" ctrl+a
    typed "$2"; keys Tab; typed "$3"; keys Tab; typed "$4"; keys Tab Tab
    typed "$5"; keys Tab; typed "$6"; keys Tab; typed "$7"
}
step="typing the positions"
type_group o 60 20 16.1396 24 57 13.4278
type_group d 60 51 47.8344 25 07 37.5467
keys Tab  # leaving the last edit takes its value

step="first copy"
copy_report_expecting "$report_dms"

step="format by Ctrl+M"
keys ctrl+m

step="File > Exit"
keys alt+f e  # the menu's loop takes the E from the queue once it runs
wait_for_end "File > Exit"

step="stored after Exit"
values=$(stored_window) || exit 1
read -r left top format <<<"$values"
[ "$format" = 1 ] || fail "Format is $format, not 1 (degrees and decimal minutes) after Ctrl+M"

step="second start"
start_program second
copy_report_expecting "$report_dm"

# Moved as a window manager would move it (there is none): Wine tells the program, which keeps
# the place when it is closed.
step="moving the window"
read -r x y < <(xdotool getwindowgeometry --shell "$window" | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }')
xdotool windowmove --sync "$window" $((x + 100)) $((y + 60)) || fail "xdotool could not move the window"

step="close by taskkill"
wine_tool taskkill /im "$(basename "$program")" >/dev/null || fail "taskkill found no zentrovia.exe to close"
wait_for_end "taskkill's close request"

step="stored after taskkill"
values=$(stored_window) || exit 1
read -r left2 top2 format2 <<<"$values"
[ "$left2 $top2" = "$((left + 100)) $((top + 60))" ] ||
    fail "the stored place is $left2, $top2, not $((left + 100)), $((top + 60)) (moved from $left, $top)"
[ "$format2" = 1 ] || fail "Format is $format2 after the second run, not the stored 1"

echo "window under wine: typed positions, Copy, Exit, stored format and place work as on Linux"
