#!/usr/bin/env bash
# The bash completion as a shell loads it: sourced into bash, asked what it offers after each
# kind of word, and held against the program's own --help so no option is left out.
# Usage: completion_check.sh COMPLETION_FILE PROGRAM
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
program=$2
failed=0

# Words typed so far (the last one being completed) -> what the completion offers, sorted.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zentrovia zentrovia "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
    local want=$1
    shift
    local got
    got=$(offers "$@")
    if [ "$got" != "$want" ]; then
        echo "completion of '$*': got '$got', expected '$want'" >&2
        failed=1
    fi
}

expect "between declination direct field inverse waypoints " zentrovia ""
expect "declination direct " zentrovia d
expect "declination " zentrovia --csv --unit km de
expect "" zentrovia inverse ""
expect "" zentrovia inverse "60 24" ""
expect "--date --decimals --defaults " zentrovia --d
expect "--unit " zentrovia inverse --u
expect "--format " zentrovia --fo
expect "dm dms " zentrovia --format dm
expect "ft km m mi nm " zentrovia --unit ""
expect "igrf12 igrf13 igrf14 " zentrovia --model igrf1
expect "today " zentrovia --model wmm --date t

# An option's value after "=": bash splits "--model=w" into "--model", "=", "w"; without "=" among
# its word breaks the word comes whole. Regression: the commands were offered ("waypoints").
expect "wmm " zentrovia --model = w
expect "ft km m mi nm " zentrovia --unit =
expect "ft km m mi nm " zentrovia --csv --unit = ""
expect "--model=wmm " zentrovia --model=w
expect "--decimals=1 --decimals=10 --decimals=11 --decimals=12 " zentrovia --csv --decimals=1
# A value of the user's own is no place for a command, and a value is no command.
expect "" zentrovia --count ""
expect "" zentrovia --every = ""
expect "between declination direct field inverse waypoints " zentrovia --csv --output field ""

# --input and --output complete file names.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/legs.csv" "$dir/legs.txt"
expect "$dir/legs.csv $dir/legs.txt " zentrovia --csv --input "$dir/legs"

# Every option --help lists is offered.
for option in $("$program" --help | grep -oE '^  (-[A-Za-z], )?--[a-z-]+' | tr -d ' ,' | sed 's/^-[A-Za-z]//'); do
    case " $(offers zentrovia "$option") " in
        *" $option "*) ;;
        *) echo "--help lists $option, the completion does not offer it" >&2; failed=1 ;;
    esac
done
# And every command its usage lines name.
for command in $("$program" --help | sed -n 's/^ *\(Usage:\)\? *zentrovia \[OPTIONS\] \([a-z]*\) .*/\2/p'); do
    case " $(offers zentrovia "") " in
        *" $command "*) ;;
        *) echo "--help names the command $command, the completion does not offer it" >&2; failed=1 ;;
    esac
done
exit $failed
