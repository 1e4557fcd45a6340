#!/bin/sh
# The program as a process, where the test doubles of the unit tests cannot reach: no display, a
# full disk and a closed standard output, and a folder as standard input.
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

echo "60 24 59 24" | "$program" --defaults --csv inverse >/dev/full 2>"$scratch/err"
echo $? >"$scratch/status"
rm -f "$scratch/out"
expect "standard output on a full disk" 1 "" "zentrovia: cannot write standard output: No space left on device"

"$program" --defaults inverse "60 24" "59 24" >&- 2>"$scratch/err"
echo $? >"$scratch/status"
expect "standard output closed" 1 "" "zentrovia: cannot write standard output: Bad file descriptor"

"$program" --defaults --csv inverse <"$scratch" >"$scratch/out" 2>"$scratch/err"
echo $? >"$scratch/status"
expect "a folder as standard input" 1 "" "zentrovia: cannot read standard input: Is a directory"

[ "$failures" -eq 0 ]
