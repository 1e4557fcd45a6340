#!/bin/sh
# Makes a fresh Wine prefix for the Windows tests and leaves one Wine server running for them
# (WINEPREFIX and the rest come from the test's environment). The server must not hold CTest's
# output pipe, or the test would not end.
set -e
rm -rf "$WINEPREFIX"
wine wineboot --init
wineserver -w
"$(dirname "$0")/wine-fonts.sh"
wineserver -p </dev/null >/dev/null 2>&1
