#!/bin/sh
# Draws the application icon (256 x 256 PNG) with ImageMagick: an amber rounded tile with a white
# presentation screen on a stand and a small bar chart on the screen.
#   sh web/tools/icon/make-icon.sh [output.png]
set -eu
out="${1:-web/app/editor/assets/images/veska-orvane-icon.png}"
mkdir -p "$(dirname "$out")"
convert -size 256x256 xc:none \
  \( -size 256x256 xc:none -fill '#b45309' -draw 'roundrectangle 8,12 247,251 52,52' -blur 0x4 -channel A -evaluate multiply 0.35 +channel \) -composite \
  \( -size 240x240 gradient:'#fbbf24'-'#d97706' \( -size 240x240 xc:none -fill white -draw 'roundrectangle 0,0 239,239 50,50' \) -alpha off -compose CopyOpacity -composite \) -geometry +8+6 -compose Over -composite \
  -fill 'rgba(255,255,255,0.16)' -draw 'roundrectangle 8,6 247,120 50,50' \
  -fill '#ffffff' -draw 'roundrectangle 46,58 210,168 12,12' \
  -fill '#7c2d12' -draw 'roundrectangle 40,52 216,64 6,6' \
  -fill '#ffffff' -draw 'rectangle 124,168 132,196' \
  -stroke '#ffffff' -strokewidth 9 -draw 'line 128,194 100,216' -draw 'line 128,194 156,216' -stroke none \
  -fill '#f59e0b' -draw 'roundrectangle 72,124 92,152 3,3' \
  -fill '#d97706' -draw 'roundrectangle 102,104 122,152 3,3' \
  -fill '#b45309' -draw 'roundrectangle 132,86 152,152 3,3' \
  -fill '#ea580c' -draw 'roundrectangle 162,112 182,152 3,3' \
  -depth 8 -strip "$out"
