// Playing a metafile: an EMF of 2000 shapes and 200 texts (written once with
// libuemf's writer) decoded through the imaging kit onto an 800 x 600
// picture, and the same drawing made with QPainter directly when Qt's
// headers are in reach of the benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <uemf.h>
#include <uemf_utf.h>

#include "platform/image/xImage.h"

#if __has_include(<QImage>) && __has_include(<QPainter>)
#include <QImage>
#include <QPainter>
// Compares playing a recorded drawing with making it directly. Shapes yields the same list on each
// call, so the metafile that BigEmf records and the QPainter version hold the same rectangles,
// ellipses and triangles. BigEmf writes its records to a temporary file, reads them back and keeps
// the bytes for the rest of the run. It is called before the timed loop, so recording is not
// measured; the kit's time covers decoding and drawing.
#define HAVE_QT_PAINTER 1
#endif

// The drawing platform's start of Qt's application object (fonts need it).
namespace gdi {
void EnsureGuiApplication();
}

namespace {

constexpr int kShapes = 2000, kTexts = 200;

struct Shape {
  int kind, x, y, w, h;
  uint8_t r, g, b;
};

// A fixed seed makes the list repeatable. The braces matter: they evaluate the next() calls from
// left to right, so the numbers reach the fields in a set order. The first call gives 19564, and
// 19564 % 760 makes the first x 564. Boxes can run past the 800 x 600 picture, as x reaches 759
// and w 83.
std::vector<Shape> Shapes() {
  std::vector<Shape> v;
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int i = 0; i < kShapes; ++i)
    v.push_back(Shape{i % 3, int(next() % 760), int(next() % 560), int(next() % 80 + 4), int(next() % 60 + 4),
                      uint8_t(next()), uint8_t(next()), uint8_t(next())});
  return v;
}

const std::vector<BYTE>& BigEmf() {
  static const std::vector<BYTE> bytes = [] {
    // Must come before the application object is made, since Qt picks its platform then. The 0
    // leaves a value already set by the user in place.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gdi::EnsureGuiApplication();
    // The process id keeps runs at the same time from sharing a file.
    std::string path = "/tmp/vinacle-bench-" + std::to_string(getpid()) + ".emf";
    EMFTRACK* et;
    EMFHANDLES* eht;
    emf_start(path.c_str(), 1 << 20, 1 << 20, &et);
    emf_htable_create(1024, 1024, &eht);
    // 800 x 600 pixels at 96 per inch on a 96-per-inch reference device.
    char* rec = U_EMRHEADER_set(rectl_set(point32_set(0, 0), point32_set(799, 599)),
                                rectl_set(point32_set(0, 0), point32_set(21167, 15875)), nullptr, 0, nullptr,
                                sizel_set(1024, 768), sizel_set(271, 203), 0);
    // The header has to be the first record. Its frame is in hundredths of a millimetre: 800
    // pixels * 25.4 / 96 is 211.67 mm, hence 21167. The final 1 lets emf_append free the record,
    // here and below.
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(rec), et, 1);
    uint32_t pen = 0;
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(
                   createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point32_set(1, 1), colorref3_set(0, 0, 0)))),
               et, 1);
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(selectobject_set(pen, eht)), et, 1);
    for (const Shape& s : Shapes()) {
      uint32_t brush = 0;
      emf_append(reinterpret_cast<PU_ENHMETARECORD>(
                     createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, colorref3_set(s.r, s.g, s.b), 0))),
                 et, 1);
      emf_append(reinterpret_cast<PU_ENHMETARECORD>(selectobject_set(brush, eht)), et, 1);
      U_RECTL box = rectl_set(point32_set(s.x, s.y), point32_set(s.x + s.w, s.y + s.h));
      if (s.kind == 0) {
        emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMRRECTANGLE_set(box)), et, 1);
      } else if (s.kind == 1) {
        emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMRELLIPSE_set(box)), et, 1);
      } else {
        // Bottom left, bottom right, then the apex: a box at (10, 20) of 40 x 30 gives (10, 50),
        // (50, 50), (30, 20).
        U_POINT16 tri[3] = {point16_set(s.x, s.y + s.h), point16_set(s.x + s.w, s.y + s.h), point16_set(s.x + s.w / 2, s.y)};
        emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMRPOLYGON16_set(box, 3, tri)), et, 1);
      }
      // Selecting the stock brush releases the shape's own brush, which may then be deleted.
      // Deleting it gives its handle slot back, so 2000 brushes don't pile up in the table.
      emf_append(reinterpret_cast<PU_ENHMETARECORD>(selectobject_set(U_WHITE_BRUSH, eht)), et, 1);
      emf_append(reinterpret_cast<PU_ENHMETARECORD>(deleteobject_set(&brush, eht)), et, 1);
    }
    uint16_t* face = U_Utf8ToUtf16le("Arial", 0, nullptr);
    // A negative height asks for a character height of 14 rather than a cell height, matching
    // setPixelSize(14) in the QPainter version.
    U_LOGFONT lf = logfont_set(-14, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                               U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
    free(face);
    uint32_t font = 0;
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(extcreatefontindirectw_set(&font, eht, reinterpret_cast<char*>(&lf), nullptr)), et, 1);
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(selectobject_set(font, eht)), et, 1);
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMRSETBKMODE_set(U_TRANSPARENT)), et, 1);
    for (int i = 0; i < kTexts; ++i) {
      size_t n = 0;
      uint16_t* text = U_Utf8ToUtf16le("Track 12 - Title", 0, &n);
      uint32_t* dx = dx_set(-14, U_FW_NORMAL, static_cast<uint32_t>(n));
      char* t = emrtext_set(point32_set((i * 37) % 700, (i * 53) % 580), static_cast<uint32_t>(n), 2, text, U_ETO_NONE,
                            U_RCL_DEF, dx);
      free(text);
      free(dx);
      emf_append(reinterpret_cast<PU_ENHMETARECORD>(
                     U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(t))),
                 et, 1);
      free(t);
    }
    // The end record must be the last one appended. emf_finish then completes the file, which has
    // to happen before it is read back.
    emf_append(reinterpret_cast<PU_ENHMETARECORD>(U_EMREOF_set(0, nullptr, et)), et, 1);
    emf_finish(et, eht);
    emf_free(&et);
    emf_htable_free(&eht);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<BYTE> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return out;
  }();
  return bytes;
}

void BM_PlayEmf_Kit(benchmark::State& state) {
  const auto& bytes = BigEmf();
  for (auto _ : state) {
    CxImage img;
    // EMF bytes go in under the kit's WMF format.
    bool ok = img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_WMF);
    benchmark::DoNotOptimize(ok);
    if (!ok) {
      state.SkipWithError(img.GetLastError());
      break;
    }
  }
  state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, " + std::to_string(kShapes) + " shapes, " +
                 std::to_string(kTexts) + " texts");
}
BENCHMARK(BM_PlayEmf_Kit)->Unit(benchmark::kMillisecond);

#ifdef HAVE_QT_PAINTER
void BM_SameDrawing_QPainter(benchmark::State& state) {
  const std::vector<Shape> shapes = Shapes();
  QFont font("Arial");
  font.setPixelSize(14);
  for (auto _ : state) {
    QImage img(800, 600, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    for (const Shape& s : shapes) {
      p.setBrush(QColor(s.r, s.g, s.b));
      if (s.kind == 0) p.drawRect(s.x, s.y, s.w, s.h);
      else if (s.kind == 1) p.drawEllipse(s.x, s.y, s.w, s.h);
      else {
        QPoint tri[3] = {{s.x, s.y + s.h}, {s.x + s.w, s.y + s.h}, {s.x + s.w / 2, s.y}};
        p.drawPolygon(tri, 3);
      }
    }
    p.setFont(font);
    // GDI places text by its top edge by default, QPainter by the baseline, so 14 is added to y:
    // text 20 goes to (40, 480) in the metafile and (40, 494) here.
    for (int i = 0; i < kTexts; ++i) p.drawText((i * 37) % 700, (i * 53) % 580 + 14, "Track 12 - Title");
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_SameDrawing_QPainter)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
