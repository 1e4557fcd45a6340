#!/bin/sh
# Runs a test that opens windows under Wine on the current X display (xvfb-run's), with a new
# Wine server for the prefix. Wine makes windows through the driver of its desktop, and the
# desktop process (explorer) takes the display of the program that started it: started by a test
# program without a display, it has none, and later windows cannot be made or never appear. So
# such a test runs alone (RUN_SERIAL) and begins with a new server, whose desktop then comes up on
# this display; at its end it leaves a new persistent server, as wine-prefix.sh does, for the
# tests after it. WINEPREFIX and the rest come from the environment.
new_server() {
    wineserver -k 2>/dev/null
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
}
new_server
status=0
"$@" || status=$?
new_server
exit $status
