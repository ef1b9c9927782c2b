#!/bin/sh
# Makes the inputs of the whole-process runs with ImageMagick (Debian's
# imagemagick package) and label_tool: a 1400 x 1400 16-bit PNG stretched
# over the disc (and over the front cover), and twenty 12-megapixel JPEGs
# inserted on a cover.
#   make-inputs.sh BUILD_DIR OUT_DIR
set -e
tool=$1/bench/label_tool
out=$2
mkdir -p "$out"
cd "$out"
convert -seed 7 -size 1400x1400 plasma:fractal -blur 0x2 -depth 16 -define png:color-type=2 photo16.png
for i in $(seq -w 1 20); do
  convert -seed "$i" -size 4000x3000 plasma:fractal -blur 0x1 -quality 90 "photo$i.jpg"
done
"$tool" make-disc disc.vnl photo16.png
"$tool" make-cover cover.vnl photo16.png
"$tool" make-photos photos1.vnl photo01.jpg
"$tool" make-photos photos5.vnl photo0[1-5].jpg
"$tool" make-photos photos20.vnl photo*.jpg
