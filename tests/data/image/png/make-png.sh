#!/bin/sh
# Makes the PNG fixtures of the direct reader's tests with ImageMagick
# (Debian's imagemagick package; libpng chooses each row's filter, and the
# mixed picture's bands make it choose all five). Dates are left out so that
# the files stay the same from run to run.
set -e
cd "$(dirname "$0")"
mix() {
  convert -size 61x6 xc:black \( -size 6x61 gradient:'#ff0000-#0000ff' -rotate 90 \) \
    \( -size 61x6 pattern:verticalsaw -fill '#3080c0' -tint 50 \) \( -seed 3 -size 61x12 plasma:fractal \) \
    \( -size 61x6 pattern:checkerboard \) -append "$@"
}
keep='+repage -define png:exclude-chunks=date,tIME'
mix -depth 8 -define png:color-type=2 $keep mix-rgb.png
mix -alpha set -channel A -fx 'j/h' +channel -depth 8 -define png:color-type=6 $keep mix-rgba.png
mix -depth 8 -define png:color-type=2 -density 300 -units PixelsPerInch -set comment 'a note' +repage mix-meta.png
convert -seed 5 -size 37x1 plasma:fractal -depth 8 -define png:color-type=2 $keep row.png
convert -seed 6 -size 1x29 plasma:fractal -depth 8 -define png:color-type=2 $keep column.png
convert -size 1x1 xc:'#12345680' -depth 8 -define png:color-type=6 $keep dot.png
convert -seed 8 -size 13x7 plasma:fractal -alpha set -channel A -fx 'i/w' +channel -depth 8 \
  -define png:color-type=6 $keep odd-rgba.png
