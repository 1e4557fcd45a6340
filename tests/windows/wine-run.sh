#!/bin/sh
# Runs a Windows test program under Wine for CTest. Wine's background processes (services,
# explorer), started by the first program, outlive it and inherit its output: the program writes
# to a file, not to CTest's pipe, so that the test ends when the program does.
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
exit $status
