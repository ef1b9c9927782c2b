#!/bin/sh
# Makes the picture fixtures with ImageMagick (Debian's imagemagick package).
# The tests know the pixels of quad.png: a 23 x 17 picture with a black
# pixel at the top left, red, green, blue and olive quarters.
set -e
cd "$(dirname "$0")"
convert -size 23x17 xc:white +antialias \
  -fill '#ff0000' -draw 'rectangle 0,0 10,7' -fill '#00ff00' -draw 'rectangle 11,0 22,7' \
  -fill '#0000ff' -draw 'rectangle 0,8 10,16' -fill '#808000' -draw 'rectangle 11,8 22,16' \
  -fill black -draw 'point 0,0' -define png:color-type=2 quad.png
convert quad.png -type TrueColor BMP3:quad24.bmp
convert -size 64x48 gradient:'#ff8000'-'#0040ff' -colors 200 -type Palette -compress None BMP3:gradient8.bmp
convert quad.png -type Palette -colors 16 -compress RLE BMP3:quad8rle.bmp
convert quad.png -colors 16 -depth 4 BMP3:quad4.bmp
convert quad.png -alpha set -channel A -fx 'i<11?1:0.5' +channel BMP:quad32a.bmp
convert quad.png -monochrome BMP3:mono.bmp
convert quad.png -quality 95 quad.jpg
convert quad.png -colorspace Gray -quality 95 gray.jpg
convert -size 64x48 gradient:'#ff8000'-'#0040ff' -interlace Plane -quality 90 -density 300 -units PixelsPerInch progressive.jpg
convert quad.png -alpha set -channel A -fx 'i<11?1:0.5' +channel -define png:color-type=6 quad-alpha.png
convert quad.png -transparent '#00ff00' PNG8:quad-palette-trans.png
convert quad.png -colorspace Gray -define png:color-type=0 gray.png
convert quad.png -define png:bit-depth=16 -define png:color-type=2 -interlace PNG -density 300 -units PixelsPerInch quad16-interlaced.png
convert quad.png quad.gif
convert quad.png -transparent '#0000ff' -interlace GIF GIF:quad-trans-interlaced.gif
convert quad.png -compress LZW -density 150 -units PixelsPerInch quad.tif
convert quad.png -type Palette -compress None quad-palette.tif
convert quad.png -alpha set -channel A -fx 'i<11?1:0.5' +channel -compress Zip quad-alpha.tif
convert quad.png \( quad.png -resize 8x6! \) quad.ico
convert quad.png -type TrueColor quad24.pcx
convert quad.png -type Palette -colors 256 quad8.pcx
convert quad.png -resize '256x256!' quad256.ico
convert quad.png -define bmp:subtype=RGB565 quad565.bmp
