#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: the desktop entry, the AppStream
# metadata and the package itself through their validators, the manual page through man's
# warnings, and the unpacked program run from a temporary root without a display.
# Usage: package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/zentrovia_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single zentrovia_<version>_<arch>.deb in the output"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "zentrovia_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture $arch"

# Dependencies computed from the binary: the Qt libraries and GeographicLib it links against.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libgeographiclib; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# lintian: no errors and no warnings. The remaining tags are informational: hardening-no-bindnow
# (binding at start would slow the window's start-up, which has a goal of its own),
# hardening-no-fortify-functions and binary-has-unneeded-section (CMake's strip keeps .comment).
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }

root=$work/root
dpkg-deb -x "$deb" "$root"
id=org.vandrel.Zentrovia
for f in usr/bin/zentrovia usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man1/zentrovia.1.gz \
    usr/share/doc/zentrovia/copyright usr/share/doc/zentrovia/changelog.gz \
    usr/share/bash-completion/completions/zentrovia; do
    [ -f "$root/$f" ] || fail "not in the package: $f"
done
for size in 48 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file -b "$png" 2>&1)"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
for key in "Icon=$id" "Exec=zentrovia" "StartupWMClass=Zentrovia" "Keywords="; do
    grep -q "^$key" "$root/usr/share/applications/$id.desktop" || fail "desktop entry lacks $key"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo has no release $version with a date"

# The manual page renders without a warning from groff.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/zentrovia.1.gz" \
    >"$work/man.txt" 2>"$work/man.err" || fail "man failed"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man page warnings"; }
grep -q "inverse" "$work/man.txt" || fail "man page does not describe the command line"

# The unpacked program answers on the command line with no display, no settings and no stdin,
# writes no settings, and gives the report the built program gives.
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 \
        "$root/usr/bin/zentrovia" "$@" </dev/null
}
mkdir -p "$work/home" "$work/config"
[ "$(run --version)" = "Zentrovia $version" ] || fail "--version: $(run --version 2>&1)"
run --help >"$work/help.txt" || fail "--help failed"
grep -q "inverse ORIGIN DESTINATION" "$work/help.txt" || fail "--help lacks the inverse command"
run inverse "60.3378 24.9537" "N 60 51 47.8 E 25 7 37.5" >"$work/inverse.txt" || fail "inverse failed"
head -1 "$work/inverse.txt" | grep -qx "BEARING AND DISTANCE BETWEEN" || fail "inverse: $(cat "$work/inverse.txt")"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 \
    "$build/src/zentrovia" inverse "60.3378 24.9537" "N 60 51 47.8 E 25 7 37.5" </dev/null |
    cmp -s - "$work/inverse.txt" || fail "the packaged program's report differs from the built one's"
[ -z "$(ls -A "$work/config")" ] || fail "the command line wrote settings: $(ls -RA "$work/config")"
if run inverse "60.3378 24.9537" "nowhere" >"$work/bad.out" 2>"$work/bad.err"; then fail "a bad position succeeded"; fi
[ ! -s "$work/bad.out" ] && [ "$(wc -l <"$work/bad.err")" -eq 1 ] || fail "a bad position: $(cat "$work/bad.err")"

# The window's X11 class is the desktop entry's StartupWMClass, so that docks and task bars put
# the running window with its menu entry.
wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
mkdir -p "$work/config-x"
classes=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config-x" LC_ALL=C.UTF-8 \
    timeout 90 xvfb-run -a sh -c '
        "$1" & p=$!
        for i in $(seq 100); do
            found=$(for w in $(xdotool search --pid "$p" 2>/dev/null); do xprop -id "$w" WM_CLASS; done |
                grep "^WM_CLASS(STRING)")
            [ -n "$found" ] && break
            sleep 0.2
        done
        echo "$found"; kill "$p"; wait "$p"' sh "$root/usr/bin/zentrovia" </dev/null 2>/dev/null || true)
[[ "$classes" == *", \"$wmclass\""* ]] || fail "window class ${classes:-none} is not StartupWMClass=$wmclass"

echo "package check: $(basename "$deb") passed"
