#!/bin/sh
# Runs a Windows program under Wine for a test. Wine's background processes (services, explorer),
# started by the first program, outlive it and inherit its output: the program writes to files,
# not to the caller's pipes, so that the caller sees the end of the output when the program ends.
out=$(mktemp)
err=$(mktemp)
wine "$@" >"$out" 2>"$err" <"${WINE_STDIN:-/dev/null}"  # WINE_STDIN: a file to read instead
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status
