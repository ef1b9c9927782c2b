// PCX files: run-length coded planes. Read: 1 bit (1 or 4 planes), 2, 4 and
// 8 bits with palette, 8 bits in 3 or 4 planes. Written: 1 bit, 4 planes of
// 1 bit, 8 bits with palette, 3 planes of 8 bits.
#include <algorithm>
#include <cstring>

#include "platform/image/Codecs.h"

namespace ximage {

// Reads the 128-byte header, expands all plane data into one buffer, creates the picture with its
// palette, then rearranges the planes row by row into the picture's layout. The layout flags set
// here (mono, ega, indexed, rgb) steer both the creation and the row copying, so a new layout has
// to be added in all these places.
void DecodePcx(CxImage& img, const BYTE* data, size_t size) {
  if (size < 128 || data[0] != 0x0A) Fail("not a PCX file");
  ByteReader in(data, size);
  in.Skip(1);
  const BYTE version = in.U8();
  const BYTE encoding = in.U8();
  const BYTE bpp = in.U8();
  const long xmin = in.U16(), ymin = in.U16(), xmax = in.U16(), ymax = in.U16();
  const long hdpi = in.U16(), vdpi = in.U16();
  const BYTE* headerPalette = in.Take(48);
  in.U8();
  const BYTE planes = in.U8();
  const long bytesPerLine = in.U16();
  if (encoding > 1) Fail("unknown PCX encoding");
  if (xmax < xmin || ymax < ymin) Fail("PCX picture has no size");
  const long width = xmax - xmin + 1, height = ymax - ymin + 1;
  CheckDimensions(width, height);
  const bool mono = bpp == 1 && planes == 1, ega = bpp == 1 && planes == 4;
  const bool indexed = (bpp == 2 || bpp == 4 || bpp == 8) && planes == 1;
  const bool rgb = bpp == 8 && (planes == 3 || planes == 4);
  if (!mono && !ega && !indexed && !rgb) Fail("unsupported PCX layout");
  // Whole bytes one plane of a row needs: 10 pixels of 1 bit take (10 + 7) / 8 = 2. The file's own
  // line length may be larger, and the surplus is padding.
  const long minLine = (width * bpp + 7) / 8;
  if (bytesPerLine < minLine || bytesPerLine > minLine + 64) Fail("bad PCX line length");

  // Decode the planes of every row into one buffer; a run codes at most 63
  // bytes, so the data bounds what can be there.
  const size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
  const size_t total = lineBytes * height;
  const size_t available = size - 128;
  // Checked before the buffer is allocated, so that a small file with a huge size in its header
  // fails here. 100 coded bytes can claim at most 6300.
  if (total > (encoding ? available * 63 : available)) Fail("truncated PCX data");
  std::vector<BYTE> raw(total);
  size_t pos = 128, out = 0;
  if (encoding) {
    while (out < total) {
      if (pos >= size) Fail("truncated PCX data");
      BYTE b = data[pos++];
      size_t count = 1;
      if ((b & 0xC0) == 0xC0) {
        // A count of 0 is accepted: its two bytes are consumed and nothing is written.
        count = b & 0x3F;
        if (pos >= size) Fail("truncated PCX data");
        b = data[pos++];
      }
      // Runs may cross plane and row ends because the buffer is continuous; only the last one is
      // cut, at the buffer's end.
      count = std::min(count, total - out);
      std::memset(raw.data() + out, b, count);
      out += count;
    }
  } else {
    std::memcpy(raw.data(), data + 128, total);
    // Both branches leave pos just behind the picture data, so that the palette search below
    // cannot take picture bytes for the table.
    pos = 128 + total;
  }

  if (rgb) {
    if (!img.Create(width, height, 24)) Fail("not enough memory");
    if (planes == 4) img.AlphaCreate();
  } else {
    // Pixels of 2 bits are widened to one byte each, hence the 8 here.
    const DWORD outBpp = mono ? 1 : (ega || bpp == 4) ? 4 : 8;
    if (!img.Create(width, height, outBpp)) Fail("not enough memory");
    RGBQUAD pal[256] = {};
    if (bpp == 8) {
      // The 256-colour table trails the data after a 0x0C byte.
      if (size >= 769 && data[size - 769] == 0x0C && size - 769 >= pos) {
        const BYTE* p = data + size - 768;
        for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{p[3 * i + 2], p[3 * i + 1], p[3 * i], 0};
      } else if (version >= 5) {
        Fail("PCX palette missing");
      } else {
        for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
      }
    } else {
      bool blank = true;
      for (int i = 0; i < 48; ++i) blank = blank && headerPalette[i] == 0;
      // An all-zero header palette would make both colours black, so 1-bit pictures get black and
      // white instead.
      if (mono && blank) {
        pal[0] = RGBQUAD{0, 0, 0, 0};
        pal[1] = RGBQUAD{255, 255, 255, 0};
      } else {
        for (int i = 0; i < 16; ++i)
          pal[i] = RGBQUAD{headerPalette[3 * i + 2], headerPalette[3 * i + 1], headerPalette[3 * i], 0};
      }
    }
    img.SetPalette(pal, 256);
  }
  if (hdpi > 0) img.SetXDPI(hdpi);
  if (vdpi > 0) img.SetYDPI(vdpi);

  for (long y = 0; y < height; ++y) {
    const BYTE* line = raw.data() + static_cast<size_t>(y) * lineBytes;
    // GetBits counts rows from the bottom, while y, AlphaGetPointer and SetPixelIndex count from
    // the top: with height 3, row 0 goes to GetBits(2).
    BYTE* dst = img.GetBits(static_cast<DWORD>(height - 1 - y));
    if (rgb) {
      for (long x = 0; x < width; ++x) {
        dst[3 * x + 2] = line[x];
        dst[3 * x + 1] = line[bytesPerLine + x];
        dst[3 * x] = line[2 * bytesPerLine + x];
      }
      if (planes == 4) {
        BYTE* a = img.AlphaGetPointer(0, y);
        std::memcpy(a, line + 3 * bytesPerLine, static_cast<size_t>(width));
      }
    } else if (mono || bpp == 8 || bpp == 4) {
      // Copies minLine bytes, not bytesPerLine, so the file's padding stays out of the picture's
      // row.
      std::memcpy(dst, line, static_cast<size_t>(minLine));
    } else if (bpp == 2) {
      // The leftmost pixel sits in the highest bits: x = 5 is in byte 1, shifted right by 4.
      for (long x = 0; x < width; ++x) dst[x] = (line[x / 4] >> (6 - 2 * (x & 3))) & 3;
    } else {  // four planes of one bit
      for (long x = 0; x < width; ++x) {
        BYTE v = 0;
        // Plane p supplies bit p of the index: bits set in planes 0 and 2 give colour 5.
        for (int p = 0; p < 4; ++p) v |= static_cast<BYTE>(((line[p * bytesPerLine + x / 8] >> (7 - (x & 7))) & 1) << p);
        img.SetPixelIndex(x, y, v);
      }
    }
  }
}

namespace {

// A byte with both top bits set would read as a count, so even a single one needs a count before
// it: 0xC5 becomes C1 C5, while a lone 0x05 stays one byte.
void PutRun(std::vector<BYTE>& out, BYTE value, int count) {
  while (count > 0) {
    int n = std::min(count, 63);
    if (n > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<BYTE>(0xC0 | n));
    out.push_back(value);
    count -= n;
  }
}

void PutLine(std::vector<BYTE>& out, const BYTE* line, size_t n) {
  size_t i = 0;
  while (i < n) {
    size_t j = i + 1;
    while (j < n && line[j] == line[i] && j - i < 63) ++j;
    PutRun(out, line[i], static_cast<int>(j - i));
    i = j;
  }
}

}  // namespace

// Builds the header, then codes each row plane by plane through PutLine. Pictures above 8 bits are
// written as three planes, without any alpha.
void EncodePcx(const CxImage& img, std::vector<BYTE>& out) {
  const long w = img.GetWidth(), h = img.GetHeight();
  if (w > 65535 || h > 65535) Fail("too large for PCX");
  const WORD bpp = img.GetBpp();
  BYTE bits, planes;
  if (bpp == 1) {
    bits = 1, planes = 1;
  } else if (bpp == 4) {
    bits = 1, planes = 4;
  } else if (bpp == 8) {
    bits = 8, planes = 1;
  } else {
    bits = 8, planes = 3;
  }
  long bytesPerLine = (w * bits + 7) / 8;
  // Rounds up to an even length: 17 pixels of 1 bit need 3 bytes and get 4.
  bytesPerLine += bytesPerLine & 1;
  out.assign(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = bits;
  auto put16 = [&](size_t at, long v) {
    out[at] = static_cast<BYTE>(v);
    out[at + 1] = static_cast<BYTE>(v >> 8);
  };
  // The minimum corner stays 0 from the assign above, so the maximum is the size less one.
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, img.GetXDPI());
  put16(14, img.GetYDPI());
  if (bpp <= 4) {
    for (DWORD i = 0; i < img.GetNumColors() && i < 16; ++i) {
      RGBQUAD c = img.GetPaletteColor(static_cast<BYTE>(i));
      out[16 + 3 * i] = c.rgbRed;
      out[17 + 3 * i] = c.rgbGreen;
      out[18 + 3 * i] = c.rgbBlue;
    }
  }
  out[65] = planes;
  put16(66, bytesPerLine);
  put16(68, 1);
  std::vector<BYTE> line(static_cast<size_t>(bytesPerLine) * planes);
  for (long y = 0; y < h; ++y) {
    // The 4-bit case only sets bits, so the previous row must be cleared first; this also keeps
    // the padding zero.
    std::fill(line.begin(), line.end(), BYTE{0});
    const BYTE* src = img.GetBits(static_cast<DWORD>(h - 1 - y));
    if (bpp == 1 || bpp == 8) {
      std::memcpy(line.data(), src, static_cast<size_t>((w * bpp + 7) / 8));
    } else if (bpp == 4) {
      for (long x = 0; x < w; ++x) {
        BYTE v = img.GetPixelIndex(x, y);
        for (int p = 0; p < 4; ++p)
          if (v & (1 << p)) line[p * bytesPerLine + x / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
      }
    } else {
      for (long x = 0; x < w; ++x) {
        line[x] = src[3 * x + 2];
        line[bytesPerLine + x] = src[3 * x + 1];
        line[2 * bytesPerLine + x] = src[3 * x];
      }
    }
    // Each plane is coded on its own, so no run crosses a plane or row end.
    for (int p = 0; p < planes; ++p) PutLine(out, line.data() + p * bytesPerLine, static_cast<size_t>(bytesPerLine));
  }
  // Must come last: DecodePcx looks for the 0x0C exactly 769 bytes before the end of the file.
  if (bpp == 8) {
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      RGBQUAD c = img.GetPaletteColor(static_cast<BYTE>(i));
      out.push_back(c.rgbRed);
      out.push_back(c.rgbGreen);
      out.push_back(c.rgbBlue);
    }
  }
}

}  // namespace ximage
