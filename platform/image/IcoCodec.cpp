// Icon files: a directory of entries, each a DIB with its AND mask or a PNG.
// The largest, deepest entry is loaded; saving writes one 32-bit or palette
// entry with its mask.
#include <cstring>

#include "platform/image/Codecs.h"

namespace ximage {

void DecodeIco(CxImage& img, const BYTE* data, size_t size) {
  ByteReader in(data, size);
  if (in.U16() != 0) Fail("not an icon file");
  WORD type = in.U16();
  if (type != 1 && type != 2) Fail("not an icon file");
  WORD count = in.U16();
  if (count == 0) Fail("icon file without images");
  if (static_cast<size_t>(count) * 16 > in.Left()) Fail("truncated icon directory");
  long bestScore = -1;
  DWORD bestOffset = 0, bestSize = 0;
  for (WORD i = 0; i < count; ++i) {
    long w = in.U8(), h = in.U8();
    in.U8();  // colour count
    in.U8();
    in.U16();  // planes or hot spot
    WORD bits = in.U16();
    DWORD bytes = in.U32();
    DWORD offset = in.U32();
    if (offset >= size || bytes > size - offset || bytes < 16) continue;  // entry outside the file
    if (w == 0) w = 256;
    if (h == 0) h = 256;
    long score = w * h * 64 + (type == 1 ? bits : 0);
    if (score > bestScore) {
      bestScore = score;
      bestOffset = offset;
      bestSize = bytes;
    }
  }
  if (bestScore < 0) Fail("icon entries lie outside the file");
  const BYTE* entry = data + bestOffset;
  if (bestSize >= 8 && std::memcmp(entry, "\x89PNG\r\n\x1a\n", 8) == 0)
    DecodePng(img, entry, bestSize);
  else
    DecodeDib(img, entry, bestSize, true);
}

void EncodeIco(const CxImage& img, std::vector<BYTE>& out) {
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  if (w > 256 || h > 256) Fail("icons are at most 256 x 256");
  std::vector<BYTE> dib;
  EncodeDib(img, dib, true);
  out.clear();
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, 1);
  out.push_back(static_cast<BYTE>(w == 256 ? 0 : w));
  out.push_back(static_cast<BYTE>(h == 256 ? 0 : h));
  DWORD colors = img.GetNumColors();
  out.push_back(static_cast<BYTE>(colors >= 256 ? 0 : colors));
  out.push_back(0);
  PutU16(out, 1);
  PutU16(out, img.AlphaIsValid() ? 32 : img.GetBpp());
  PutU32(out, static_cast<DWORD>(dib.size()));
  PutU32(out, 22);
  out.insert(out.end(), dib.begin(), dib.end());
}

}  // namespace ximage
