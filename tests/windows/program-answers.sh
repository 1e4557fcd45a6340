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
expected=$(cat "$here/../fixtures/first-start-report.txt")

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
# The bytes exactly: CSV records end CR LF (not CR CR LF, as a text-mode stream made them), JSON
# records, reports and messages CR LF.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '60 24 59 24\nnorth;59 24\n' >"$scratch/jobs"
printf '%s\r\n' \
    line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,back_azimuth,distance,unit,distance_m,path,error \
    1,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,111403.734,geodesic, \
    '2,,,,,,,,,,geodesic,"ORIGIN ""north"": no position found in the text"' >"$scratch/csv.expected"
printf '%s\r\n' 'zentrovia: line 2: ORIGIN "north": no position found in the text' >"$scratch/err.expected"
sed 's/$/\r/' "$here/../fixtures/first-start-report.txt" >"$scratch/report.expected"
# A GPX route ends its lines as the system does, as every text file a Windows GPS program reads;
# the point between lies where GeodSolve -I 60 24 59 24 puts half of the line (59.50001925577).
printf '%s\r\n' \
    '<?xml version="1.0" encoding="UTF-8"?>' \
    '<gpx version="1.1" creator="Zentrovia" xmlns="http://www.topografix.com/GPX/1/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">' \
    '  <rte>' \
    '    <rtept lat="60.000000000" lon="24.000000000"><name>WP001</name></rtept>' \
    '    <rtept lat="59.500019256" lon="24.000000000"><name>WP002</name></rtept>' \
    '    <rtept lat="59.000000000" lon="24.000000000"><name>WP003</name></rtept>' \
    '  </rte>' \
    '</gpx>' >"$scratch/gpx.expected"
same() { cmp -s "$1" "$2" || fail "$3: the bytes differ: $(od -c "$1" | head -n 20)"; }
for program in "$1" "$2"; do
    name=$(basename "$program")
    status=0
    WINE_STDIN="$scratch/jobs" wine "$program" --defaults --unit km --csv inverse >"$scratch/csv" \
        2>"$scratch/err" || status=$?
    [ "$status" = 1 ] || fail "$name --csv: status $status, not 1"
    same "$scratch/csv" "$scratch/csv.expected" "$name --csv"
    same "$scratch/err" "$scratch/err.expected" "$name --csv messages"
    WINE_STDIN="$scratch/jobs" wine "$program" --defaults --json inverse >"$scratch/json" 2>/dev/null || true
    crlf=$(od -An -tx1 "$scratch/json" | tr -d ' \n' | grep -o 0d0a | wc -l)
    [ "$crlf" = 2 ] && [ "$(tr -cd '\r\n' <"$scratch/json" | wc -c)" = 4 ] ||
        fail "$name --json: not one CR LF after each of two records: $(od -c "$scratch/json" | tail -n 5)"
    wine "$program" --defaults inverse "60 20 16.1396 N 24 57 13.4278 E" "60 51 47.8344 N 25 07 37.5467 E" \
        >"$scratch/report"
    same "$scratch/report" "$scratch/report.expected" "$name report"
    wine "$program" --defaults --gpx waypoints "60 24" "59 24" --count 3 >"$scratch/gpx"
    same "$scratch/gpx" "$scratch/gpx.expected" "$name --gpx"
done
echo "program answers: zentrovia.exe and zentrovia.com answer as on Linux, byte for byte"
