#!/usr/bin/env bash
# Draws the program's images with ImageMagick: the PNG files under bitmaps/
# (read at run time) and the built-in tool images and icon compiled into the
# program (src/app/toolimages/*.xpm). The results are committed; run this again
# only to change a picture.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=convert
[ -x /usr/bin/convert ] && IM=/usr/bin/convert
out=bitmaps
xpm=src/app/toolimages
mkdir -p "$out" "$xpm"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

png() { "$IM" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$tmp/out.png" && mv "$tmp/out.png" "$OUTFILE"; }
blank() { echo "-size $1 xc:none"; }

# --- Tool images, 16x15 ------------------------------------------------------
OUTFILE=$out/open.png png -size 16x15 xc:none \
    -fill '#e8b84a' -stroke '#8a6414' -draw 'polygon 0,3 5,3 6,5 14,5 14,13 0,13' \
    -fill '#f6d47a' -draw 'polygon 2,7 15,7 13,13 0,13'
OUTFILE=$out/db.png png -size 16x15 xc:none \
    -fill '#7aa6d8' -stroke '#24507f' -draw 'rectangle 2,3 13,12' \
    -draw 'ellipse 7.5,3 5.5,2 0,360' -fill none -draw 'ellipse 7.5,12 5.5,2 0,180' \
    -draw 'ellipse 7.5,7 5.5,2 0,180'
OUTFILE=$out/table.png png -size 16x15 xc:white \
    -fill '#4a7ab8' -stroke none -draw 'rectangle 0,0 15,3' \
    -stroke '#4a7ab8' -fill none -draw 'rectangle 0,0 15,14' \
    -draw 'line 0,7 15,7' -draw 'line 0,11 15,11' -draw 'line 5,0 5,14' -draw 'line 10,0 10,14'
OUTFILE=$out/copy.png png -size 16x15 xc:none \
    -fill white -stroke '#404040' -draw 'rectangle 1,1 9,10' -draw 'rectangle 6,4 14,14' \
    -stroke '#9090c0' -draw 'line 8,7 12,7' -draw 'line 8,9 12,9' -draw 'line 8,11 12,11'
OUTFILE=$out/cut.png png -size 16x15 xc:none \
    -stroke '#404040' -strokewidth 1.2 -draw 'line 4,0 10,9' -draw 'line 11,0 5,9' \
    -fill none -stroke '#c02020' -draw 'circle 4,11 6,13' -draw 'circle 11,11 13,13'

# --- Status bar buttons of the views, 16x16 ----------------------------------
OUTFILE=$out/settings.png png -size 16x16 xc:none \
    -fill '#808890' -stroke '#303840' -draw 'circle 8,8 8,1' \
    -fill white -draw 'circle 8,8 8,5' \
    -stroke '#303840' -strokewidth 2 -draw 'line 8,0 8,3' -draw 'line 8,13 8,16' \
    -draw 'line 0,8 3,8' -draw 'line 13,8 16,8'
OUTFILE=$out/arrowleft.png png -size 16x16 xc:none \
    -fill '#2a6a2a' -stroke none -draw 'polygon 2,8 9,2 9,6 14,6 14,10 9,10 9,14'
OUTFILE=$out/arrowright.png png -size 16x16 xc:none \
    -fill '#2a6a2a' -stroke none -draw 'polygon 14,8 7,2 7,6 2,6 2,10 7,10 7,14'
OUTFILE=$out/arrowleftright.png png -size 16x16 xc:none \
    -fill '#2a4a8a' -stroke none -draw 'polygon 0,8 5,3 5,6 11,6 11,3 16,8 11,13 11,10 5,10 5,13'

# --- Comparison arrows drawn in table cells (textures), 16x16 -----------------
OUTFILE=$out/arrow_up.png png -size 16x16 xc:none \
    -fill '#1a9a1a' -stroke '#0a5a0a' -draw 'polygon 8,1 15,13 1,13'
OUTFILE=$out/arrow_dn.png png -size 16x16 xc:none \
    -fill '#d02020' -stroke '#801010' -draw 'polygon 8,14 15,2 1,2'
OUTFILE=$out/equal.png png -size 16x16 xc:none \
    -fill '#606060' -stroke none -draw 'rectangle 2,4 13,6' -draw 'rectangle 2,9 13,11'

# --- Window icon of the graphical views, 32x32: a small treemap ---------------
OUTFILE=$out/quenchbay.png png -size 32x32 xc:white -stroke '#202020' \
    -fill '#d04a3a' -draw 'rectangle 0,0 19,19' \
    -fill '#3a8ad0' -draw 'rectangle 20,0 31,11' \
    -fill '#e8c040' -draw 'rectangle 20,12 31,19' \
    -fill '#4ab04a' -draw 'rectangle 0,20 11,31' \
    -fill '#9a5ac0' -draw 'rectangle 12,20 31,31'

# --- Picture of the scenario chooser, 64x64 ------------------------------------
OUTFILE=$out/wiztest.png png -size 64x64 xc:white -stroke '#202020' \
    -fill '#d04a3a' -draw 'rectangle 4,4 39,39' \
    -fill '#3a8ad0' -draw 'rectangle 40,4 59,23' \
    -fill '#e8c040' -draw 'rectangle 40,24 59,39' \
    -fill '#4ab04a' -draw 'rectangle 4,40 27,59' \
    -fill '#9a5ac0' -draw 'rectangle 28,40 59,59' \
    -fill '#fff4a0' -stroke '#806000' -strokewidth 2 -draw 'line 30,34 58,6' \
    -fill '#ffe040' -draw 'polygon 56,2 58,8 63,8 59,11 61,16 56,13 51,16 53,11 49,8 54,8'

# --- Splash screen, 400x240 ----------------------------------------------------
OUTFILE=$out/splash.png png -size 400x240 xc:'#f4f4f0' -stroke '#303030' \
    -fill '#d04a3a' -draw 'rectangle 10,10 169,149' \
    -fill '#e07a5a' -draw 'rectangle 10,150 89,229' \
    -fill '#3a8ad0' -draw 'rectangle 170,10 289,79' \
    -fill '#6aaae0' -draw 'rectangle 290,10 389,79' \
    -fill '#e8c040' -draw 'rectangle 90,150 169,229' \
    -fill '#4ab04a' -draw 'rectangle 170,80 259,229' \
    -fill '#9a5ac0' -draw 'rectangle 260,80 389,229' \
    -stroke none -fill '#ffffffd0' -draw 'roundrectangle 40,80 360,170 10,10' \
    -fill '#202020' -font Helvetica-Bold -pointsize 40 -gravity north -annotate +0+88 'Brandolin' \
    -font Helvetica -pointsize 16 -annotate +0+138 'Table Data Visualization Application'

# --- Built-in tool images (16x15) and the window icon (32x32), compiled in -------
to_xpm() { # name, then the drawing arguments
    local name=$1
    shift
    "$IM" "$@" "$tmp/$name.png"
    "$IM" "$tmp/$name.png" "xpm:$tmp/$name.xpm"
    # Make the array const so it compiles cleanly as C++.
    sed -e "s/^static \(const \)\?char \*[A-Za-z0-9_]*\[\]/static const char* const ${name}_xpm[]/" \
        "$tmp/$name.xpm" >"$xpm/$name.xpm"
}
to_xpm save -size 16x15 xc:none \
    -fill '#3a5a9a' -stroke '#1a2a4a' -draw 'rectangle 1,1 14,13' \
    -fill white -stroke none -draw 'rectangle 4,2 11,6' \
    -fill '#c0c0c0' -draw 'rectangle 4,9 11,13' -fill '#3a5a9a' -draw 'rectangle 9,10 10,12'
to_xpm graphview -size 16x15 xc:none -stroke '#202020' \
    -fill '#d04a3a' -draw 'rectangle 0,0 8,8' -fill '#3a8ad0' -draw 'rectangle 9,0 15,5' \
    -fill '#e8c040' -draw 'rectangle 9,6 15,8' -fill '#4ab04a' -draw 'rectangle 0,9 5,14' \
    -fill '#9a5ac0' -draw 'rectangle 6,9 15,14'
to_xpm paste -size 16x15 xc:none \
    -fill '#b08040' -stroke '#604020' -draw 'rectangle 1,2 11,14' \
    -fill '#d0d0d0' -draw 'rectangle 4,0 8,3' \
    -fill white -stroke '#404040' -draw 'rectangle 6,5 15,14'
to_xpm print -size 16x15 xc:none -stroke '#303030' \
    -fill white -draw 'rectangle 4,0 11,5' \
    -fill '#a0a0a0' -draw 'rectangle 0,5 15,11' \
    -fill white -draw 'rectangle 3,9 12,14' -fill '#20c020' -stroke none -draw 'point 13,7'
to_xpm help -size 16x15 xc:none \
    -fill '#2a6ad0' -stroke '#1a3a80' -draw 'circle 7.5,7 7.5,0' \
    -fill white -stroke none -font Helvetica-Bold -pointsize 13 -gravity center -annotate +0+0 '?'
to_xpm brandolin_icon -size 32x32 xc:white -stroke '#202020' \
    -fill '#d04a3a' -draw 'rectangle 0,0 19,19' -fill '#3a8ad0' -draw 'rectangle 20,0 31,11' \
    -fill '#e8c040' -draw 'rectangle 20,12 31,19' -fill '#4ab04a' -draw 'rectangle 0,20 11,31' \
    -fill '#9a5ac0' -draw 'rectangle 12,20 31,31'
echo "images written to $out/ and $xpm/"
