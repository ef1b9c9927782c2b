// CxImage: the imaging kit's picture. Pixels are held as a packed DIB: a
// 40-byte header, the colour table (palette images), then the rows bottom-up,
// each padded to a multiple of 4 bytes. 24-bit pixels are blue, green, red.
// Depths are 1, 4 and 8 bits (palette) and 24 bits; a separate 8-bit alpha
// plane may go with any of them.
//
// Coordinates (x, y) of the pixel, alpha and selection calls count y from the
// top row; GetBits(row) counts rows in storage order, 0 being the bottom row.
//
// Pictures come from outside: every decoder checks sizes and counts against
// the bytes really there and fails with GetLastError() set, never crashing
// and never allocating more than the picture can need.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/system/Geometry.h"
#include "platform/system/Types.h"

class CxImage;
namespace ximage {
// For decoders that write every pixel: Create without filling the pixels.
void* CreateForDecoding(CxImage& img, DWORD width, DWORD height, DWORD bpp, DWORD imagetype);
// For writers of every byte of every row, the filler at the row ends
// included: Create without touching the rows, so that pages never written
// cost no memory.
void* CreateUntouched(CxImage& img, DWORD width, DWORD height, DWORD bpp, DWORD imagetype);
// While one lives on a thread, the resampling done there stays on that
// thread: for callers that resample several pictures side by side.
class OneThreadResampling {
 public:
  OneThreadResampling();
  ~OneThreadResampling();
  OneThreadResampling(const OneThreadResampling&) = delete;
  OneThreadResampling& operator=(const OneThreadResampling&) = delete;

 private:
  bool m_bSaved;
};
// Encodes 24-bit pixels that stay where they are (blue, green, red; the top
// row first, rows stride bytes apart, stride at least the row padded to 4
// bytes) as BMP, JPEG, PNG or TIFF at a resolution, without copying them
// into a picture. False with error set.
bool EncodeBgrRows(const BYTE* bits, DWORD width, DWORD height, size_t stride, long xdpi, long ydpi, DWORD imagetype,
                   std::vector<BYTE>& out, std::string& error);
// Where an encoder's bytes go, in order, as they are made; it throws to stop
// the encoding (the exception comes out of the encoder).
using ByteSink = std::function<void(const BYTE* data, size_t size)>;
// Rows [first, end) (the top row 0) that the encoder will not read again;
// called from its threads, several at once.
using RowsDone = std::function<void(DWORD first, DWORD end)>;
// The same, the file's bytes handed to sink as they are made: a PNG is never
// whole in memory, only the strips not yet written. rowsDone, when given,
// hears of the rows a PNG's strips have left behind (other formats are
// encoded whole, then handed over).
bool EncodeBgrRows(const BYTE* bits, DWORD width, DWORD height, size_t stride, long xdpi, long ydpi, DWORD imagetype,
                   const ByteSink& sink, std::string& error, const RowsDone& rowsDone = nullptr);
}

// Format codes, shared with the design files and the export.
enum ENUM_CXIMAGE_FORMATS : DWORD {
  CXIMAGE_FORMAT_BMP = 0,
  CXIMAGE_FORMAT_JPG = 1,
  CXIMAGE_FORMAT_PNG = 2,
  CXIMAGE_FORMAT_ICO = 3,
  CXIMAGE_FORMAT_PCX = 4,
  CXIMAGE_FORMAT_WMF = 5,  // WMF and EMF, loading only
  CXIMAGE_FORMAT_GIF = 6,
  CXIMAGE_FORMAT_TIF = 7,
  CXIMAGE_FORMAT_UNKNOWN = 8,  // loading: try every format
};

class CxImage {
 public:
  // Resampling: how a new pixel is made from the old ones. Shrinking always
  // averages the covered area unless the mode is nearest.
  enum InterpolationMode { IM_NEAREST = 0, IM_BILINEAR = 1, IM_BICUBIC = 2 };
  // How samples beyond the edges are taken: every code repeats the edge
  // pixels (OM_REPEAT is the one the program names).
  enum OverflowMode { OM_REPEAT = 5 };

  explicit CxImage(DWORD imagetype = 0);
  CxImage(const char* path, DWORD imagetype);
  CxImage(const BYTE* buffer, DWORD size, DWORD imagetype);
  CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
  CxImage& operator=(const CxImage& src);
  CxImage(CxImage&&) noexcept = default;
  CxImage& operator=(CxImage&&) noexcept = default;
  ~CxImage();

  void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);

  // Makes a white (or all index 0) picture; depths other than 1, 4 and 8
  // become 24. Returns the pixel buffer, or null (with the last error set)
  // when the size is zero or too large.
  void* Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype = 0);
  // Frees pixels, alpha and selection; settings (resolution, quality) stay.
  bool Destroy();
  bool IsValid() const { return !m_dib.empty(); }
  bool IsEnabled() const { return m_enabled; }
  void Enable(bool enable = true) { m_enabled = enable; }

  // Loading and saving by format code. Load and Decode with a code that does
  // not match the bytes (or CXIMAGE_FORMAT_UNKNOWN) try every format.
  bool Load(const char* path, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
  bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
  // Saving writes a temporary file beside the target and renames it over.
  bool Save(const char* path, DWORD imagetype);
  bool Encode(std::vector<BYTE>& out, DWORD imagetype);
  // A packed DIB (header, colour table, rows), as the clipboard carries it.
  bool CreateFromDIB(const BYTE* packed, DWORD size);

  // The format the picture was decoded from (or created with).
  DWORD GetType() const { return m_type; }
  void SetType(DWORD type) { m_type = type; }
  DWORD GetWidth() const;
  DWORD GetHeight() const;
  WORD GetBpp() const;
  // Bytes per stored row (the stride), a multiple of 4.
  DWORD GetEffWidth() const { return m_stride; }
  // Palette entries: 2, 16 or 256 for palette pictures, 0 for 24 bits.
  DWORD GetNumColors() const { return m_numColors; }
  DWORD GetPaletteSize() const { return m_numColors * 4; }

  // The packed DIB and its size in bytes; null / 0 without pixels.
  BITMAPINFOHEADER* GetDIB();
  const BITMAPINFOHEADER* GetDIB() const;
  DWORD GetSize() const { return static_cast<DWORD>(m_dib.size()); }
  // Start of a stored row (0 = bottom row); null outside the picture.
  BYTE* GetBits(DWORD row = 0);
  const BYTE* GetBits(DWORD row = 0) const;

  long GetXDPI() const { return m_xdpi; }
  long GetYDPI() const { return m_ydpi; }
  void SetXDPI(long dpi);
  void SetYDPI(long dpi);
  BYTE GetJpegQuality() const { return m_jpegQuality; }
  void SetJpegQuality(BYTE quality);

  const char* GetLastError() const { return m_lastError.c_str(); }
  void SetLastError(const char* text) { m_lastError = text ? text : ""; }

  // Palette.
  RGBQUAD* GetPalette();
  const RGBQUAD* GetPalette() const;
  RGBQUAD GetPaletteColor(BYTE index) const;
  bool GetPaletteColor(BYTE index, BYTE* r, BYTE* g, BYTE* b) const;
  void SetPaletteColor(BYTE index, BYTE r, BYTE g, BYTE b, BYTE reserved = 0);
  void SetPaletteColor(BYTE index, RGBQUAD color);
  void SetPaletteColor(BYTE index, COLORREF color);
  // Copies up to GetNumColors() entries; entries not given become black.
  void SetPalette(const RGBQUAD* palette, DWORD count);
  void SetGrayPalette();
  bool IsGrayScale() const;

  // Pixels, y from the top. Outside the picture: black / 0, writes ignored.
  RGBQUAD GetPixelColor(long x, long y, bool withAlpha = true) const;
  BYTE GetPixelIndex(long x, long y) const;
  void SetPixelColor(long x, long y, RGBQUAD color, bool setAlpha = false);
  void SetPixelColor(long x, long y, COLORREF color);
  void SetPixelIndex(long x, long y, BYTE index);
  bool IsInside(long x, long y) const;

  // Transparency: a palette index, or for 24-bit pictures the colour given
  // by SetTransColor while the index is not negative. -1: none.
  long GetTransIndex() const { return m_transIndex; }
  void SetTransIndex(long index) { m_transIndex = index; }
  RGBQUAD GetTransColor() const;
  void SetTransColor(RGBQUAD color) { m_transColor = color; }
  bool IsTransparent() const { return m_transIndex >= 0; }

  // Alpha plane, one byte per pixel (255 opaque).
  bool AlphaCreate();
  void AlphaDelete();
  bool AlphaIsValid() const { return !m_alpha.empty(); }
  BYTE AlphaGet(long x, long y) const;
  void AlphaSet(long x, long y, BYTE level);
  void AlphaSet(BYTE level);
  // Row y (from the top) of the alpha plane, or null.
  BYTE* AlphaGetPointer(long x = 0, long y = 0);
  const BYTE* AlphaGetPointer(long x = 0, long y = 0) const;
  // Blends the picture onto the background and drops the plane: the
  // transparent colour when one is set, else white.
  void AlphaStrip();
  void AlphaStrip(COLORREF background);

  // Selection: a box in picture coordinates (right and bottom exclusive).
  bool SelectionIsValid() const { return m_selValid; }
  bool SelectionGetBox(RECT& box) const;
  // Grows the box by a rectangle, clipped to the picture.
  bool SelectionAddRect(RECT rect);
  void SelectionDelete() { m_selValid = false; m_selBox = RECT{0, 0, 0, 0}; }

  // Depth changes. IncreaseBpp(24) expands a palette picture; DecreaseBpp
  // to 8 makes a palette of the colours (an exact one up to 256 colours).
  bool IncreaseBpp(DWORD bpp);
  bool DecreaseBpp(DWORD bpp);
  // Turns the picture upside down (rows), alpha and selection included.
  bool Flip();

  // Draws the picture stretched to (x, y, cx, cy) in the DC's logical units
  // (cx or cy below 0: the picture's own width or height); clip, when given,
  // limits the drawing further. A transparent colour or index and the alpha
  // plane keep the destination where they say. smooth stretches with
  // HALFTONE, else the DC's own stretch mode holds. 0 when nothing can be
  // drawn (no pixels, no DC, a zero size, a disabled picture), else 1.
  long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, const RECT* clip = nullptr,
            bool smooth = false) const;
  long Draw(HDC hdc, const RECT& rect, const RECT* clip = nullptr, bool smooth = false) const;
  // Takes the pixels of a bitmap, which stays as it is. With recreate, or
  // when the size differs, the picture is made anew at the bitmap's size and
  // depth (above 8 bits: 24); otherwise its buffer and depth stay. FALSE with
  // the last error "GetDIBits failed" when the pixels cannot be read.
  bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr, BOOL recreate = FALSE);
  // A new bitmap (a DIB section) holding the picture; the caller deletes it.
  HBITMAP MakeBitmap(HDC hdc = nullptr) const;

  // The program's own operations on pictures (its colour adjustment and its
  // halftone drawing), declared here and defined with the program's colour
  // code.
  void RgbToHsl(int* r, int* g, int* b, int* h, int* s, int* l, const int* tables);
  void HslToRgb(int* h, int* s, int* l, int* r, int* g, int* b);
  BOOL AdjustHSL(int hue, int saturation, int lightness, const int* tables);
  BOOL AdjustHSLInto(int hue, int saturation, int lightness, const int* tables, CxImage* dst);
  int Draw2(HDC hdc, int x, int y, int cx, int cy);
  int Draw2(HDC hdc, const RECT& rect);

  // Resamples to newx x newy. With out, the result goes there and this
  // picture stays as it is. The result is 24 bits (palette pictures are
  // expanded) and keeps the alpha plane.
  bool Resample(long newx, long newy, int interpolation = IM_BILINEAR, int overflow = OM_REPEAT,
                CxImage* out = nullptr);
  // Only the part (in the pixels of the newx x newy result, right and bottom
  // exclusive) of what Resample makes, into out: the same pixels, at the
  // cost of the part alone.
  bool ResamplePart(long newx, long newy, const RECT& part, int interpolation, CxImage& out) const;

 private:
  friend void* ximage::CreateForDecoding(CxImage&, DWORD, DWORD, DWORD, DWORD);
  friend void* ximage::CreateUntouched(CxImage&, DWORD, DWORD, DWORD, DWORD);
  friend bool ximage::EncodeBgrRows(const BYTE*, DWORD, DWORD, size_t, long, long, DWORD, const ximage::ByteSink&,
                                    std::string&, const ximage::RowsDone&);
  // Bytes that a resize leaves as they are: large pictures are not written
  // twice.
  template <class T>
  struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };

  bool Allocate(DWORD width, DWORD height, DWORD bpp);
  bool DecodeAs(const BYTE* buffer, size_t size, DWORD type);
  void ClearPicture();
  static DWORD NormalBpp(DWORD bpp);

  std::vector<BYTE, UninitAllocator<BYTE>> m_dib;  // header, palette, rows
  std::vector<BYTE> m_alpha;  // top row first, width bytes a row
  DWORD m_stride = 0;
  DWORD m_numColors = 0;
  DWORD m_type = 0;
  long m_xdpi = 96;
  long m_ydpi = 96;
  BYTE m_jpegQuality = 90;
  long m_transIndex = -1;
  RGBQUAD m_transColor{0, 0, 0, 0};
  bool m_enabled = true;
  bool m_selValid = false;
  RECT m_selBox{0, 0, 0, 0};
  std::string m_lastError;
  // Rows held elsewhere, top row first (only while EncodeBgrRows encodes).
  const BYTE* m_pExternalRows = nullptr;
  size_t m_nExternalStride = 0;
};
