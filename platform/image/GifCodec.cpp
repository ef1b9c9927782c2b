// GIF through giflib: the first image of the file, placed on its logical
// screen, as an 8-bit palette picture; the graphics control block's
// transparent colour becomes the transparent index. Writing quantises
// true-colour pictures to 256 colours.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

// Turns GIF bytes in memory into an 8-bit bottom-up picture and back again, with giflib doing the
// compression. For reading, Source is the cursor that ReadBytes moves through the buffer, and
// DecodeGif walks the records until one image is placed on the canvas. For writing, EncodeGif
// first brings a deeper picture down to 256 colours, exactly if it can and by quantising if not,
// then sends header, transparency and rows through WriteBytes into the caller's vector. In both
// directions UserData holds the address of the caller's state, which has to outlive the handle.
struct Source {
  const BYTE* data;
  size_t size;
  size_t pos;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<Source*>(gif->UserData);
  if (n <= 0) return 0;
  // A request past the end is cut to what is left, so pos never passes size and the subtraction
  // cannot wrap; the library takes the short count as the end of the data.
  size_t take = std::min(static_cast<size_t>(n), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, take);
  src->pos += take;
  return static_cast<int>(take);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

}  // namespace

void DecodeGif(CxImage& img, const BYTE* data, size_t size) {
  Source src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadBytes, &error);
  if (!gif) Fail("not a GIF file");
  GifCloser closer{gif};
  long transIndex = -1;
  // Extensions and images follow one another; stop at the first image.
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail("truncated GIF data");
    if (type == TERMINATE_RECORD_TYPE) Fail("GIF file without image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) Fail("bad GIF extension");
      // ext[0] is the block's length, ext[1] its flags and ext[4] the transparent index, so four
      // data bytes are needed first. A later control block without the flag sets the index back to
      // -1.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transIndex = (ext[1] & 1) ? ext[4] : -1;
      // The sub-blocks are read to the end, as the next record starts behind them.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) Fail("bad GIF extension");
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail("bad GIF image descriptor");
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || !map->Colors) Fail("GIF image without colours");
    if (d.Width <= 0 || d.Height <= 0) Fail("GIF image has no size");
    CheckDimensions(d.Width, d.Height);
    // The canvas grows to hold an image that reaches past its screen: a screen 100 wide with an
    // image 20 wide at 90 gives 110.
    long cw = std::max<long>(gif->SWidth, d.Left + d.Width);
    long ch = std::max<long>(gif->SHeight, d.Top + d.Height);
    if (cw > kMaxSide || ch > kMaxSide || static_cast<long long>(cw) * ch > kMaxDecodePixels) {
      cw = d.Width;  // a screen that lies is dropped
      ch = d.Height;
    }
    // A canvas as wide as the image means that Left is 0 or the screen was dropped; either way the
    // offset must be 0 to keep the row inside the canvas.
    const long offX = cw == d.Width ? 0 : d.Left, offY = ch == d.Height ? 0 : d.Top;
    if (!img.Create(static_cast<DWORD>(cw), static_cast<DWORD>(ch), 8, CXIMAGE_FORMAT_GIF)) Fail("not enough memory");
    RGBQUAD pal[256] = {};
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
      pal[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    img.SetPalette(pal, 256);
    const BYTE fill = static_cast<BYTE>(transIndex >= 0 ? transIndex : gif->SBackGroundColor);
    // Pixels outside the image keep this fill, since the rows written below cover its rectangle
    // only.
    for (long y = 0; y < ch; ++y) std::memset(img.GetBits(static_cast<DWORD>(y)), fill, static_cast<size_t>(cw));
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    auto place = [&](long row) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) Fail("truncated GIF data");
      // Rows are stored bottom-up: with ch 10 and offY 2, image row 0 goes to stored row 7.
      BYTE* dst = img.GetBits(static_cast<DWORD>(ch - 1 - (offY + row))) + offX;
      std::memcpy(dst, line.data(), line.size());
    };
    if (d.Interlace) {
      // Rows arrive in pass order; a height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7,
      // 9.
      static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (long row = start[pass]; row < d.Height; row += step[pass]) place(row);
    } else {
      for (long row = 0; row < d.Height; ++row) place(row);
    }
    img.SetTransIndex(transIndex);
    return;
  }
}

namespace {

int WriteBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

}  // namespace

void EncodeGif(const CxImage& source, std::vector<BYTE>& out) {
  if (source.GetWidth() > 65535 || source.GetHeight() > 65535) Fail("too large for GIF");
  CxImage img(source, true, false, false);
  if (img.GetBpp() > 8) {
    CxImage exact(img);
    if (exact.DecreaseBpp(8) && exact.GetNumColors()) {
      // DecreaseBpp keeps every colour when there are at most 256.
      std::vector<DWORD> seen;
      bool fits = true;
      for (DWORD y = 0; y < img.GetHeight() && fits; ++y) {
        const BYTE* p = img.GetBits(y);
        for (DWORD x = 0; x < img.GetWidth() && fits; ++x, p += 3) {
          DWORD c = p[0] | (p[1] << 8) | (p[2] << 16);
          // seen stays sorted for the binary search and holds at most 256 entries; the 257th
          // colour ends both loops and leaves img at 24 bits for the quantiser.
          auto it = std::lower_bound(seen.begin(), seen.end(), c);
          if (it == seen.end() || *it != c) {
            if (seen.size() == 256) fits = false;
            else seen.insert(it, c);
          }
        }
      }
      if (fits) img = std::move(exact);
    }
  }
  if (img.GetBpp() > 8) {
    // Median cut through the library.
    const DWORD w = img.GetWidth(), h = img.GetHeight();
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<GifByteType> r(n), g(n), b(n), idx(n);
    for (DWORD y = 0; y < h; ++y) {
      const BYTE* p = img.GetBits(h - 1 - y);
      for (DWORD x = 0; x < w; ++x, p += 3) {
        b[y * w + x] = p[0];
        g[y * w + x] = p[1];
        r[y * w + x] = p[2];
      }
    }
    int mapSize = 256;
    GifColorType colors[256];
    if (GifQuantizeBuffer(w, h, &mapSize, r.data(), g.data(), b.data(), idx.data(), colors) == GIF_ERROR)
      Fail("cannot quantise colours");
    CxImage pal;
    if (!pal.Create(w, h, 8)) Fail("not enough memory");
    RGBQUAD q[256] = {};
    for (int i = 0; i < mapSize && i < 256; ++i) q[i] = RGBQUAD{colors[i].Blue, colors[i].Green, colors[i].Red, 0};
    pal.SetPalette(q, 256);
    for (DWORD y = 0; y < h; ++y) std::memcpy(pal.GetBits(h - 1 - y), idx.data() + y * w, w);
    pal.SetXDPI(img.GetXDPI());
    pal.SetYDPI(img.GetYDPI());
    img = std::move(pal);
  }
  const int w = static_cast<int>(img.GetWidth()), h = static_cast<int>(img.GetHeight());
  const int colorCount = static_cast<int>(img.GetNumColors());
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  if (!gif) Fail("cannot write GIF");
  // The library accepts a colour count that is a power of two and returns null for others.
  ColorMapObject* map = GifMakeMapObject(colorCount, nullptr);
  if (!map) {
    EGifCloseFile(gif, nullptr);
    Fail("not enough memory");
  }
  for (int i = 0; i < colorCount; ++i) {
    RGBQUAD c = img.GetPaletteColor(static_cast<BYTE>(i));
    map->Colors[i] = GifColorType{c.rgbRed, c.rgbGreen, c.rgbBlue};
  }
  bool ok = true;
  const long trans = img.GetTransIndex();
  // The version is part of the header, so it is chosen before the screen descriptor writes it.
  EGifSetGifVersion(gif, trans >= 0);
  ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR;
  if (ok && trans >= 0 && trans < colorCount) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = static_cast<int>(trans);
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) != GIF_ERROR;
  }
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = 0; ok && y < h; ++y) {
    for (int x = 0; x < w; ++x) line[x] = img.GetPixelIndex(x, y);
    ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  // Closing writes the trailer and releases the handle, so it is called after a failed step too
  // and its own result counts.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  if (!ok) {
    out.clear();
    Fail("GIF encoding failed");
  }
}

}  // namespace ximage
