#!/bin/sh
# Gives the Wine prefix in WINEPREFIX Wine's own Tahoma (Debian's fonts-wine), the window's font.
# This Wine does not load the fonts of its data folder, and without them draws the window in a much
# wider desktop font (DejaVu Sans), which cuts texts a Windows user sees whole.
set -e
fonts=/usr/share/wine/fonts
dest="$WINEPREFIX/drive_c/windows/Fonts"
[ -f "$fonts/tahoma.ttf" ] || { echo "wine-fonts: $fonts/tahoma.ttf missing (package fonts-wine)" >&2; exit 1; }
mkdir -p "$dest"
cp "$fonts"/tahoma.ttf "$fonts"/tahomabd.ttf "$dest/"
