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
# left under its name or beside it. With job control on, a background run takes interrupts (a
# script's background jobs otherwise start with SIGINT ignored, and that stays so).
printf 'kept\n' >"$scratch/run.csv"
mkfifo "$scratch/feed"
set -m
for signal in TERM INT HUP; do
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
set +m

# A hang-up the parent ignores (nohup) stays ignored: the run goes on and completes its file.
(printf '60 24 59 24\n'; sleep 2; printf '60 24 59 24\n') >"$scratch/feed" &
feeder=$!
(trap '' HUP; exec "$program" --defaults --csv --input "$scratch/feed" --output "$scratch/run.csv" inverse) &
pid=$!
sleep 1
kill -HUP $pid
wait $pid
status=$?
wait $feeder
[ $status -eq 0 ] || fail "an ignored SIGHUP: status $status"
[ "$(wc -l <"$scratch/run.csv")" -eq 3 ] || fail "an ignored SIGHUP: the output is $(cat "$scratch/run.csv")"

# --output naming the input, by the same path, through a link, by a second name or as the file
# standard input comes from: refused before anything is read or written, the input kept whole.
cp "$scratch/legs.csv" "$scratch/own.csv"
ln -s own.csv "$scratch/own-link.csv"
ln "$scratch/own.csv" "$scratch/own-hard.csv"
for output in own.csv own-link.csv own-hard.csv ./own.csv; do
    "$program" --defaults --csv --input "$scratch/own.csv" --output "$scratch/$output" inverse 2>"$scratch/err"
    status=$?
    [ $status -eq 2 ] || fail "--output $output over its input: status $status"
    [ "$(cat "$scratch/err")" = "zentrovia: --output \"$scratch/$output\" is the input file; the records would destroy it: write them to another file" ] ||
        fail "--output $output over its input: $(cat "$scratch/err")"
    cmp -s "$scratch/legs.csv" "$scratch/own.csv" || fail "--output $output changed the input"
done
"$program" --defaults --csv --output "$scratch/own.csv" inverse <"$scratch/own.csv" 2>/dev/null
[ $? -eq 2 ] || fail "--output over the file standard input reads: not refused"
cmp -s "$scratch/legs.csv" "$scratch/own.csv" || fail "--output over standard input's file changed it"
[ -L "$scratch/own-link.csv" ] || fail "the link to the input is no longer a link"

# What is not a regular file is written in place: a device, standard output, a FIFO. The device
# is one of the test's own (a null device where mknod is allowed) and standard output is named
# through /proc, so a program that replaced them would harm no system file.
if mknod -m 666 "$scratch/null" c 1 3 2>/dev/null; then
    "$program" --defaults --csv --input "$scratch/legs.csv" --output "$scratch/null" inverse ||
        fail "--output to a device: status $?"
    [ -c "$scratch/null" ] || fail "the device is no longer a device"
fi
[ "$("$program" --defaults --csv --unit km --input "$scratch/legs.csv" --output /proc/self/fd/1 inverse)" = "$want" ] ||
    fail "--output /proc/self/fd/1 did not reach standard output"
mkfifo "$scratch/records"
timeout 60 cat "$scratch/records" >"$scratch/from-fifo" &
reader=$!
"$program" --defaults --csv --unit km --input "$scratch/legs.csv" --output "$scratch/records" inverse ||
    fail "--output FIFO: status $?"
wait $reader
[ -p "$scratch/records" ] || fail "the FIFO was replaced"
[ "$(cat "$scratch/from-fifo")" = "$want" ] || fail "--output FIFO: its reader got $(cat "$scratch/from-fifo")"

# A link to a file not yet made: the file is made where it points and the link stays; a loop of
# links is refused.
ln -s results-new/made.csv "$scratch/dangling.csv"
mkdir "$scratch/results-new"
"$program" --defaults --csv --unit km --input "$scratch/legs.csv" --output "$scratch/dangling.csv" inverse ||
    fail "--output through a dangling link: status $?"
[ -L "$scratch/dangling.csv" ] || fail "--output replaced the dangling link itself"
[ "$(cat "$scratch/results-new/made.csv" 2>/dev/null)" = "$want" ] || fail "--output through a dangling link made no file"
ln -s loop-b "$scratch/loop-a"
ln -s loop-a "$scratch/loop-b"
"$program" --defaults --csv --input "$scratch/legs.csv" --output "$scratch/loop-a" inverse 2>/dev/null &&
    fail "--output into a loop of links: status 0"
[ -L "$scratch/loop-a" ] || fail "--output replaced a link of a loop"

# A link to a regular file: the file it points to is replaced, with its permissions; the link stays.
mkdir "$scratch/results"
printf 'old\n' >"$scratch/results/legs-out.csv"
chmod 640 "$scratch/results/legs-out.csv"
ln -s results/legs-out.csv "$scratch/latest.csv"
"$program" --defaults --csv --unit km --input "$scratch/legs.csv" --output "$scratch/latest.csv" inverse ||
    fail "--output through a link: status $?"
[ -L "$scratch/latest.csv" ] || fail "--output replaced the link itself"
[ "$(cat "$scratch/results/legs-out.csv")" = "$want" ] || fail "--output through a link: the target holds $(cat "$scratch/results/legs-out.csv")"
[ "$(stat -c %a "$scratch/results/legs-out.csv")" = 640 ] ||
    fail "the replaced file's mode is now $(stat -c %a "$scratch/results/legs-out.csv")"
ls "$scratch" "$scratch/results" | grep -q part && fail "a temporary file was left"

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
