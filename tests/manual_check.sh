#!/usr/bin/env bash
# The manual page held against the program's own --help: every command its usage lines name has
# a synopsis line and an entry under COMMANDS, and every option it lists an entry under OPTIONS.
# Usage: manual_check.sh MANUAL_PAGE PROGRAM
set -uo pipefail
program=$2
failed=0
# The page's source with roff's escaped hyphens as plain ones.
page=$(sed 's/\\-/-/g' "$1")
section() { printf '%s\n' "$page" | sed -n "/^\\.SH $1\$/,/^\\.SH /p"; }
synopsis=$(section SYNOPSIS)
commands=$(section COMMANDS)
options=$(section OPTIONS)

for command in $("$program" --help | sed -n 's/^ *\(Usage:\)\? *zentrovia \[OPTIONS\] \([a-z]*\) .*/\2/p'); do
    grep -qx "\\.B $command" <<<"$synopsis" || {
        echo "the manual's SYNOPSIS lacks $command" >&2
        failed=1
    }
    grep -q "^\\.BI $command \"" <<<"$commands" || {
        echo "the manual's COMMANDS lacks $command" >&2
        failed=1
    }
done
for option in $("$program" --help | grep -oE '^  (-[A-Za-z], )?--[a-z-]+' | sed 's/^ *\(-[A-Za-z], \)\?//'); do
    grep -qE "^\\.B[IR]? (-[A-Za-z] \", \" )?$option( |\$)" <<<"$options" || {
        echo "the manual's OPTIONS lacks $option" >&2
        failed=1
    }
done
exit $failed
