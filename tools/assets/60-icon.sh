#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The icons: dist/icons/viva.svg rendered at every size of the icon theme, and the 48 px
# one as raw RGBA pixels, which the window build embeds as its window icon.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v rsvg-convert >/dev/null || { echo "60-icon.sh: needs rsvg-convert (librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w $size -h $size dist/icons/viva.svg -o dist/icons/viva-$size.png
done
python3 - dist/icons/viva-48.png dist/icons/viva-48.rgba <<'PY'
import struct, sys, zlib
# An 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes) to its raw pixels.
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        assert (depth, colour, interlace) == (8, 6, 0), 'not 8-bit RGBA'
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, out, prev, stride = zlib.decompress(idat), bytearray(), bytearray(w * 4), w * 4
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b, c = prev[i], prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    out += line
    prev = line
open(sys.argv[2], 'wb').write(out)
PY
ls dist/icons/viva-*.png dist/icons/viva-48.rgba
