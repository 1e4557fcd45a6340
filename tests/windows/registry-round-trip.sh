#!/bin/sh
# Settings move between Linux and Windows through the registry editor's file format, both ways:
#   1. the Linux program's settings.reg (tests/windows/linux-settings.reg, as the Linux window wrote
#      it, with the degrees format and kilometres chosen) goes into Wine's registry by `reg import`,
#      and the Windows program answers in those options;
#   2. `reg export` of those keys (UTF-16LE, as the registry editor writes) is the settings file of
#      the Linux program, which answers in the same options.
# Arguments: zentrovia.com, the Linux file, a scratch folder, the Linux program (optional: step 2
# runs when the Linux build is there). WINEPREFIX and the rest come from the environment.
set -eu
wine() { "$(dirname "$0")/wine-run.sh" "$@"; }  # output through files, see there
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }     # Wine's drive Z: is the Unix root
program=$1 linux_file=$2 scratch=$3 linux_program=${4:-}
key='HKEY_CURRENT_USER\Software\Vandrel\Zentrovia\2.0'
origin='60 20 16.1396 N 24 57 13.4278 E'
dest='60 51 47.8344 N 25 07 37.5467 E'

# The head of the report in degrees and kilometres, as both programs must write it.
expected='BEARING AND DISTANCE BETWEEN
Origin
Latitude:    N 60.33781656
Longitude:   E 024.95372994
Destination
Latitude:    N 60.86328733
Longitude:   E 025.12709631
Azimuth (GEO)
Forward:     009.139
Back:        189.290
Distance:    59.315 km'

fail() { echo "registry round trip: $*" >&2; exit 1; }
check() {  # $1: what answered, $2: its report
    got=$(printf '%s\n' "$2" | tr -d '\r' | head -n 11)
    [ "$got" = "$expected" ] || fail "$1 does not answer in the stored options:
$got"
}

rm -rf "$scratch" && mkdir -p "$scratch"
wine reg delete 'HKEY_CURRENT_USER\Software\Vandrel' /f >/dev/null 2>&1 || true
cp "$linux_file" "$scratch/linux.reg"
wine reg import "$(winpath "$scratch/linux.reg")" >/dev/null 2>&1 || fail "reg import refused the Linux file"
check "the Windows program after reg import" "$(wine "$program" inverse "$origin" "$dest")"

wine reg export "$key" "$(winpath "$scratch/export.reg")" /y >/dev/null 2>&1 || fail "reg export failed"
# The registry editor's own encoding: UTF-16LE with its byte-order mark.
[ "$(head -c 2 "$scratch/export.reg" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "the export is not UTF-16LE"
wine reg delete 'HKEY_CURRENT_USER\Software\Vandrel' /f >/dev/null 2>&1

if [ -n "$linux_program" ]; then
    mkdir -p "$scratch/config/Vandrel/Zentrovia/2.0"
    cp "$scratch/export.reg" "$scratch/config/Vandrel/Zentrovia/2.0/settings.reg"
    check "the Linux program reading the export" \
        "$(XDG_CONFIG_HOME="$scratch/config" "$linux_program" inverse "$origin" "$dest" 2>&1)"
    # Read only: the Linux program leaves the export as it was.
    cmp -s "$scratch/export.reg" "$scratch/config/Vandrel/Zentrovia/2.0/settings.reg" ||
        fail "the Linux program changed the export"
fi
echo "registry round trip: both ways give the stored options"
