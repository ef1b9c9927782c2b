// The kit's decoders and encoders (inside the platform only). Decoders fill
// an image through its public calls and throw CodecError on bad input; the
// image's own Decode turns that into its last error.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/image/xImage.h"

namespace ximage {

// The largest picture a decoder accepts: sides and pixel count. A header
// beyond them fails before anything is allocated.
constexpr long kMaxSide = 32767;
constexpr long long kMaxDecodePixels = 100LL * 1000 * 1000;
// The largest file Load reads into memory.
constexpr long long kMaxFileBytes = 1LL << 30;

struct CodecError : std::runtime_error {
  explicit CodecError(const char* what) : std::runtime_error(what) {}
};

[[noreturn]] inline void Fail(const char* what) { throw CodecError(what); }

// Checks a decoded size against the limits.
void CheckDimensions(long long width, long long height);

// Little-endian reading with bounds: every read past the end fails.
class ByteReader {
 public:
  ByteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  size_t Size() const { return m_size; }
  size_t Pos() const { return m_pos; }
  size_t Left() const { return m_size - m_pos; }
  void Seek(size_t pos) {
    if (pos > m_size) Fail("unexpected end of data");
    m_pos = pos;
  }
  void Skip(size_t n) {
    if (n > Left()) Fail("unexpected end of data");
    m_pos += n;
  }
  const BYTE* Take(size_t n) {
    if (n > Left()) Fail("unexpected end of data");
    const BYTE* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  BYTE U8() { return *Take(1); }
  WORD U16() {
    const BYTE* p = Take(2);
    return static_cast<WORD>(p[0] | (p[1] << 8));
  }
  DWORD U32() {
    const BYTE* p = Take(4);
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
  }
  LONG S32() { return static_cast<LONG>(U32()); }

 private:
  const BYTE* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

inline void PutU16(std::vector<BYTE>& out, unsigned v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
inline void PutU32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Pixels per metre as the files store a resolution in dots per inch.
long DpiToPpm(long dpi);
long PpmToDpi(long ppm);

// The format the bytes' signature shows, or CXIMAGE_FORMAT_UNKNOWN.
DWORD Sniff(const BYTE* data, size_t size);

// A DIB without file header (BMP payload, icon entry, clipboard). In an icon
// the height counts the colour rows and the AND mask, which becomes alpha.
// rowsOffset, when not 0, is where the rows start (a BMP file's offset),
// counted from data.
void DecodeDib(CxImage& img, const BYTE* data, size_t size, bool iconEntry, size_t rowsOffset = 0);
// Header, colour table and rows of img, as written into BMP and ICO files.
void EncodeDib(const CxImage& img, std::vector<BYTE>& out, bool iconEntry);

void DecodeBmp(CxImage& img, const BYTE* data, size_t size);
void EncodeBmp(const CxImage& img, std::vector<BYTE>& out);
void DecodeIco(CxImage& img, const BYTE* data, size_t size);
void EncodeIco(const CxImage& img, std::vector<BYTE>& out);
void DecodePcx(CxImage& img, const BYTE* data, size_t size);
void EncodePcx(const CxImage& img, std::vector<BYTE>& out);
// With a scale, the picture decodes at libjpeg's reduced size (1/2, 1/4 or
// 1/8: the smallest whose longer side keeps minLongSide, see
// ThumbnailScaleDenominator), and the scale gets the picture's own size.
struct JpegScale {
  long minLongSide = 0;
  long fullWidth = 0, fullHeight = 0;
};
void DecodeJpeg(CxImage& img, const BYTE* data, size_t size, JpegScale* scale = nullptr);
void EncodeJpeg(const CxImage& img, std::vector<BYTE>& out);
void DecodePng(CxImage& img, const BYTE* data, size_t size);
// The two ways DecodePng takes: the direct reader of plain 8-bit RGB and
// RGBA files (false, leaving the picture to be made anew, for any file it
// does not read exactly as libpng does), and libpng.
bool DecodePngDirect(CxImage& img, const BYTE* data, size_t size);
void DecodePngLibpng(CxImage& img, const BYTE* data, size_t size);
void EncodePng(const CxImage& img, std::vector<BYTE>& out);
// A 24-bit picture (with or without alpha) as PNG, in strips deflated side
// by side, each handed to sink (and freed) once those before it are.
void EncodePngTrueColour(const CxImage& img, const ByteSink& sink, const RowsDone* rowsDone = nullptr);
void DecodeGif(CxImage& img, const BYTE* data, size_t size);
void EncodeGif(const CxImage& img, std::vector<BYTE>& out);
void DecodeTiff(CxImage& img, const BYTE* data, size_t size);
void EncodeTiff(const CxImage& img, std::vector<BYTE>& out);
// WMF (placeable or plain) and EMF, played onto a white 24-bit picture.
void DecodeMetafile(CxImage& img, const BYTE* data, size_t size);

}  // namespace ximage
