// BMP files and DIBs: 1, 4, 8 bits with palette (plain or run-length
// coded), 16 and 32 bits with bit fields, 24 bits; OS/2 core headers.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

// Converts between bitmap bytes and a CxImage, in both directions. DecodeBmp and EncodeBmp deal
// with the 14-byte file header and leave the rest to DecodeDib and EncodeDib, which also serve
// icon entries, where a 1-bit mask follows the colour rows. Decoding takes header, masks, palette
// and rows through one ByteReader whose position carries from step to step, so the reads must stay
// in file order. Run-length data is expanded by DecodeRle first, and 16- and 32-bit pixels go
// through Field, which turns a masked channel into a byte.
struct Field {
  DWORD mask = 0;
  int shift = 0;
  DWORD max = 0;
  // Derives shift and max from a mask: 0x03E0 gives shift 5 and max 31. A zero mask returns early,
  // since countr_zero would report 32 and shifting a DWORD that far is undefined.
  void Set(DWORD m) {
    mask = m;
    if (!m) return;
    shift = std::countr_zero(m);
    // Shifted down, a contiguous mask is a run of ones from bit 0, so it shares no bit with itself
    // plus one: 0x1F & 0x20 is 0, but 0x05 & 0x06 leaves 0x04.
    DWORD bits = m >> shift;
    // Only contiguous masks; the rest count as absent.
    if ((bits & (bits + 1)) != 0) {
      mask = 0;
      return;
    }
    max = bits;
  }
  BYTE Get(DWORD px) const {
    if (!mask) return 0;
    DWORD v = (px & mask) >> shift;
    // Adding max / 2 rounds to the nearest value: with max 31, 16 becomes (4080 + 15) / 31 = 132.
    return static_cast<BYTE>(max == 255 ? v : (v * 255 + max / 2) / max);
  }
};

// Expands run-length coded rows into 8-bit indices (one byte per pixel),
// top row last as in the file. Stops quietly at the end of the data.
void DecodeRle(ByteReader& in, bool rle4, long w, long h, std::vector<BYTE>& out) {
  // Pixels that a delta or an early end of line skips keep index 0.
  out.assign(static_cast<size_t>(w) * h, 0);
  long x = 0, y = 0;
  // x moves on even outside the row, so the excess of a long run is dropped instead of wrapping
  // into the next row.
  auto put = [&](BYTE v) {
    if (x < w && y < h) out[static_cast<size_t>(y) * w + x] = v;
    ++x;
  };
  while (y < h && in.Left() >= 2) {
    BYTE count = in.U8();
    BYTE value = in.U8();
    if (count) {
      // In 4-bit data the two nibbles alternate, high one first: count 5 with value 0x12 gives 1,
      // 2, 1, 2, 1.
      for (int i = 0; i < count; ++i) put(rle4 ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // delta
      if (in.Left() < 2) break;
      // A jump may leave the picture; put ignores columns past w, and the loop ends once y reaches
      // h.
      x += in.U8();
      y += in.U8();
    } else {  // absolute run
      size_t bytes = rle4 ? (value + 1) / 2 : value;
      // Absolute runs are padded to an even length: 5 four-bit pixels take 3 bytes and occupy 4.
      // Without this the next code pair would be read from the wrong place.
      bytes = (bytes + 1) & ~size_t(1);
      if (bytes > in.Left()) Fail("truncated run-length data");
      const BYTE* p = in.Take(bytes);
      for (int i = 0; i < value; ++i) put(rle4 ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i]);
    }
  }
}

}  // namespace

// Header, palette and row length are checked before img.Create, so a failure in those steps leaves
// img untouched.
void DecodeDib(CxImage& img, const BYTE* data, size_t size, bool iconEntry, size_t rowsOffset) {
  ByteReader in(data, size);
  const DWORD headerSize = in.U32();
  long width, height;
  WORD bpp;
  DWORD compression = BI_RGB, clrUsed = 0;
  long xppm = 0, yppm = 0;
  DWORD masks[4] = {0, 0, 0, 0};
  bool haveMasks = false;
  size_t paletteEntrySize = 4;
  if (headerSize == 12) {
    width = in.U16();
    height = static_cast<short>(in.U16());
    in.U16();
    bpp = in.U16();
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = in.S32();
    height = in.S32();
    in.U16();
    bpp = in.U16();
    compression = in.U32();
    in.U32();
    xppm = in.S32();
    yppm = in.S32();
    clrUsed = in.U32();
    in.U32();
    if (headerSize >= 52) {
      masks[0] = in.U32();
      masks[1] = in.U32();
      masks[2] = in.U32();
      haveMasks = true;
    }
    if (headerSize >= 56) masks[3] = in.U32();
    // Passes over the header fields not read here, so that the palette is read from its real
    // start.
    in.Seek(headerSize);
    // A header without room for masks has them right behind it, so they are read after the seek
    // and before the palette.
    if (compression == BI_BITFIELDS && !haveMasks) {
      masks[0] = in.U32();
      masks[1] = in.U32();
      masks[2] = in.U32();
      haveMasks = true;
    }
  } else {
    Fail("unknown bitmap header");
  }
  // This value has no positive 32-bit counterpart, so it must be caught before the negation below.
  if (height == LONG(0x80000000)) Fail("bitmap has no size");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // A 32 by 32 icon declares a height of 64. Halving comes after the sign is removed and before
  // the limits are checked.
  if (iconEntry) height /= 2;
  CheckDimensions(width, height);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Fail("unsupported bit depth");
  if (!(compression == BI_RGB || (compression == BI_RLE8 && bpp == 8) || (compression == BI_RLE4 && bpp == 4) ||
        (compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))))
    Fail("unsupported compression");
  if (compression != BI_RGB && topDown) Fail("top-down bitmaps cannot be compressed");

  DWORD colors = 0;
  if (bpp <= 8) {
    // A count of 0 means a full table, 16 entries at 4 bits; larger counts are cut to what the
    // depth can index.
    colors = clrUsed ? clrUsed : (1u << bpp);
    if (colors > (1u << bpp)) colors = 1u << bpp;
  } else if (clrUsed > 0 && clrUsed <= 256 && !iconEntry && headerSize != 12) {
    if (in.Left() >= clrUsed * paletteEntrySize) in.Skip(clrUsed * paletteEntrySize);  // unused table
  }
  std::vector<RGBQUAD> palette(colors);
  for (DWORD i = 0; i < colors; ++i) {
    const BYTE* p = in.Take(paletteEntrySize);
    palette[i] = RGBQUAD{p[0], p[1], p[2], 0};
  }
  // An offset pointing back into the header or palette, or the default 0, is ignored, and the rows
  // are then taken to follow directly.
  if (rowsOffset >= in.Pos() && rowsOffset < size) in.Seek(rowsOffset);

  // Rows are padded to 4 bytes: 5 pixels at 24 bits hold 15 bytes of data (rowBytes) in a stride
  // of 16.
  const size_t srcStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const size_t rowBytes = (static_cast<size_t>(width) * bpp + 7) / 8;
  std::vector<BYTE> rle;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    DecodeRle(in, compression == BI_RLE4, width, height, rle);
  } else {
    // Every row must be there (the last one may lack its padding).
    if (in.Left() < srcStride * (height - 1) + rowBytes) Fail("truncated bitmap data");
  }
  // From here on, an empty rle is the sign of plain rows read straight from data.
  const BYTE* rows = rle.empty() ? data + in.Pos() : nullptr;

  const DWORD outBpp = bpp <= 8 ? bpp : 24;
  if (!img.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), outBpp)) Fail("not enough memory");
  if (xppm > 0) img.SetXDPI(PpmToDpi(xppm));
  if (yppm > 0) img.SetYDPI(PpmToDpi(yppm));
  if (bpp <= 8) img.SetPalette(palette.data(), colors);

  Field fr, fg, fb, fa;
  if (bpp == 16 || bpp == 32) {
    // Masks held in a longer header count even when the compression is BI_RGB, provided one of
    // them is not zero.
    if (compression == BI_BITFIELDS || (haveMasks && (masks[0] | masks[1] | masks[2]))) {
      fr.Set(masks[0]);
      fg.Set(masks[1]);
      fb.Set(masks[2]);
    } else if (bpp == 16) {
      fr.Set(0x7C00);
      fg.Set(0x03E0);
      fb.Set(0x001F);
    } else {
      fr.Set(0x00FF0000);
      fg.Set(0x0000FF00);
      fb.Set(0x000000FF);
    }
    // Icons often declare no alpha mask, so their top byte is tried as alpha; the flags below
    // decide whether it is used.
    if (bpp == 32 && (masks[3] || iconEntry)) fa.Set(masks[3] ? masks[3] : 0xFF000000);
  }
  bool anyAlpha = false, anyTranslucent = false;
  std::vector<BYTE> alpha;
  if (fa.mask) alpha.assign(static_cast<size_t>(width) * height, 255);

  for (long r = 0; r < height; ++r) {
    // r counts stored rows bottom-up; a top-down file stores them the other way.
    const long fileRow = topDown ? height - 1 - r : r;
    BYTE* dst = img.GetBits(static_cast<DWORD>(r));
    const long yTop = height - 1 - r;
    if (!rle.empty()) {
      const BYTE* src = rle.data() + static_cast<size_t>(fileRow) * width;
      if (bpp == 8) {
        std::memcpy(dst, src, static_cast<size_t>(width));
      } else {
        for (long x = 0; x < width; ++x) img.SetPixelIndex(x, yTop, src[x] & 0x0F);
      }
      continue;
    }
    const BYTE* src = rows + static_cast<size_t>(fileRow) * srcStride;
    if (bpp <= 8 || bpp == 24) {
      // Copies rowBytes rather than the stride, because the last row's padding may lie past the
      // end of data.
      std::memcpy(dst, src, rowBytes);  // indices beyond a short palette show black
      continue;
    }
    for (long x = 0; x < width; ++x, dst += 3) {
      DWORD px = bpp == 16 ? static_cast<DWORD>(src[2 * x] | (src[2 * x + 1] << 8))
                           : static_cast<DWORD>(src[4 * x]) | (static_cast<DWORD>(src[4 * x + 1]) << 8) |
                                 (static_cast<DWORD>(src[4 * x + 2]) << 16) | (static_cast<DWORD>(src[4 * x + 3]) << 24);
      dst[0] = fb.Get(px);
      dst[1] = fg.Get(px);
      dst[2] = fr.Get(px);
      if (fa.mask) {
        BYTE a = fa.Get(px);
        // Indexed by yTop, so the buffer runs from the top row down although the loop runs
        // bottom-up.
        alpha[static_cast<size_t>(yTop) * width + x] = a;
        if (a) anyAlpha = true;
        if (a != 255) anyTranslucent = true;
      }
    }
  }
  // An alpha of all zeros is unused; one of all 255 says nothing.
  if (anyAlpha && anyTranslucent) {
    img.AlphaCreate();
    std::memcpy(img.AlphaGetPointer(0, 0), alpha.data(), alpha.size());
  }
  if (iconEntry) {
    // The AND mask follows the colour rows: 1 marks a transparent pixel.
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    // With plain rows, in still stands at the first colour row, as the loop above read through
    // pointers. A 32 by 32 icon at 8 bits has its mask 1024 bytes further on.
    size_t maskPos = in.Pos() + srcStride * height;
    // Real alpha in the pixels takes precedence over the mask.
    if (anyAlpha || maskPos + maskStride * height > size) return;  // no usable mask
    const BYTE* mask = data + maskPos;
    bool anyMasked = false;
    // Looks for a first masked pixel before changing anything, so a fully opaque icon keeps its
    // palette and gets no alpha.
    for (long r = 0; r < height && !anyMasked; ++r)
      for (long x = 0; x < width; ++x)
        if (mask[r * maskStride + x / 8] & (0x80 >> (x & 7))) {
          anyMasked = true;
          break;
        }
    if (!anyMasked) return;
    if (img.GetBpp() < 24) img.IncreaseBpp(24);
    img.AlphaCreate();
    for (long r = 0; r < height; ++r) {
      const long yTop = topDown ? r : height - 1 - r;
      for (long x = 0; x < width; ++x)
        if (mask[r * maskStride + x / 8] & (0x80 >> (x & 7))) img.AlphaSet(x, yTop, 0);
    }
  }
}

void EncodeDib(const CxImage& img, std::vector<BYTE>& out, bool iconEntry) {
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  const bool withAlpha = iconEntry && img.AlphaIsValid();
  // Alpha is written only for icons, as 32-bit pixels; otherwise the image's own depth is kept.
  const WORD bpp = withAlpha ? 32 : img.GetBpp();
  const DWORD stride = ((w * bpp + 31) / 32) * 4;
  const DWORD colors = bpp <= 8 ? img.GetNumColors() : 0;
  const DWORD maskStride = ((w + 31) / 32) * 4;
  PutU32(out, 40);
  PutU32(out, w);
  // Icon heights count colour rows and mask together, matching the halving in DecodeDib.
  PutU32(out, iconEntry ? h * 2 : h);
  PutU16(out, 1);
  PutU16(out, bpp);
  PutU32(out, BI_RGB);
  PutU32(out, stride * h + (iconEntry ? maskStride * h : 0));
  PutU32(out, static_cast<DWORD>(DpiToPpm(img.GetXDPI())));
  PutU32(out, static_cast<DWORD>(DpiToPpm(img.GetYDPI())));
  PutU32(out, colors);
  PutU32(out, 0);
  const RGBQUAD* pal = img.GetPalette();
  for (DWORD i = 0; i < colors; ++i) {
    out.push_back(pal[i].rgbBlue);
    out.push_back(pal[i].rgbGreen);
    out.push_back(pal[i].rgbRed);
    out.push_back(0);
  }
  for (DWORD r = 0; r < h; ++r) {
    const BYTE* src = img.GetBits(r);
    if (!withAlpha) {
      // Copies whole rows with their padding, which relies on the image using the same 4-byte row
      // alignment as the stride computed here.
      out.insert(out.end(), src, src + stride);
      continue;
    }
    const long yTop = static_cast<long>(h - 1 - r);
    for (DWORD x = 0; x < w; ++x) {
      RGBQUAD c = img.GetPixelColor(x, yTop, true);
      out.push_back(c.rgbBlue);
      out.push_back(c.rgbGreen);
      out.push_back(c.rgbRed);
      out.push_back(c.rgbReserved);
    }
  }
  if (!iconEntry) return;
  // AND mask: transparent where alpha is 0 or the transparent colour shows.
  const RGBQUAD tc = img.GetTransColor();
  for (DWORD r = 0; r < h; ++r) {
    const long yTop = static_cast<long>(h - 1 - r);
    // Starts at zero, so opaque pixels and padding bits stay 0. Pixel 10 sets bit 0x20 of byte 1.
    std::vector<BYTE> row(maskStride, 0);
    for (DWORD x = 0; x < w; ++x) {
      bool clear;
      if (img.AlphaIsValid()) {
        clear = img.AlphaGet(x, yTop) == 0;
      } else if (img.IsTransparent()) {
        // Palette images compare indices, so another entry with the same colour stays opaque;
        // true-colour images compare the three channels.
        if (img.GetNumColors())
          clear = img.GetPixelIndex(x, yTop) == img.GetTransIndex();
        else {
          RGBQUAD c = img.GetPixelColor(x, yTop, false);
          clear = c.rgbRed == tc.rgbRed && c.rgbGreen == tc.rgbGreen && c.rgbBlue == tc.rgbBlue;
        }
      } else {
        clear = false;
      }
      if (clear) row[x / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

void DecodeBmp(CxImage& img, const BYTE* data, size_t size) {
  ByteReader in(data, size);
  if (in.U8() != 'B' || in.U8() != 'M') Fail("not a BMP file");
  in.U32();
  in.U32();
  DWORD offBits = in.U32();
  // The file counts the offset from its own start, DecodeDib from the end of the 14-byte header:
  // 54 becomes 40. An offset outside the data becomes 0, meaning none given.
  size_t rowsOffset = offBits > 14 && offBits < size ? offBits - 14 : 0;
  // The reads above have consumed 14 bytes or thrown, so size - 14 cannot wrap around.
  DecodeDib(img, data + 14, size - 14, false, rowsOffset);
}

void EncodeBmp(const CxImage& img, std::vector<BYTE>& out) {
  std::vector<BYTE> dib;
  EncodeDib(img, dib, false);
  out.clear();
  out.reserve(dib.size() + 14);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<DWORD>(dib.size() + 14));
  PutU32(out, 0);
  // Must match what EncodeDib puts before the rows: 256 colours give 14 + 40 + 1024 = 1078.
  PutU32(out, 14 + 40 + img.GetNumColors() * 4);
  out.insert(out.end(), dib.begin(), dib.end());
}

}  // namespace ximage
