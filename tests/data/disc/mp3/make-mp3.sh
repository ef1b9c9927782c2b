#!/bin/sh
# Makes the MP3 fixtures of this folder from silence with Debian's lame 3.100,
# tags some with id3v2 (id3lib's tool) and eyeD3, and writes the play lengths
# that mp3info reports into lengths.txt. Run it here: sh make-mp3.sh
set -eu
# $1 seconds of 16-bit PCM silence at 44.1 kHz in $2 channels; lame reads raw
# input as mono with "-m m" and as stereo otherwise.
raw() { head -c $(( $1 * 44100 * 2 * $2 )) /dev/zero > silence$2.raw; }
enc() {
  out=$1; shift
  case " $* " in *" -m m "*) in=silence1.raw ;; *) in=silence2.raw ;; esac
  lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian "$@" $in "$out" 2> /dev/null
}

raw 3 1; raw 3 2
enc cbr-mpeg1-mono-64.mp3     -m m -b 64 --cbr
enc cbr-mpeg1-stereo-128.mp3  -m j -b 128 --cbr
enc vbr-mpeg1-stereo.mp3      -m j -V 5
enc vbr-mpeg1-mono.mp3        -m m -V 5
enc cbr-mpeg2-mono-32.mp3     -m m -b 32 --cbr --resample 22.05
enc vbr-mpeg2-stereo.mp3      -m j -V 5 --resample 22.05
enc vbr-mpeg2-mono.mp3        -m m -V 5 --resample 22.05
enc vbr-mpeg25-mono.mp3       -m m -V 5 --resample 11.025
enc vbr-mpeg25-stereo.mp3     -m j -V 5 --resample 11.025
enc big-id3v2-tag.mp3         -m m -b 64 --cbr --pad-id3v2-size 100000

# 7.3 seconds, 1.3 of noise then silence, without a Xing header (-t): the bit
# rate falls from 320 in the first frame to 32 (281 frames).
head -c $(( 57330 * 4 )) /dev/urandom > silence2.raw
head -c $(( 264600 * 4 )) /dev/zero >> silence2.raw
enc vbr-no-header.mp3         -m j -V 5 -t

raw 2 1; raw 2 2
enc tag-id3v1-only.mp3   -m m -b 32 --cbr --id3v1-only --ta "The Band" --tt "A Song"
enc tag-id3v2-only.mp3   -m m -b 32 --cbr --id3v2-only --ta "The Band" --tt "A Song"
enc tag-title-only.mp3   -m m -b 32 --cbr --id3v2-only --tt "Just A Title"
enc tag-id3v2-utf16.mp3  -m m -b 32 --cbr --id3v2-only --id3v2-utf16 --ta "Tröll Ørnå" --tt "Café €uro"
enc tag-id3v2-latin1.mp3 -m m -b 32 --cbr --id3v2-only --id3v2-latin1 --ta "Tröll" --tt "Café"
enc tag-none.mp3         -m m -b 32 --cbr
cp tag-none.mp3 tag-id3lib-tool.mp3
id3v2 -a "The Band" -t "A Song" tag-id3lib-tool.mp3
cp tag-none.mp3 tag-eyed3-v24-utf8.mp3
eyeD3 --quiet --no-color --to-v2.4 --encoding utf8 -a "Dalur Rós" -t "Ágæt kvöld" tag-eyed3-v24-utf8.mp3 > /dev/null
cp tag-none.mp3 tag-eyed3-v23-utf16.mp3
eyeD3 --quiet --no-color --to-v2.3 --encoding utf16 -a "Lautstärke" -t "Zwölf Töne – Live" tag-eyed3-v23-utf16.mp3 > /dev/null
cp tag-none.mp3 tag-eyed3-v23-latin1.mp3
eyeD3 --quiet --no-color --to-v2.3 --encoding latin1 -a "Glühen" -t "Brücke" tag-eyed3-v23-latin1.mp3 > /dev/null
rm -f silence1.raw silence2.raw

# file, seconds as mp3info reports them
for f in *.mp3; do printf '%s %s\n' "$f" "$(mp3info -r m -p '%S' "$f")"; done > lengths.txt
