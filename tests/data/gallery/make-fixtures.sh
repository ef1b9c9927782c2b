#!/bin/sh
# Makes the gallery's fixtures. huge-wide.png is a valid 40000 x 2 PNG, wider
# than the imaging kit decodes (ImageMagick's default policy refuses such a
# width, so Python's zlib writes it).
set -e
cd "$(dirname "$0")"
python3 - <<'PY'
import struct, zlib
w, h = 40000, 2
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\0" + b"\x33\x66\xcc" * w for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open("huge-wide.png", "wb").write(png)
PY
