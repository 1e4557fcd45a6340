#!/bin/sh
# The installer under Wine, as a user without administrator rights meets it: msiexec /i installs
# quietly into the user's programs folder, adds the Start-menu shortcut and the entry in the list of
# installed programs (name, version, publisher), replacing an earlier build in place; the installed
# program answers; msiexec /x removes the files, the shortcut, the entry and the Programs folder it
# made, and leaves the window's settings. The installer's File table gives the programs' version.
# Arguments: the .msi, an .msi of an earlier build (2.14.0.21). WINEPREFIX and the rest come from the
# environment.
set -eu
msi=$1
earlier=$2
wine() { "$(dirname "$0")/wine-run.sh" "$@"; }
fail() { echo "installer: $*" >&2; exit 1; }

# Wine's menu builder would put a launcher for the shortcut into this machine's own menus.
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"
export WINEDLLOVERRIDES

user=$(wine cmd /c echo %USERNAME% | tr -d '\r')
home="$WINEPREFIX/drive_c/users/$user"
folder="$home/AppData/Local/Programs/Zentrovia"
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zentrovia.lnk"
settings='HKCU\Software\Vandrel\Zentrovia\2.0'
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The entries of Zentrovia in the list of installed programs: each entry's values, one
# "name type data" a line.
entries() {
    for root in HKCU HKLM; do
        wine reg query "$root\\$uninstall" /s 2>/dev/null | tr -d '\r'
    done | awk '
        /^HKEY/ { key = $0; next }
        NF >= 3 { lines[key] = lines[key] $0 "\n"; if ($1 == "DisplayName" && $3 == "Zentrovia") found[key] = 1 }
        END { for (k in found) printf "%s", lines[k] }'
}
value() { entries | awk -v name="$1" '$1 == name { print $3 }'; }

# Windows Installer replaces a versioned file by version; without one it goes by dates.
for f in zentrovia.exe zentrovia.com; do
    version=$(msiinfo export "$msi" File | tr -d '\r' | awk -F '\t' -v f="$f" '$1 == f { print $5 }')
    [ "$version" = "2.14.0.22" ] || fail "File table: $f has version '$version'"
done

# A fresh user has no Programs folder; the installation makes it, the uninstallation removes it.
programs=$(dirname "$folder")
[ ! -e "$programs" ] || rmdir "$programs" || fail "$programs is not empty before the installation"

# A value the window stored before the installation; the uninstallation must leave it.
wine reg add "$settings\\Window" /v Format /t REG_DWORD /d 2 /f >/dev/null

# An earlier build of the same release first; the download replaces it in place.
wine msiexec /i "$(winepath -w "$earlier")" /qn || fail "msiexec /i of the earlier build failed"
[ "$(value DisplayVersion)" = "2.14.0.21" ] || fail "earlier build: version '$(value DisplayVersion)'"
wine msiexec /i "$(winepath -w "$msi")" /qn || fail "msiexec /i failed"
[ "$(entries | grep -c '^ *DisplayName ')" = 1 ] || fail "not one entry after the upgrade: $(entries)"
for f in zentrovia.exe zentrovia.com README.txt LICENSES.txt; do
    [ -f "$folder/$f" ] || fail "no $f in $folder"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
[ "$(value DisplayName)" = "Zentrovia" ] || fail "uninstall entry: name '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "2.14.0.22" ] || fail "uninstall entry: version '$(value DisplayVersion)'"
[ "$(value Publisher)" = "Vandrel" ] || fail "uninstall entry: publisher '$(value Publisher)'"

got=$(wine "$folder/zentrovia.com" --version | tr -d '\r')
[ "$got" = "Zentrovia 2.14.0.22" ] || fail "the installed zentrovia.com answers '$got'"

wine msiexec /x "$(winepath -w "$msi")" /qn || fail "msiexec /x failed"
for f in zentrovia.exe zentrovia.com README.txt LICENSES.txt; do
    [ ! -e "$folder/$f" ] || fail "$f left in $folder"
done
[ ! -e "$folder" ] || fail "the folder $folder is left"
[ ! -e "$programs" ] || fail "the folder $programs it made is left"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
[ -z "$(entries)" ] || fail "the uninstall entry is left: $(entries)"
wine reg query "$settings\\Window" /v Format | tr -d '\r' | grep -q 'Format[[:space:]]*REG_DWORD[[:space:]]*0x2' ||
    fail "the settings went with the program"
wine reg delete "$settings" /f >/dev/null
echo "installer: installs for the user with its shortcut and entry, answers, uninstalls, keeps the settings"
