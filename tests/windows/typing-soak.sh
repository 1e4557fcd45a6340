#!/usr/bin/env bash
# Typing into the Windows window under Wine, over and over, at a typist's pace: "-0.4543" typed by
# xdotool at 60 ms a key into the Direct distance, then Tab, as the keys once reached the window
# short ("0.45"). Each round reads the edit back through the clipboard (Shift+Tab returns to the
# edit with its text selected, Ctrl+C copies it) and counts the rounds whose text differs.
#
#   typing-soak.sh <zentrovia.exe> <work folder> [rounds [milliseconds a key]]
#
# The defaults are what make test runs (about two and a half minutes). Runs on an X display without a window manager (xvfb-run), through wine-desktop.sh; WINEPREFIX and
# the rest come from the environment. Prints the counts; fails when a round lost or changed a key.
set -u -o pipefail
program=$1
work=$2
rounds=${3:-300}
delay=${4:-60}
here=$(cd "$(dirname "$0")" && pwd)
typed_text='-0.4543'
expected='-0.45430'  # NM, five decimals, once the edit is left

rm -rf "$work"
mkdir -p "$work"
pid=""
fail() {
    "$here/screen-png.py" "$work/failed.png" >/dev/null 2>&1
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; fi
    echo "typing soak: $* (screen: $work/failed.png)" >&2
    exit 1
}

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }

# A first start: NM, the distance 0.
"$here/wine-run.sh" reg delete 'HKCU\Software\Vandrel\Zentrovia' /f >/dev/null 2>&1
wine "$program" >"$work/program.out" 2>"$work/program.err" </dev/null &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zentrovia' | head -n 1)
[ -n "$window" ] || fail "no window captioned Zentrovia within 30 s"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"

# Alt+B reaches the forward azimuth; the back azimuth, the distance, the unit and Copy, the Direct
# azimuth and then its distance follow in Tab order (the GEO buttons are disabled without a model).
xdotool key --delay 40 alt+b Tab Tab Tab Tab Tab Tab
lost=0
declare -A seen=()
for ((round = 1; round <= rounds; ++round)); do
    printf 'round %d' "$round" | xclip -selection clipboard
    xdotool type --delay "$delay" -- "$typed_text"
    xdotool key --delay 40 Tab shift+Tab ctrl+c
    got=""
    for ((i = 0; i < 50; ++i)); do
        got=$(clipboard)
        [ "$got" != "round $round" ] && break
        sleep 0.1
    done
    [ "$got" = "round $round" ] && fail "round $round: nothing copied from the distance"
    if [ "$got" != "$expected" ]; then
        ((++lost))
        seen[$got]=$((${seen[$got]:-0} + 1))
        echo "round $round: $got" >>"$work/differing.txt"
    fi
done
echo "typing soak: $rounds rounds of '$typed_text' at $delay ms a key, $lost read otherwise"
for text in "${!seen[@]}"; do echo "  '$text': ${seen[$text]} times"; done
[ "$lost" = 0 ] || fail "$lost of $rounds rounds lost or changed a key (each: $work/differing.txt)"
"$here/wine-run.sh" taskkill /im "$(basename "$program")" >/dev/null 2>&1
for ((i = 0; i < 50; ++i)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null
exit 0
