// Whole-process measurements of what users wait for, one task a run, so that
// /usr/bin/time or hyperfine can take the wall time and the peak memory of
// the process as a user's program would spend them:
//   label_tool make-disc OUT.vnl PICTURE      the disc label of the export
//                                             (picture over the disc, artist,
//                                             title, 20 tracks)
//   label_tool make-cover OUT.vnl PICTURE     the same on the front cover
//   label_tool make-photos OUT.vnl PICTURE... pictures inserted from files on
//                                             the front cover
//   label_tool export DESIGN.vnl PART OUT     PART 0-3 at 600 dpi, as the
//                                             export dialog does it (type by
//                                             OUT's extension)
//   label_tool open DESIGN.vnl                read and shown as the program
//                                             opens a design
//   label_tool save DESIGN.vnl OUT.vnl        opened, then saved
//   label_tool zoom DESIGN.vnl ZOOM [OUT.bmp] opened, then the part shown at
//                                             ZOOM (tenths) for the first time
//                                             (its page bitmap written to OUT)
//   label_tool compare A B                    the largest difference of a
//                                             channel between two pictures
// Each prints the time of its own phase (ms) on the error output.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "data/ToolHost.h"
#include "print/ExportJob.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"
#include "bench/plain_text.h"

namespace gdi {
void EnsureGuiApplication();
}

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The peak resident size so far, in MiB.
double PeakMiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

CRichChild* AddItem(CTavrel6View& view, const char* kind, const char* part, const CString& text, int l, int t, int w,
                    int h, int size) {
  CRichChild* p = view.FindItem(part);
  auto* item = new CRichChild;
  item->m_strName = kind;
  view.MakeUniqueItemName(item->m_strName);
  item->m_strKind = kind;
  item->m_strPart = part;
  item->m_strSheet = p->m_strSheet;
  item->m_nLeft = p->m_nLeft + l;
  item->m_nTop = p->m_nTop + t;
  item->m_nWidth = w;
  item->m_nHeight = h;
  item->m_strAngle = "0 degrees";
  item->m_strAlignment = "Center";
  item->m_strWrapStyle = "Word-Wrap";
  if (std::strcmp(kind, "Track") == 0) {
    item->m_strTrackNumbers = "Track Numbers && Times";
    item->m_strTextLayout = "Bottom";
  }
  item->m_bAutoFit = 1;
  SetPlainText(*item, text, size);
  view.m_items.Add(item);
  return item;
}

CRichChild* AddPicture(CTavrel6View& view, const char* part, const char* path, int l, int t, int w, int h) {
  CRichChild* p = view.FindItem(part);
  auto* item = new CRichChild;
  if (!view.LoadPictureFile(item, path, TRUE)) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  item->m_strSource = path;
  item->m_strKind = "Image";
  item->m_strName = "Image";
  view.MakeUniqueItemName(item->m_strName);
  item->m_strPart = part;
  item->m_strSheet = p->m_strSheet;
  item->m_nLeft = p->m_nLeft + l;
  item->m_nTop = p->m_nTop + t;
  item->m_nWidth = w;
  item->m_nHeight = h;
  item->m_bAspectRatio = 1;
  view.m_items.Add(item);
  return item;
}

void NewDesign(CToolDesign& d) {
  d.view.m_strDiscMode = "Single";
  d.view.m_strCaseType = "Jewel";
  d.view.CreatePages();
}

// Twenty numbered tracks with their times.
CString TwentyTracks() {
  CString tracks;
  for (int n = 1; n <= 20; ++n) tracks += FormatC("%d. \bTrack Title Number %d\b %d:%02d\b", n, n, 3 + n % 4, n * 7 % 60);
  return tracks;
}

int MakeDisc(const char* out, const char* picture) {
  CToolDesign d;
  NewDesign(d);
  CRichChild* disc = d.view.FindItem("Disc 1");
  CRichChild* bg = AddPicture(d.view, "Disc 1", picture, 0, 0, disc->m_nWidth, disc->m_nWidth);
  bg->m_nBackground = 1;
  AddItem(d.view, "Text", "Disc 1", "The Artist\b", 1000, 500, 2600, 400, 300);
  AddItem(d.view, "Text", "Disc 1", "The Album Title\b", 1000, 900, 2600, 400, 240);
  AddItem(d.view, "Track", "Disc 1", TwentyTracks(), 300, 2700, 4000, 1500, 80);
  return d.doc.SaveDesignFile(out) ? 0 : 1;
}

int MakeCover(const char* out, const char* picture) {
  CToolDesign d;
  NewDesign(d);
  CRichChild* cover = d.view.FindItem("Front Cover");
  CRichChild* bg = AddPicture(d.view, "Front Cover", picture, 0, 0, cover->m_nWidth, cover->m_nHeight);
  bg->m_nBackground = 1;
  AddItem(d.view, "Text", "Front Cover", "The Artist\b", 500, 400, 3800, 500, 360);
  AddItem(d.view, "Text", "Front Cover", "The Album Title\b", 500, 1000, 3800, 500, 280);
  CRichChild* list = AddItem(d.view, "Track", "Front Cover", TwentyTracks(), 500, 1700, 3800, 2800, 100);
  list->m_strTextLayout = "Table Format";
  list->m_strWrapStyle = "Multi-Line";
  return d.doc.SaveDesignFile(out) ? 0 : 1;
}

int MakePhotos(const char* out, int count, char** pictures) {
  CToolDesign d;
  NewDesign(d);
  // As Insert > Image makes them: 1500 wide, in the picture's proportions,
  // spread over the cover.
  for (int i = 0; i < count; ++i) {
    CRichChild* item = AddPicture(d.view, "Front Cover", pictures[i], 0, 0, 1500, 1500);
    const CxImage* img = item->m_pImage;
    item->m_nHeight = static_cast<int>(1500LL * img->GetHeight() / img->GetWidth());
    item->m_nLeft += (i % 5) * 900;
    item->m_nTop += (i / 5) * 1100;
  }
  d.view.m_strPart = "Front Cover";
  d.view.m_strSheet = "2";
  return d.doc.SaveDesignFile(out) ? 0 : 1;
}

void Prepare(CToolDesign& d) {
  d.view.InitViewMetrics(96, 96);
  d.view.CreatePageBitmaps(nullptr);
}

// Reads a design as File > Open does; show: zoomed to fit and shown.
bool Open(CToolDesign& d, const char* path, bool show) {
  d.doc.m_bShowAfterLoad = show ? 1 : 0;
  auto file = std::make_unique<CFile>();
  if (!file->Open(path, CFile::modeRead)) return false;
  d.doc.SetPathName(path, FALSE);
  d.doc.ReadDesign(file.get());
  return d.view.m_items.GetSize() > 0;
}

int Export(const char* path, int part, const char* out, Clock::time_point start) {
  const auto opening = Clock::now();
  CToolDesign d;
  // A batch export: no canvas, so no page bitmaps.
  if (!Open(d, path, false)) return 1;
  const char* dot = std::strrchr(out, '.');
  int type = CXIMAGE_FORMAT_PNG;
  if (dot && (!std::strcmp(dot, ".jpg") || !std::strcmp(dot, ".jpeg"))) type = CXIMAGE_FORMAT_JPG;
  if (dot && !std::strcmp(dot, ".bmp")) type = CXIMAGE_FORMAT_BMP;
  if (dot && !std::strcmp(dot, ".tif")) type = CXIMAGE_FORMAT_TIF;
  const double openPeak = PeakMiB();
  const auto t0 = Clock::now();
  const CSize size = ExportImageSize(d.view, part, 600, 0);
  CExportJob job(size.cx, size.cy, 600, type, out);
  job.StartAllocation();
  while (job.State() == CExportJob::kWorking) std::this_thread::sleep_for(std::chrono::microseconds(100));
  if (!job.Allocated()) return 1;
  job.TakeAllocation();
  const auto t1 = Clock::now();
  CBitmap* bitmap = RenderExportPart(d.view, part, 2, 0, 0);
  if (!bitmap) return 1;
  const auto t2 = Clock::now();
  const double renderPeak = PeakMiB();
  job.StartSave(bitmap);
  while (job.State() == CExportJob::kWorking) std::this_thread::sleep_for(std::chrono::microseconds(100));
  const auto t3 = Clock::now();
  std::fprintf(stderr,
               "export: alloc %.1f render %.1f save %.1f ms (start %.1f, open %.1f); peak after open %.1f, render "
               "%.1f MiB\n",
               Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(start, opening), Ms(opening, t0), openPeak, renderPeak);
  return job.State() == CExportJob::kSaved ? 0 : 1;
}

// The page bitmap of the part, as the canvas copies it out.
bool WritePage(CToolDesign& d, const CString& part, const char* out) {
  CDC* page = d.view.PageDC(part);
  CBitmap* bitmap = page ? page->GetCurrentBitmap() : nullptr;
  CxImage image;
  return bitmap && image.CreateFromHBITMAP(bitmap->GetSafeHandle(), nullptr, TRUE) &&
         image.Save(out, CXIMAGE_FORMAT_BMP);
}

int Compare(const char* a, const char* b) {
  CxImage x(a, CXIMAGE_FORMAT_UNKNOWN), y(b, CXIMAGE_FORMAT_UNKNOWN);
  if (!x.IsValid() || !y.IsValid() || x.GetWidth() != y.GetWidth() || x.GetHeight() != y.GetHeight()) {
    std::fprintf(stderr, "compare: not the same size\n");
    return 1;
  }
  int worst = 0;
  long differ = 0;
  for (DWORD row = 0; row < x.GetHeight(); ++row) {
    const BYTE* p = x.GetBits(row);
    const BYTE* q = y.GetBits(row);
    for (DWORD i = 0; i < 3 * x.GetWidth(); ++i) {
      const int e = std::abs(p[i] - q[i]);
      worst = std::max(worst, e);
      differ += e != 0;
    }
  }
  std::printf("largest difference %d, %ld channel values differ\n", worst, differ);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  if (argc < 3) {
    std::fprintf(stderr, "usage: see the head of LabelTool.cpp\n");
    return 2;
  }
  gdi::EnsureGuiApplication();
  const std::string task = argv[1];
  int rc = 2;
  if (task == "make-disc" && argc == 4) {
    rc = MakeDisc(argv[2], argv[3]);
  } else if (task == "make-cover" && argc == 4) {
    rc = MakeCover(argv[2], argv[3]);
  } else if (task == "make-photos" && argc >= 4) {
    rc = MakePhotos(argv[2], argc - 3, argv + 3);
  } else if (task == "export" && argc == 5) {
    rc = Export(argv[2], std::atoi(argv[3]), argv[4], start);
  } else if (task == "open" && argc == 3) {
    CToolDesign d;
    Prepare(d);
    const auto t0 = Clock::now();
    rc = Open(d, argv[2], true) ? 0 : 1;
    std::fprintf(stderr, "open: %.1f ms\n", Ms(t0, Clock::now()));
  } else if (task == "save" && argc == 4) {
    CToolDesign d;
    Prepare(d);
    rc = 1;
    if (Open(d, argv[2], false)) {
      const auto t0 = Clock::now();
      rc = d.doc.SaveDesignFile(argv[3]) ? 0 : 1;
      std::fprintf(stderr, "save: %.1f ms\n", Ms(t0, Clock::now()));
    }
  } else if (task == "compare" && argc == 4) {
    rc = Compare(argv[2], argv[3]);
  } else if (task == "zoom" && (argc == 4 || argc == 5)) {
    CToolDesign d;
    Prepare(d);
    rc = 1;
    if (Open(d, argv[2], false)) {
      const CString part = d.view.m_strPart.IsEmpty() ? CString("Front Cover") : d.view.m_strPart;
      const auto t0 = Clock::now();
      d.view.m_nZoom = std::atoi(argv[3]);
      d.view.EmptyDiscRegions();
      d.view.SelectPart(part);
      d.view.ShowPage(part);
      std::fprintf(stderr, "zoom: %.1f ms\n", Ms(t0, Clock::now()));
      rc = argc == 5 && !WritePage(d, part, argv[4]) ? 1 : 0;
    }
  }
  std::fprintf(stderr, "total: %.1f ms, peak %.1f MiB\n", Ms(start, Clock::now()), PeakMiB());
  return rc;
}
