#!/bin/sh
# The real Windows programs with arguments, under Wine: zentrovia.exe (no console of its own) and
# zentrovia.com answer on the handles they are given with the report of the Linux program (line ends
# aside), take arguments beyond the ANSI code page (degree signs, primes) and keep the exit status.
# Arguments: zentrovia.exe, zentrovia.com. WINEPREFIX and the rest come from the environment.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
wine() { "$(dirname "$0")/wine-run.sh" "$@"; }  # output through files, see there
fail() { echo "program answers: $*" >&2; exit 1; }

# The report of the first-start positions, as the Linux program writes it (LF line ends).
expected=$(cat "$here/first-start-report.txt")

for program in "$1" "$2"; do
    name=$(basename "$program")
    got=$(wine "$program" --defaults inverse "60 20 16.1396 N 24 57 13.4278 E" \
        "60 51 47.8344 N 25 07 37.5467 E" | tr -d '\r')
    [ "$got" = "$expected" ] || fail "$name inverse:
$got"
    got=$(wine "$program" --defaults inverse "60°20′16.1396″N 24°57′13.4278″E" \
        "60°51′47.8344″N 25°07′37.5467″E" | tr -d '\r')
    [ "$got" = "$expected" ] || fail "$name with degree signs and primes:
$got"
    got=$(wine "$program" --version | tr -d '\r')
    [ "$got" = "Zentrovia 2.14.0.22" ] || fail "$name --version: $got"
    status=0
    wine "$program" --defaults inverse "north" "60 51 47.8344 N 25 07 37.5467 E" >/dev/null 2>&1 || status=$?
    [ "$status" = 2 ] || fail "$name: an argument that cannot be read gives status $status, not 2"
done
echo "program answers: zentrovia.exe and zentrovia.com answer as on Linux"
