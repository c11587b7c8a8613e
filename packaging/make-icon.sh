#!/usr/bin/env bash
# Draws the program's icon (a wind vane over a rain drop on a dark blue ground) and writes
# ventrex.png (256 pixels) and ventrex.ico (16, 32, 48 and 256 pixels). Needs ImageMagick.
# The results are committed; run this only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
    -fill '#1c3f7a' -draw 'roundrectangle 8,8 248,248 40,40' \
    -fill '#f2c230' -draw 'circle 188,70 188,38' \
    -stroke white -strokewidth 14 -draw 'line 50,150 200,150' \
    -stroke none -fill white -draw 'polygon 200,150 160,122 160,178' \
    -fill white -draw 'polygon 50,150 30,116 78,116 78,150' \
    -fill white -draw 'polygon 50,150 30,184 78,184 78,150' \
    -fill '#7fc4ff' -draw 'polygon 128,178 108,214 148,214' -draw 'circle 128,216 128,236' \
    PNG32:ventrex.png
convert ventrex.png -define icon:auto-resize=256,48,32,16 ventrex.ico
