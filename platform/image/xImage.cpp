/*
 * Holds a bitmap in one buffer, m_dib, made of header, palette and bottom-up rows, with an
 * optional alpha plane kept apart, top row first. Loading runs through Load, Decode, Sniff and
 * DecodeAs to a codec that fills a separate picture, which replaces this one only on success;
 * saving runs through Save and Encode to a file write. Allocate sizes the buffer, and the creating
 * functions differ in what they do to the rows afterwards. Pixel methods count y from the top
 * while GetBits counts rows from the bottom, so they convert with height - 1 - y.
 */
#include "platform/image/xImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/files/File.h"
#include "platform/image/Codecs.h"

namespace ximage {

void CheckDimensions(long long width, long long height) {
  if (width <= 0 || height <= 0) Fail("image has no size");
  // Both sides are tested before the product is formed, so it is only computed from bounded
  // numbers.
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxDecodePixels) Fail("image too large");
}

// Rounds to the nearest whole number, which lets common values survive the round trip: 96 dpi
// gives 3780 per metre, and 3780 gives 96 again.
long DpiToPpm(long dpi) { return static_cast<long>(std::floor(dpi * 39.37007874015748 + 0.5)); }

long PpmToDpi(long ppm) { return static_cast<long>(std::floor(ppm / 39.37007874015748 + 0.5)); }

// Guesses the format from the leading bytes. Each test checks n before it touches d, so short or
// empty input falls through to CXIMAGE_FORMAT_UNKNOWN.
DWORD Sniff(const BYTE* d, size_t n) {
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return CXIMAGE_FORMAT_BMP;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return CXIMAGE_FORMAT_JPG;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return CXIMAGE_FORMAT_PNG;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return CXIMAGE_FORMAT_GIF;
  // The zero byte is part of the signature, hence memcmp with a length instead of a string
  // comparison.
  if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return CXIMAGE_FORMAT_TIF;
  if (n >= 4 && d[0] == 0xD7 && d[1] == 0xCD && d[2] == 0xC6 && d[3] == 0x9A) return CXIMAGE_FORMAT_WMF;
  // An enhanced metafile starts with record type 1 and has its signature at offset 40, so 44 bytes
  // are needed to see it.
  if (n >= 44 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 && std::memcmp(d + 40, " EMF", 4) == 0)
    return CXIMAGE_FORMAT_WMF;
  // Type 1 is an icon and 2 a cursor. These bytes are a weak mark, so an entry count of zero is
  // refused as well.
  if (n >= 6 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0 && (d[4] | d[5]) != 0)
    return CXIMAGE_FORMAT_ICO;
  // PCX has just one fixed byte, so the version and encoding ranges and a full 128-byte header are
  // required too.
  if (n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1) return CXIMAGE_FORMAT_PCX;
  // A plain WMF: header of 9 words, memory or disc metafile, version 1 or 3.
  if (n >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0 && (d[5] == 1 || d[5] == 3))
    return CXIMAGE_FORMAT_WMF;
  return CXIMAGE_FORMAT_UNKNOWN;
}

}  // namespace ximage

using namespace ximage;

namespace {

constexpr DWORD kHeaderSize = sizeof(BITMAPINFOHEADER);
// Create refuses buffers above this (the decoders stop far below it).
constexpr unsigned long long kMaxCreateBytes = 1ULL << 31;

// Bytes per row, rounded up to a multiple of four: 5 pixels of 24 bits are 120 bits, giving 16
// bytes of which 15 are used. Callers limit width to 65535, which keeps the product within 32
// bits.
DWORD StrideOf(DWORD width, DWORD bpp) { return ((width * bpp + 31) / 32) * 4; }

// Large pictures (photographs) in huge pages where the system offers them:
// their first touch faults once per 2 MiB instead of once per 4 KiB. Only
// the whole 2 MiB pages inside the buffer are asked for.
void AskForHugePages(void* data, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  // Buffers under 8 MiB are left alone.
  if (size < 4 * kHuge) return;
  // The start is rounded up and the end down, so neighbouring memory is not touched. A 9 MiB
  // buffer starting at 3 MiB asks for 4 to 12 MiB, which is four pages.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  // This is a hint only: if the system refuses it, the buffer works with ordinary pages, so the
  // result is ignored.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Reads a regular file into out, up to the size seen at fstat; bytes appended later are not read.
// On failure error holds the reason.
bool ReadWholeFile(const char* path, std::vector<BYTE>& out, std::string& error) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open file";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a file";
    return false;
  }
  if (st.st_size > kMaxFileBytes) {
    ::close(fd);
    error = "file too large";
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    // read may deliver less than asked, so the loop goes on from got. An interrupted call is
    // repeated.
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Drops the unread tail when the file turned out shorter than fstat said.
  out.resize(got);
  return true;
}

// Written as designs are: beside the target, then put in its place.
bool WriteFileSafely(const char* path, const std::vector<BYTE>& bytes, std::string& error) {
  CSafeFile file;
  if (!file.Open(path)) {
    error = "cannot create file";
    return false;
  }
  try {
    for (size_t done = 0; done < bytes.size();) {
      // Writes at most 16 MiB at a time, so the count fits UINT however large the buffer is.
      const UINT n = static_cast<UINT>(std::min<size_t>(bytes.size() - done, size_t{1} << 24));
      file.Write(bytes.data() + done, n);
      done += n;
    }
  } catch (const CFileException&) {
    error = "cannot write file";
    return false;
  }
  // Reached only after every byte was written; the failure paths above return without committing.
  if (!file.Commit()) {
    error = "cannot write file";
    return false;
  }
  return true;
}

}  // namespace

CxImage::CxImage(DWORD imagetype) : m_type(imagetype) {}

// A constructor has no result to return, so a failed load shows as an empty picture with
// m_lastError set.
CxImage::CxImage(const char* path, DWORD imagetype) : m_type(imagetype) { Load(path, imagetype); }

CxImage::CxImage(const BYTE* buffer, DWORD size, DWORD imagetype) : m_type(imagetype) {
  Decode(buffer, size, imagetype);
}

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  Copy(src, copypixels, copyselection, copyalpha);
}

CxImage& CxImage::operator=(const CxImage& src) {
  if (this != &src) Copy(src);
  return *this;
}

CxImage::~CxImage() = default;

// Copies the settings as well as the picture. Alpha or a selection that is not asked for is
// removed from this picture, not left as it was.
void CxImage::Copy(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  if (this == &src) return;
  m_stride = src.m_stride;
  m_numColors = src.m_numColors;
  m_type = src.m_type;
  m_xdpi = src.m_xdpi;
  m_ydpi = src.m_ydpi;
  m_jpegQuality = src.m_jpegQuality;
  m_transIndex = src.m_transIndex;
  m_transColor = src.m_transColor;
  m_enabled = src.m_enabled;
  m_lastError = src.m_lastError;
  m_dib = src.m_dib;
  // The whole buffer has been copied by now, so header and palette stay and only the rows after
  // them are blanked.
  if (!copypixels && !m_dib.empty()) {
    // Same size and palette, blank pixels.
    size_t offset = kHeaderSize + GetPaletteSize();
    std::memset(m_dib.data() + offset, 0, m_dib.size() - offset);
  }
  if (copyselection) {
    m_selValid = src.m_selValid;
    m_selBox = src.m_selBox;
  } else {
    SelectionDelete();
  }
  if (copyalpha)
    m_alpha = src.m_alpha;
  else
    m_alpha.clear();
}

// Depths the buffer does not support become 24: 2, 16 and 32 all do.
DWORD CxImage::NormalBpp(DWORD bpp) { return (bpp == 1 || bpp == 4 || bpp == 8) ? bpp : 24; }

// Prepares header, palette space and rows for a new picture. On failure it returns before changing
// anything but m_lastError, which IncreaseBpp and DecreaseBpp build on. On success alpha and
// selection are gone, the palette is black and the rows hold unspecified bytes.
bool CxImage::Allocate(DWORD width, DWORD height, DWORD bpp) {
  bpp = NormalBpp(bpp);
  // The limit also keeps width * bpp in StrideOf from overflowing.
  if (width == 0 || height == 0 || width > 65535 || height > 65535) {
    m_lastError = "CxImage::Create: invalid size";
    return false;
  }
  DWORD stride = StrideOf(width, bpp);
  // Computed in 64 bits, since stride times height can exceed 32 bits before the limit is applied.
  unsigned long long bytes = static_cast<unsigned long long>(stride) * height;
  if (bytes > kMaxCreateBytes) {
    m_lastError = "CxImage::Create: image too large";
    return false;
  }
  DWORD colors = bpp <= 8 ? (1u << bpp) : 0;
  // A picture of the same size keeps its buffer (a resampled band made
  // again and again); the rows are the caller's to write either way.
  const size_t size = kHeaderSize + colors * 4 + static_cast<size_t>(bytes);
  // Compares total bytes, not sides: at 8 bits, 100 x 200 and 200 x 100 both need 20000 bytes of
  // rows and share a buffer, so old pixels may remain in it.
  if (m_dib.size() != size) {
    decltype(m_dib) dib;
    try {
      // The new buffer is made beside the old one, so running out of memory leaves the current
      // picture whole.
      dib.resize(size);
    } catch (const std::bad_alloc&) {
      m_lastError = "CxImage::Create: not enough memory";
      return false;
    }
    AskForHugePages(dib.data(), dib.size());
    m_dib.swap(dib);
  }
  // A reused buffer still carries the previous header and palette.
  std::memset(m_dib.data(), 0, kHeaderSize + colors * 4);
  m_alpha.clear();
  SelectionDelete();
  m_stride = stride;
  m_numColors = colors;
  BITMAPINFOHEADER h{};
  h.biSize = kHeaderSize;
  h.biWidth = static_cast<LONG>(width);
  h.biHeight = static_cast<LONG>(height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(bytes);
  h.biXPelsPerMeter = DpiToPpm(m_xdpi);
  h.biYPelsPerMeter = DpiToPpm(m_ydpi);
  h.biClrUsed = colors;
  h.biClrImportant = 0;
  std::memcpy(m_dib.data(), &h, kHeaderSize);
  return true;
}

// Returns the bottom row of a blank picture, or null with the picture emptied and the reason in
// m_lastError.
void* CxImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  if (!Allocate(width, height, bpp)) {
    ClearPicture();
    return nullptr;
  }
  m_type = imagetype;
  m_transIndex = -1;
  // Palette pictures start at index 0, which the grey palette makes black.
  if (m_numColors) {
    SetGrayPalette();
    std::memset(GetBits(), 0, static_cast<size_t>(m_stride) * GetHeight());
  } else {
    // 24-bit pictures start white.
    std::memset(GetBits(), 255, static_cast<size_t>(m_stride) * GetHeight());
  }
  return GetBits();
}

namespace ximage {

bool EncodeBgrRows(const BYTE* bits, DWORD width, DWORD height, size_t stride, long xdpi, long ydpi, DWORD imagetype,
                   std::vector<BYTE>& out, std::string& error) {
  out.clear();
  const bool ok = EncodeBgrRows(
      bits, width, height, stride, xdpi, ydpi, imagetype,
      [&out](const BYTE* data, size_t n) { out.insert(out.end(), data, data + n); }, error);
  // The sink may already have received part of a PNG when the encoder fails, so the partial output
  // is thrown away.
  if (!ok) out.clear();
  return ok;
}

// Encodes caller-owned 24-bit rows, top row first, without copying them. PNG output reaches sink
// while it is being encoded; the other formats are built in memory and passed on in one call.
// rowsDone is used for PNG only.
bool EncodeBgrRows(const BYTE* bits, DWORD width, DWORD height, size_t stride, long xdpi, long ydpi, DWORD imagetype,
                   const ByteSink& sink, std::string& error, const RowsDone& rowsDone) {
  // stride may be larger than a padded row but not smaller: a width of 5 needs at least 16.
  if (!bits || width == 0 || height == 0 || width > 65535 || height > 65535 ||
      stride < static_cast<size_t>(StrideOf(width, 24))) {
    error = "invalid pixels";
    return false;
  }
  // The encoders that read 24-bit pictures by rows only.
  if (imagetype != CXIMAGE_FORMAT_BMP && imagetype != CXIMAGE_FORMAT_JPG && imagetype != CXIMAGE_FORMAT_PNG &&
      imagetype != CXIMAGE_FORMAT_TIF) {
    error = "format cannot be written";
    return false;
  }
  // A picture of the header only, its rows read from bits.
  CxImage view;
  // With just a header in the buffer, GetWidth, GetHeight and GetBpp work as usual, while GetBits
  // is redirected by m_pExternalRows.
  view.m_dib.resize(kHeaderSize);
  BITMAPINFOHEADER h{};
  h.biSize = kHeaderSize;
  h.biWidth = static_cast<LONG>(width);
  h.biHeight = static_cast<LONG>(height);
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(StrideOf(width, 24) * static_cast<unsigned long long>(height));
  std::memcpy(view.m_dib.data(), &h, kHeaderSize);
  view.m_stride = StrideOf(width, 24);
  view.m_numColors = 0;
  // Only the pointer is kept, so bits must stay valid until this function returns.
  view.m_pExternalRows = bits;
  view.m_nExternalStride = stride;
  view.SetXDPI(xdpi);
  view.SetYDPI(ydpi);
  bool ok = true;
  if (imagetype == CXIMAGE_FORMAT_PNG) {
    // The PNG encoder is called directly and its exceptions must be caught here; Encode, used for
    // the other formats, catches its own.
    try {
      EncodePngTrueColour(view, sink, rowsDone ? &rowsDone : nullptr);
    } catch (const CodecError& e) {
      error = e.what();
      ok = false;
    } catch (const std::bad_alloc&) {
      error = "not enough memory";
      ok = false;
    }
  } else {
    std::vector<BYTE> out;
    ok = view.Encode(out, imagetype);
    if (!ok) error = view.GetLastError();
    if (ok) sink(out.data(), out.size());
  }
  return ok;
}

// Like Create, but the rows are left as Allocate left them, possibly with old pixels. The caller
// must write every byte, padding included.
void* CreateUntouched(CxImage& img, DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  if (!img.Allocate(width, height, bpp)) {
    img.ClearPicture();
    return nullptr;
  }
  img.m_type = imagetype;
  img.m_transIndex = -1;
  if (img.m_numColors) img.SetGrayPalette();
  return img.GetBits();
}

void* CreateForDecoding(CxImage& img, DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  if (!CreateUntouched(img, width, height, bpp, imagetype)) return nullptr;
  // Only the filler bytes at the row ends: the decoder writes the rest.
  const size_t used = (static_cast<size_t>(width) * img.GetBpp() + 7) / 8;
  if (used < img.m_stride)
    for (DWORD r = 0; r < height; ++r) std::memset(img.GetBits(r) + used, 0, img.m_stride - used);
  return img.GetBits();
}

}  // namespace ximage

// Empties the picture and gives its memory back, which clear alone would not do. m_lastError is
// left alone, so a message set just before, as after a failed Allocate, survives; type, resolution
// and quality stay too.
void CxImage::ClearPicture() {
  m_dib.clear();
  m_dib.shrink_to_fit();
  m_alpha.clear();
  m_alpha.shrink_to_fit();
  m_stride = 0;
  m_numColors = 0;
  SelectionDelete();
}

bool CxImage::Destroy() {
  ClearPicture();
  return true;
}

DWORD CxImage::GetWidth() const { return m_dib.empty() ? 0 : static_cast<DWORD>(GetDIB()->biWidth); }
DWORD CxImage::GetHeight() const { return m_dib.empty() ? 0 : static_cast<DWORD>(GetDIB()->biHeight); }
WORD CxImage::GetBpp() const { return m_dib.empty() ? 0 : GetDIB()->biBitCount; }

// The pointer leads into m_dib and is void once the buffer is replaced or cleared. It is null
// without a picture.
BITMAPINFOHEADER* CxImage::GetDIB() {
  return m_dib.empty() ? nullptr : reinterpret_cast<BITMAPINFOHEADER*>(m_dib.data());
}
const BITMAPINFOHEADER* CxImage::GetDIB() const {
  return m_dib.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_dib.data());
}

// Returns null for a row outside the picture, so the result needs a check unless the row is known
// to be in range.
BYTE* CxImage::GetBits(DWORD row) {
  if (m_dib.empty() || row >= GetHeight()) return nullptr;
  // External rows run from the top, so the index is turned round: with height 10, row 0 is
  // external row 9.
  if (m_pExternalRows)
    return const_cast<BYTE*>(m_pExternalRows + static_cast<size_t>(GetHeight() - 1 - row) * m_nExternalStride);
  return m_dib.data() + kHeaderSize + GetPaletteSize() + static_cast<size_t>(row) * m_stride;
}
const BYTE* CxImage::GetBits(DWORD row) const { return const_cast<CxImage*>(this)->GetBits(row); }

void CxImage::SetXDPI(long dpi) {
  // Zero or negative values become 96. The value is kept without a picture too, and Allocate puts
  // it into the next header.
  m_xdpi = dpi > 0 ? dpi : 96;
  if (auto* h = GetDIB()) h->biXPelsPerMeter = DpiToPpm(m_xdpi);
}
void CxImage::SetYDPI(long dpi) {
  m_ydpi = dpi > 0 ? dpi : 96;
  if (auto* h = GetDIB()) h->biYPelsPerMeter = DpiToPpm(m_ydpi);
}
void CxImage::SetJpegQuality(BYTE quality) { m_jpegQuality = std::clamp<BYTE>(quality, 1, 100); }

// ---- loading and saving

bool CxImage::Load(const char* path, DWORD imagetype) {
  std::vector<BYTE> bytes;
  std::string error;
  // ReadWholeFile is not run for a null path, so error is empty then and the message is chosen
  // separately.
  if (!path || !ReadWholeFile(path, bytes, error)) {
    ClearPicture();
    m_lastError = path ? error : "no file name";
    return false;
  }
  return Decode(bytes.data(), static_cast<DWORD>(bytes.size()), imagetype);
}

// Runs one codec on a fresh picture and takes the result over only when it is complete. Failure
// leaves this picture's contents alone, which lets Decode try one format after another.
bool CxImage::DecodeAs(const BYTE* buffer, size_t size, DWORD type) {
  CxImage fresh;
  // The resolution used when the file does not give one.
  fresh.m_xdpi = fresh.m_ydpi = 96;
  try {
    switch (type) {
      case CXIMAGE_FORMAT_BMP: DecodeBmp(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_JPG: DecodeJpeg(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_PNG: DecodePng(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_ICO: DecodeIco(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_PCX: DecodePcx(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_WMF: DecodeMetafile(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_GIF: DecodeGif(fresh, buffer, size); break;
      case CXIMAGE_FORMAT_TIF: DecodeTiff(fresh, buffer, size); break;
      default: Fail("unknown format");
    }
  } catch (const CodecError& e) {
    m_lastError = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    m_lastError = "not enough memory";
    return false;
  }
  // A codec may return without throwing and still have made no picture.
  if (!fresh.IsValid()) {
    m_lastError = "no image";
    return false;
  }
  // The move brings the fresh picture's quality along, so the caller's setting is carried across
  // it.
  BYTE quality = m_jpegQuality;
  *this = std::move(fresh);
  m_jpegQuality = quality;
  m_type = type;
  m_lastError.clear();
  return true;
}

// Decodes by content first and by the requested format second. The old picture is dropped before
// the input is checked, so every failure leaves this object empty.
bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype) {
  ClearPicture();
  if (!buffer || size == 0) {
    m_lastError = "no data";
    return false;
  }
  DWORD sniffed = Sniff(buffer, size);
  // The request is followed when the signature agrees or there is none. Asked for PNG with JPEG
  // bytes, this is skipped and the data is decoded as JPEG below.
  if (imagetype < CXIMAGE_FORMAT_UNKNOWN && (sniffed == imagetype || sniffed == CXIMAGE_FORMAT_UNKNOWN)) {
    if (DecodeAs(buffer, size, imagetype)) return true;
    if (sniffed == imagetype) return false;  // the right format, bad bytes
  }
  if (sniffed != CXIMAGE_FORMAT_UNKNOWN) return DecodeAs(buffer, size, sniffed);
  // No signature: every format in turn.
  static const DWORD order[] = {CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_GIF,
                                CXIMAGE_FORMAT_TIF, CXIMAGE_FORMAT_ICO, CXIMAGE_FORMAT_PCX, CXIMAGE_FORMAT_WMF};
  for (DWORD t : order) {
    // The requested format was already tried above.
    if (t == imagetype) continue;
    if (DecodeAs(buffer, size, t)) return true;
  }
  // Replaces the message of whichever codec failed last, which would mislead here.
  m_lastError = "unknown image format";
  return false;
}

// Leaves out empty on every failure, so a partly encoded file cannot be taken for a result.
bool CxImage::Encode(std::vector<BYTE>& out, DWORD imagetype) {
  out.clear();
  if (!IsValid()) {
    m_lastError = "no image";
    return false;
  }
  try {
    switch (imagetype) {
      case CXIMAGE_FORMAT_BMP: EncodeBmp(*this, out); break;
      case CXIMAGE_FORMAT_JPG: EncodeJpeg(*this, out); break;
      case CXIMAGE_FORMAT_PNG: EncodePng(*this, out); break;
      case CXIMAGE_FORMAT_ICO: EncodeIco(*this, out); break;
      case CXIMAGE_FORMAT_PCX: EncodePcx(*this, out); break;
      case CXIMAGE_FORMAT_GIF: EncodeGif(*this, out); break;
      case CXIMAGE_FORMAT_TIF: EncodeTiff(*this, out); break;
      default: Fail("format cannot be written");
    }
  } catch (const CodecError& e) {
    out.clear();
    m_lastError = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    out.clear();
    m_lastError = "not enough memory";
    return false;
  }
  return true;
}

bool CxImage::Save(const char* path, DWORD imagetype) {
  std::vector<BYTE> bytes;
  if (!path) {
    m_lastError = "no file name";
    return false;
  }
  // The whole file is encoded in memory before the target is opened, so an encoding failure does
  // not touch it.
  if (!Encode(bytes, imagetype)) return false;
  std::string error;
  if (!WriteFileSafely(path, bytes, error)) {
    m_lastError = error;
    return false;
  }
  return true;
}

// Replaces the picture with one decoded from packed. The old one is cleared first, so failure
// leaves none; on success the caller's JPEG quality is kept and the type becomes BMP.
bool CxImage::CreateFromDIB(const BYTE* packed, DWORD size) {
  ClearPicture();
  CxImage fresh;
  try {
    if (!packed) Fail("no data");
    DecodeDib(fresh, packed, size, false);
  } catch (const CodecError& e) {
    m_lastError = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    m_lastError = "not enough memory";
    return false;
  }
  BYTE quality = m_jpegQuality;
  *this = std::move(fresh);
  m_jpegQuality = quality;
  m_type = CXIMAGE_FORMAT_BMP;
  return true;
}

// ---- palette

RGBQUAD* CxImage::GetPalette() {
  // The palette sits right behind the header. m_numColors is 0 for 24-bit and empty pictures, so
  // both give null.
  return m_numColors ? reinterpret_cast<RGBQUAD*>(m_dib.data() + kHeaderSize) : nullptr;
}
const RGBQUAD* CxImage::GetPalette() const { return const_cast<CxImage*>(this)->GetPalette(); }

RGBQUAD CxImage::GetPaletteColor(BYTE index) const {
  const RGBQUAD* pal = GetPalette();
  // An index past the palette reads as black, such as 20 in a 16-colour picture.
  if (!pal || index >= m_numColors) return RGBQUAD{0, 0, 0, 0};
  return pal[index];
}

// Channels the caller does not want may be null. When it returns false, the outputs are unchanged.
bool CxImage::GetPaletteColor(BYTE index, BYTE* r, BYTE* g, BYTE* b) const {
  const RGBQUAD* pal = GetPalette();
  if (!pal || index >= m_numColors) return false;
  if (r) *r = pal[index].rgbRed;
  if (g) *g = pal[index].rgbGreen;
  if (b) *b = pal[index].rgbBlue;
  return true;
}

void CxImage::SetPaletteColor(BYTE index, BYTE r, BYTE g, BYTE b, BYTE reserved) {
  RGBQUAD* pal = GetPalette();
  if (!pal || index >= m_numColors) return;
  // RGBQUAD stores blue first, so the arguments are turned round.
  pal[index] = RGBQUAD{b, g, r, reserved};
}
void CxImage::SetPaletteColor(BYTE index, RGBQUAD c) { SetPaletteColor(index, c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved); }
void CxImage::SetPaletteColor(BYTE index, COLORREF c) { SetPaletteColor(index, GetRValue(c), GetGValue(c), GetBValue(c)); }

void CxImage::SetPalette(const RGBQUAD* palette, DWORD count) {
  RGBQUAD* pal = GetPalette();
  if (!pal) return;
  // Sets every entry: those beyond count, or all of them for a null palette, become black.
  for (DWORD i = 0; i < m_numColors; ++i) pal[i] = (palette && i < count) ? palette[i] : RGBQUAD{0, 0, 0, 0};
}

void CxImage::SetGrayPalette() {
  RGBQUAD* pal = GetPalette();
  if (!pal) return;
  for (DWORD i = 0; i < m_numColors; ++i) {
    // Spreads the entries evenly from 0 to 255: two colours give 0 and 255, sixteen give steps of
    // 17, and 256 give i itself.
    BYTE v = static_cast<BYTE>(i * 255 / (m_numColors - 1));
    pal[i] = RGBQUAD{v, v, v, 0};
  }
}

// Judges the palette and not the pixels: one coloured entry makes it false even if unused, and a
// 24-bit picture is never grey here.
bool CxImage::IsGrayScale() const {
  const RGBQUAD* pal = GetPalette();
  if (!pal) return false;
  for (DWORD i = 0; i < m_numColors; ++i)
    if (pal[i].rgbRed != pal[i].rgbGreen || pal[i].rgbRed != pal[i].rgbBlue) return false;
  return true;
}

// ---- pixels

bool CxImage::IsInside(long x, long y) const {
  return IsValid() && x >= 0 && y >= 0 && x < static_cast<long>(GetWidth()) && y < static_cast<long>(GetHeight());
}

// Returns 0 both for index 0 and for a point outside or a 24-bit picture, so callers who must tell
// these apart have to check first.
BYTE CxImage::GetPixelIndex(long x, long y) const {
  if (!IsInside(x, y) || !m_numColors) return 0;
  const BYTE* row = GetBits(GetHeight() - 1 - static_cast<DWORD>(y));
  switch (GetBpp()) {
    case 8: return row[x];
    // The left pixel of a pair is in the high half of the byte: x = 5 is the low half of byte 2.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

void CxImage::SetPixelIndex(long x, long y, BYTE index) {
  if (!IsInside(x, y) || !m_numColors) return;
  BYTE* row = GetBits(GetHeight() - 1 - static_cast<DWORD>(y));
  switch (GetBpp()) {
    case 8: row[x] = index; break;
    case 4: {
      BYTE& b = row[x >> 1];
      // The neighbouring pixel in the same byte is preserved: with 0xAB and index 3, an odd x
      // gives 0xA3 and an even x gives 0x3B.
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (index << 4));
      break;
    }
    default: {
      BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
      if (index & 1)
        row[x >> 3] |= mask;
      else
        row[x >> 3] &= static_cast<BYTE>(~mask);
    }
  }
}

RGBQUAD CxImage::GetPixelColor(long x, long y, bool withAlpha) const {
  RGBQUAD c{0, 0, 0, 0};
  if (!IsInside(x, y)) return c;
  if (m_numColors) {
    c = GetPaletteColor(GetPixelIndex(x, y));
  } else {
    const BYTE* p = GetBits(GetHeight() - 1 - static_cast<DWORD>(y)) + x * 3;
    c = RGBQUAD{p[0], p[1], p[2], 0};
  }
  // rgbReserved carries the alpha value. Without a plane the pixel counts as opaque; without
  // withAlpha the field stays as the colour source left it.
  if (withAlpha) c.rgbReserved = AlphaIsValid() ? AlphaGet(x, y) : 255;
  return c;
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD c, bool setAlpha) {
  if (!IsInside(x, y)) return;
  if (m_numColors) {
    // Nearest palette entry.
    const RGBQUAD* pal = GetPalette();
    // The largest possible distance is 3 * 255 * 255 = 195075, so the first entry always beats the
    // starting value. On a tie the lower index wins.
    long best = 0, bestDist = 1L << 30;
    for (DWORD i = 0; i < m_numColors; ++i) {
      long dr = pal[i].rgbRed - c.rgbRed, dg = pal[i].rgbGreen - c.rgbGreen, db = pal[i].rgbBlue - c.rgbBlue;
      long d = dr * dr + dg * dg + db * db;
      if (d < bestDist) {
        bestDist = d;
        best = static_cast<long>(i);
      }
    }
    SetPixelIndex(x, y, static_cast<BYTE>(best));
  } else {
    BYTE* p = GetBits(GetHeight() - 1 - static_cast<DWORD>(y)) + x * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
  }
  // Alpha is stored only in an existing plane; none is created here.
  if (setAlpha && AlphaIsValid()) AlphaSet(x, y, c.rgbReserved);
}

void CxImage::SetPixelColor(long x, long y, COLORREF c) {
  SetPixelColor(x, y, RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
}

RGBQUAD CxImage::GetTransColor() const {
  // A palette picture names its transparent colour by index, so the answer follows palette
  // changes. Otherwise the stored colour is returned.
  if (m_numColors && m_transIndex >= 0) return GetPaletteColor(static_cast<BYTE>(m_transIndex));
  return m_transColor;
}

// ---- alpha

bool CxImage::AlphaCreate() {
  if (!IsValid()) return false;
  // An existing plane keeps its values; a new one starts opaque. It holds one byte per pixel with
  // no padding at the row ends.
  if (m_alpha.empty()) m_alpha.assign(static_cast<size_t>(GetWidth()) * GetHeight(), 255);
  return true;
}

void CxImage::AlphaDelete() {
  m_alpha.clear();
  m_alpha.shrink_to_fit();
}

BYTE CxImage::AlphaGet(long x, long y) const {
  // Returns 0 without a plane, whereas GetPixelColor reports 255 in that case.
  if (!AlphaIsValid() || !IsInside(x, y)) return 0;
  return m_alpha[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)];
}

void CxImage::AlphaSet(long x, long y, BYTE level) {
  if (!AlphaIsValid() || !IsInside(x, y)) return;
  m_alpha[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)] = level;
}

void CxImage::AlphaSet(BYTE level) {
  if (AlphaIsValid()) std::fill(m_alpha.begin(), m_alpha.end(), level);
}

// The pointer may be walked to the end of row y, and row y + 1 follows directly. It is void once
// the plane is deleted or replaced.
BYTE* CxImage::AlphaGetPointer(long x, long y) {
  if (!AlphaIsValid() || !IsInside(x, y)) return nullptr;
  return m_alpha.data() + static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x);
}

const BYTE* CxImage::AlphaGetPointer(long x, long y) const { return const_cast<CxImage*>(this)->AlphaGetPointer(x, y); }

// Blends onto the transparent colour if the picture has one, else onto white.
void CxImage::AlphaStrip() {
  COLORREF bg = RGB(255, 255, 255);
  if (IsTransparent()) {
    RGBQUAD t = GetTransColor();
    bg = RGB(t.rgbRed, t.rgbGreen, t.rgbBlue);
  }
  AlphaStrip(bg);
}

void CxImage::AlphaStrip(COLORREF background) {
  if (!IsValid() || !AlphaIsValid()) return;
  // Blended colours need not be in the palette, so the picture is raised to 24 bits first.
  // IncreaseBpp carries the alpha plane over.
  if (m_numColors) IncreaseBpp(24);
  const int br = GetRValue(background), bgc = GetGValue(background), bb = GetBValue(background);
  const DWORD w = GetWidth(), h = GetHeight();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = GetBits(h - 1 - y);
    const BYTE* a = m_alpha.data() + static_cast<size_t>(y) * w;
    for (DWORD x = 0; x < w; ++x, p += 3) {
      int al = a[x];
      if (al == 255) continue;
      // Weighted average, rounded by adding 127: value 200 on 255 at alpha 128 gives (25600 +
      // 32385 + 127) / 255 = 227.
      p[0] = static_cast<BYTE>((p[0] * al + bb * (255 - al) + 127) / 255);
      p[1] = static_cast<BYTE>((p[1] * al + bgc * (255 - al) + 127) / 255);
      p[2] = static_cast<BYTE>((p[2] * al + br * (255 - al) + 127) / 255);
    }
  }
  AlphaDelete();
}

// ---- selection

bool CxImage::SelectionGetBox(RECT& box) const {
  if (!m_selValid) return false;
  box = m_selBox;
  return true;
}

// Keeps a single box around everything added: (0,0)-(10,10) and (20,20)-(30,30) give
// (0,0)-(30,30). Right and bottom are exclusive.
bool CxImage::SelectionAddRect(RECT r) {
  if (!IsValid()) return false;
  const LONG w = static_cast<LONG>(GetWidth()), h = static_cast<LONG>(GetHeight());
  r.left = std::clamp<LONG>(r.left, 0, w);
  r.right = std::clamp<LONG>(r.right, 0, w);
  r.top = std::clamp<LONG>(r.top, 0, h);
  r.bottom = std::clamp<LONG>(r.bottom, 0, h);
  // A rectangle wholly outside, or given with its sides reversed, is empty after clamping and
  // leaves the selection as it was.
  if (r.left >= r.right || r.top >= r.bottom) return false;
  if (!m_selValid) {
    m_selBox = r;
  } else {
    m_selBox.left = std::min(m_selBox.left, r.left);
    m_selBox.top = std::min(m_selBox.top, r.top);
    m_selBox.right = std::max(m_selBox.right, r.right);
    m_selBox.bottom = std::max(m_selBox.bottom, r.bottom);
  }
  m_selValid = true;
  return true;
}

// ---- depth changes

bool CxImage::IncreaseBpp(DWORD bpp) {
  if (!IsValid()) return false;
  // Compares the number as given and normalises afterwards, so asking a 1-bit picture for 2 bits
  // yields 24.
  if (bpp <= GetBpp()) return true;
  bpp = NormalBpp(bpp);
  // A full copy, because Allocate replaces or overwrites the buffer. It is the source of the
  // pixels and also the way back when allocation fails.
  CxImage old(*this);
  const DWORD w = GetWidth(), h = GetHeight();
  std::vector<BYTE> alpha;
  // Alpha and selection are set aside because Allocate clears both; they still fit afterwards, as
  // the size does not change.
  alpha.swap(m_alpha);
  bool sel = m_selValid;
  RECT box = m_selBox;
  if (!Allocate(w, h, bpp)) {
    *this = old;
    return false;
  }
  m_alpha.swap(alpha);
  m_selValid = sel;
  m_selBox = box;
  if (bpp <= 8) {
    // Indexes keep their values, so the old palette goes to the start of the longer one and the
    // added entries are black.
    SetPalette(old.GetPalette(), old.GetNumColors());
    for (DWORD y = 0; y < h; ++y)
      for (DWORD x = 0; x < w; ++x) SetPixelIndex(x, y, old.GetPixelIndex(x, y));
  } else {
    for (DWORD y = 0; y < h; ++y) {
      BYTE* p = GetBits(h - 1 - y);
      for (DWORD x = 0; x < w; ++x, p += 3) {
        RGBQUAD c = old.GetPixelColor(x, y, false);
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
      }
    }
    // A transparent index becomes the transparent colour.
    if (old.m_transIndex >= 0) m_transColor = old.GetTransColor();
  }
  return true;
}

bool CxImage::DecreaseBpp(DWORD bpp) {
  if (!IsValid()) return false;
  if (bpp != 8) {
    m_lastError = "only 8 bits";
    return false;
  }
  // Pictures of 1 or 4 bits are in fact raised to 8, with their colours unchanged.
  if (GetBpp() <= 8) return IncreaseBpp(8);
  const DWORD w = GetWidth(), h = GetHeight();
  // Exact palette when the colours fit, else a 3-3-2 cube.
  std::vector<DWORD> colors;
  // colors stays sorted and without duplicates, so each pixel is looked up by binary search. The
  // 257th distinct colour ends the scan and selects the cube.
  bool exact = true;
  for (DWORD y = 0; y < h && exact; ++y) {
    const BYTE* p = GetBits(y);
    for (DWORD x = 0; x < w; ++x, p += 3) {
      // Packs blue in the low byte, then green, then red; the lookups below must use the same
      // order.
      DWORD c = p[0] | (p[1] << 8) | (p[2] << 16);
      auto it = std::lower_bound(colors.begin(), colors.end(), c);
      if (it == colors.end() || *it != c) {
        if (colors.size() == 256) {
          exact = false;
          break;
        }
        colors.insert(it, c);
      }
    }
  }
  CxImage old(*this);
  std::vector<BYTE> alpha;
  alpha.swap(m_alpha);
  bool sel = m_selValid;
  RECT box = m_selBox;
  if (!Allocate(w, h, 8)) {
    *this = old;
    return false;
  }
  m_alpha.swap(alpha);
  m_selValid = sel;
  m_selBox = box;
  RGBQUAD* pal = GetPalette();
  if (exact) {
    // A colour's place in the sorted list is its palette index, which the search in the pixel loop
    // relies on. Unused entries stay black from Allocate.
    for (size_t i = 0; i < colors.size(); ++i)
      pal[i] = RGBQUAD{static_cast<BYTE>(colors[i]), static_cast<BYTE>(colors[i] >> 8), static_cast<BYTE>(colors[i] >> 16), 0};
  } else {
    // The index holds blue in the low two bits, green in the next three and red in the top three,
    // each stretched to 0..255. Index 204 is red 218, green 109, blue 0.
    for (int i = 0; i < 256; ++i)
      pal[i] = RGBQUAD{static_cast<BYTE>((i & 3) * 255 / 3), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                       static_cast<BYTE>((i >> 5) * 255 / 7), 0};
  }
  bool hadTrans = old.m_transIndex >= 0;
  RGBQUAD tc = old.m_transColor;
  m_transIndex = -1;
  for (DWORD y = 0; y < h; ++y) {
    const BYTE* s = old.GetBits(y);
    BYTE* d = GetBits(y);
    for (DWORD x = 0; x < w; ++x, s += 3) {
      // The cube index keeps the top bits of each channel and must match the palette layout above:
      // red 200, green 100, blue 50 gives 192 + 12 + 0 = 204.
      DWORD c = s[0] | (s[1] << 8) | (s[2] << 16);
      BYTE idx;
      if (exact)
        idx = static_cast<BYTE>(std::lower_bound(colors.begin(), colors.end(), c) - colors.begin());
      else
        idx = static_cast<BYTE>((s[2] >> 5 << 5) | (s[1] >> 5 << 2) | (s[0] >> 6));
      d[x] = idx;
    }
  }
  // The transparent colour becomes an index only if the palette is exact and contains it; with the
  // cube it would also catch pixels that merely look similar.
  if (hadTrans && exact) {
    DWORD c = tc.rgbBlue | (tc.rgbGreen << 8) | (tc.rgbRed << 16);
    auto it = std::lower_bound(colors.begin(), colors.end(), c);
    if (it != colors.end() && *it == c) m_transIndex = it - colors.begin();
  }
  return true;
}

bool CxImage::Flip() {
  if (!IsValid()) return false;
  const DWORD h = GetHeight();
  std::vector<BYTE> tmp(m_stride);
  // Stops at the middle, since going on would swap the rows back. With five rows, 0 and 4, then 1
  // and 3 change places and row 2 stays.
  for (DWORD y = 0; y < h / 2; ++y) {
    BYTE* a = GetBits(y);
    BYTE* b = GetBits(h - 1 - y);
    std::memcpy(tmp.data(), a, m_stride);
    std::memcpy(a, b, m_stride);
    std::memcpy(b, tmp.data(), m_stride);
  }
  // Alpha rows are swapped in the same pairs, so each stays with its pixels.
  if (AlphaIsValid()) {
    const DWORD w = GetWidth();
    for (DWORD y = 0; y < h / 2; ++y)
      std::swap_ranges(m_alpha.begin() + static_cast<long>(y * w), m_alpha.begin() + static_cast<long>((y + 1) * w),
                       m_alpha.begin() + static_cast<long>((h - 1 - y) * w));
  }
  if (m_selValid) {
    // Mirrors the box and swaps its edges, so top stays below bottom in value: in a height of 100,
    // 10 to 30 becomes 70 to 90.
    LONG top = static_cast<LONG>(h) - m_selBox.bottom;
    LONG bottom = static_cast<LONG>(h) - m_selBox.top;
    m_selBox.top = top;
    m_selBox.bottom = bottom;
  }
  return true;
}
