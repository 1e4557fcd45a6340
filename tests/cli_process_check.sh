#!/bin/sh
# The program as a process, where the test doubles of the unit tests cannot reach: no display, a
# full disk and a closed standard output, a folder as standard input, and a live feed.
# Usage: cli_process_check.sh PROGRAM
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"  # never the user's own settings
failures=0

# expect NAME STATUS STDOUT STDERR, after running the command with its output in $scratch.
expect() {
    got_status=$(cat "$scratch/status")
    got_out=$(cat "$scratch/out" 2>/dev/null || true)
    got_err=$(cat "$scratch/err")
    if [ "$got_status" != "$2" ] || [ "$got_out" != "$3" ] || [ "$got_err" != "$4" ]; then
        echo "FAIL $1: status $got_status, stdout [$got_out], stderr [$got_err]"
        echo "     wanted status $2, stdout [$3], stderr [$4]"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$scratch/out" 2>"$scratch/err" </dev/null
echo $? >"$scratch/status"
expect "no display" 1 "" \
    "zentrovia: no display to open the window on; zentrovia --help shows the command line, xvfb-run -a zentrovia opens the window on a virtual display"

# A display that cannot be reached (a stale DISPLAY over ssh): the toolkit aborted with a core dump.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 "$program" >"$scratch/out" 2>"$scratch/err" </dev/null
echo $? >"$scratch/status"
expect "a display that cannot be opened" 1 "" \
    "zentrovia: the display :987 cannot be opened; zentrovia --help shows the command line, xvfb-run -a zentrovia opens the window on a virtual display"

echo "60 24 59 24" | "$program" --defaults --csv inverse >/dev/full 2>"$scratch/err"
echo $? >"$scratch/status"
rm -f "$scratch/out"
expect "standard output on a full disk" 1 "" "zentrovia: cannot write standard output: No space left on device"

# A route of the most waypoints, more than any pipe holds, onto a full disk.
"$program" --defaults --gpx waypoints "60 24" "-33 151" --count 100000 >/dev/full 2>"$scratch/err"
echo $? >"$scratch/status"
expect "waypoints on a full disk" 1 "" "zentrovia: cannot write standard output: No space left on device"

"$program" --defaults inverse "60 24" "59 24" >&- 2>"$scratch/err"
echo $? >"$scratch/status"
expect "standard output closed" 1 "" "zentrovia: cannot write standard output: Bad file descriptor"

"$program" --defaults --csv inverse <"$scratch" >"$scratch/out" 2>"$scratch/err"
echo $? >"$scratch/status"
expect "a folder as standard input" 1 "" "zentrovia: cannot read standard input: Is a directory"

# The program gives its command line the window's settings file, to read only: a stored format
# applies, and a file that is no registry export is reported and left as it is, alone in its folder.
settings="$XDG_CONFIG_HOME/Vandrel/Zentrovia/2.0/settings.reg"
mkdir -p "${settings%/*}"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"Format"=dword:00000002\r\n' >"$settings"
"$program" inverse "10 20" "11 21" >"$scratch/report" 2>"$scratch/err"
echo $? >"$scratch/status"
sed -n 3p "$scratch/report" >"$scratch/out"
expect "the window's stored format" 0 "Latitude:    N 10.00000000" ""
printf 'not a registry export\n' >"$settings"
cp "$settings" "$scratch/unreadable"
"$program" inverse "10 20" "11 21" >"$scratch/report" 2>"$scratch/err"
echo $? >"$scratch/status"
{ sed -n 3p "$scratch/report"; cmp -s "$settings" "$scratch/unreadable" && ls "${settings%/*}"; } >"$scratch/out"
expect "an unreadable settings file is left alone" 0 "Latitude:    N 10:00:00.0000
settings.reg" "zentrovia: stored settings not used: The settings file $settings could not be read (line 1: not a registry file: \"not a registry export\")."
rm -rf "$XDG_CONFIG_HOME"

# A live feed (a coprocess, tail -f, a GPS): each record is written before the program waits for
# the next line, so the first row can be read while the second line has not been written yet.
# The timeout only keeps a program that waits for more input from hanging the test.
mkfifo "$scratch/feed" "$scratch/records"
"$program" --defaults --csv inverse <"$scratch/feed" >"$scratch/records" 2>/dev/null &
feeder=$!
exec 3>"$scratch/feed"
exec 4<"$scratch/records"
echo "60 24 59 24" >&3
first=$(timeout 60 head -n 2 <&4 | tail -n 1 | tr -d "\r")
exec 3>&-
exec 4<&-
wait $feeder
echo 0 >"$scratch/status"
printf '%s' "$first" >"$scratch/out"
: >"$scratch/err"
expect "a live feed is answered line by line" 0 \
    "1,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,60.1532043,NM,111403.734,geodesic," ""

# Input that is not UTF-8, and invisible characters: every byte the program writes is UTF-8, and
# strict readers (Python's csv and json) take each output whole, one record per job line, in order.
printf 'X\355\240\200Y;1 1\nA\300\257B;1 1\nC\340\200\257D;1 1\nE\364\220\200\200F;1 1\n' >"$scratch/bad"
printf 'G\342\200\213H\342\200\250I\342\200\251J\357\273\277K\363\240\200\201L\330\234;1 1\n60 24;59 24\n' >>"$scratch/bad"
for format in csv json; do
    "$program" --defaults --$format inverse <"$scratch/bad" >"$scratch/batch" 2>"$scratch/messages"
    echo $? >"$scratch/status"
    /usr/bin/python3 - "$format" "$scratch/batch" "$scratch/messages" >"$scratch/out" 2>"$scratch/err" <<'PY'
import csv, io, json, sys
fmt, records, messages = sys.argv[1:]
with open(records, 'rb') as f:
    text = f.read().decode('utf-8', errors='strict')
with open(messages, 'rb') as f:
    f.read().decode('utf-8', errors='strict')
if fmt == 'csv':
    rows = list(csv.reader(io.StringIO(text, newline=''), strict=True))[1:]
    lines = [r[0] for r in rows]
else:
    lines = [str(json.loads(l)['line']) for l in text.split('\n') if l]
print(' '.join(lines))
PY
    expect "bytes that are not UTF-8 through --$format" 1 "1 2 3 4 5 6" ""
done

[ "$failures" -eq 0 ]
