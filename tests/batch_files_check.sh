#!/usr/bin/env bash
# A batch between files, as a GIS or spreadsheet user runs one: --input and --output, a run killed
# half-way (nothing under the output's name, an earlier output kept whole), and a table with its
# own columns read back by pandas.
# Usage: batch_files_check.sh PROGRAM
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cat >"$scratch/legs.csv" <<'CSV'
id,name,lat1,lon1,lat2,lon2
17,"Helsinki, EFHK",60.3378,24.9537,59.4133,24.8328
0042,Tallinn,60,24,59,24
CSV
want=$'line,id,name,origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,back_azimuth,distance,unit,distance_m,path,error\r
2,17,"Helsinki, EFHK",60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,103.220997,km,103220.997,geodesic,\r
3,0042,Tallinn,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,111.403734,km,111403.734,geodesic,\r'

# Files named by the options, and "-" for the standard streams.
"$program" --defaults --csv --unit km --input "$scratch/legs.csv" --output "$scratch/out.csv" inverse ||
    fail "--input/--output: status $?"
[ "$(cat "$scratch/out.csv")" = "$want" ] || fail "--output wrote: $(cat "$scratch/out.csv")"
[ "$("$program" --defaults --csv --unit km --input - --output - inverse <"$scratch/legs.csv")" = "$want" ] ||
    fail "- as standard input and output"
ls "$scratch" | grep -q part && fail "a temporary file was left: $(ls "$scratch")"

# An input that cannot be read: one message, no output file.
"$program" --defaults --csv --input "$scratch/none.csv" --output "$scratch/none.out" inverse 2>"$scratch/err"
status=$?
[ $status -eq 1 ] || fail "missing input: status $status"
[ "$(cat "$scratch/err")" = "zentrovia: cannot read \"$scratch/none.csv\": No such file or directory" ] ||
    fail "missing input: $(cat "$scratch/err")"
[ ! -e "$scratch/none.out" ] || fail "missing input left an output file"

# Killed while the input is still coming: the earlier output stays as it was, no half file is
# left under its name or beside it.
printf 'kept\n' >"$scratch/run.csv"
mkfifo "$scratch/feed"
for signal in TERM INT; do
    (printf '60 24 59 24\n60 24 59 24\n'; sleep 30) >"$scratch/feed" &
    feeder=$!
    "$program" --defaults --csv --input "$scratch/feed" --output "$scratch/run.csv" inverse &
    pid=$!
    sleep 1
    kill -"$signal" $pid
    wait $pid
    status=$?
    kill $feeder 2>/dev/null
    wait $feeder 2>/dev/null
    [ $status -ne 0 ] || fail "killed by SIG$signal: status 0"
    [ "$(cat "$scratch/run.csv")" = "kept" ] || fail "SIG$signal: the output is now $(head -c 200 "$scratch/run.csv")"
    ls "$scratch" | grep -q part && fail "SIG$signal left $(ls "$scratch" | grep part)"
done

# A failed line still completes the file (its record says why); status 1.
printf 'lat1,lon1,lat2,lon2\n60,24,59,24\n95,24,59,24\n' |
    "$program" --defaults --csv --output "$scratch/partly.csv" inverse 2>/dev/null
[ $? -eq 1 ] || fail "a failed line: status not 1"
[ "$(wc -l <"$scratch/partly.csv")" -eq 3 ] || fail "a failed line: $(cat "$scratch/partly.csv")"

# pandas (Debian's, beside the system's Python) reads the table back with the IDs as they were (text, leading zeros kept) and the
# results as numbers.
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
    /usr/bin/python3 - "$scratch/out.csv" <<'PY' || fail "pandas round trip"
import sys
import pandas as pd
t = pd.read_csv(sys.argv[1], dtype={"id": str})
assert list(t.columns[:3]) == ["line", "id", "name"], list(t.columns)
assert list(t["id"]) == ["17", "0042"], list(t["id"])
assert list(t["name"]) == ["Helsinki, EFHK", "Tallinn"], list(t["name"])
assert list(t["distance_m"]) == [103220.997, 111403.734], list(t["distance_m"])
assert t["error"].isna().all()
PY
else
    fail "python3-pandas is not installed (scripts/setup installs it)"
fi

[ $failures -eq 0 ] && echo "ok" || exit 1
