// Exported files read back by ImageMagick: format, size in pixels, the
// resolution stored in the file and pixels at known places; failures that
// keep an earlier file whole.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "ExportSupport.h"

using namespace exporttest;

namespace {

struct Format {
  int type;
  const char* ext;
  const char* magick;
};
constexpr Format kFormats[] = {
    {CXIMAGE_FORMAT_BMP, ".bmp", "BMP"},
    {CXIMAGE_FORMAT_JPG, ".jpg", "JPEG"},
    {CXIMAGE_FORMAT_PNG, ".png", "PNG"},
    {CXIMAGE_FORMAT_TIF, ".tif", "TIFF"},
};
constexpr int kDpi[3] = {150, 300, 600};

// The colour at (x, y) as "r,g,b".
std::string PixelAt(const std::string& path, int x, int y) {
  char f[160];
  std::snprintf(f, sizeof f, "%%[fx:int(255*p{%d,%d}.r+0.5)],%%[fx:int(255*p{%d,%d}.g+0.5)],%%[fx:int(255*p{%d,%d}.b+0.5)]", x,
                y, x, y, x, y);
  return Identify(path, f);
}

bool Near(const std::string& rgb, COLORREF c, int tolerance) {
  int r = -1, g = -1, b = -1;
  if (std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return false;
  return std::abs(r - GetRValue(c)) <= tolerance && std::abs(g - GetGValue(c)) <= tolerance &&
         std::abs(b - GetBValue(c)) <= tolerance;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) | static_cast<uint8_t>(s[at + 3]);
}
uint32_t LittleEndian32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

// A short value of the first directory of a little-endian TIFF file.
uint32_t TiffTag(const std::string& s, unsigned tag) {
  if (s.size() < 8 || s.compare(0, 2, "II") != 0) return 0;
  const size_t ifd = LittleEndian32(s, 4);
  if (ifd + 2 > s.size()) return 0;
  const unsigned n = static_cast<uint8_t>(s[ifd]) | static_cast<uint8_t>(s[ifd + 1]) << 8;
  for (unsigned i = 0; i < n && ifd + 2 + 12 * (i + 1) <= s.size(); ++i) {
    const size_t e = ifd + 2 + 12 * i;
    if (static_cast<unsigned>(static_cast<uint8_t>(s[e]) | static_cast<uint8_t>(s[e + 1]) << 8) == tag)
      return static_cast<uint8_t>(s[e + 8]) | static_cast<uint8_t>(s[e + 9]) << 8;
  }
  return 0;
}

class ExportFiles : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST(ExportJob, FileResolutions) {
  EXPECT_EQ(CExportJob::FileDpi(150, CXIMAGE_FORMAT_PNG), 150);
  EXPECT_EQ(CExportJob::FileDpi(300, CXIMAGE_FORMAT_PNG), 301);
  EXPECT_EQ(CExportJob::FileDpi(600, CXIMAGE_FORMAT_BMP), 601);
  EXPECT_EQ(CExportJob::FileDpi(600, CXIMAGE_FORMAT_JPG), 600);
  EXPECT_EQ(CExportJob::FileDpi(300, CXIMAGE_FORMAT_TIF), 300);
}

// Every format at every resolution: the disc is round, clipped to its ring
// and white outside it; the stored resolution is the one the format takes.
TEST_P(ExportFiles, DiscReadsBack) {
  const Format& f = kFormats[std::get<0>(GetParam())];
  const int res = std::get<1>(GetParam());
  const int dpi = kDpi[res];
  ExportFixture fx;
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/disc" + f.ext;
  ASSERT_EQ(Export(fx.view, 2, res, f.type, path), CExportJob::kSaved);

  const int side = static_cast<int>(dpi * fx.view.FindItem("Disc 1")->m_nWidth * 0.001);
  char expect[64];
  std::snprintf(expect, sizeof expect, "%s %d %d", f.type == CXIMAGE_FORMAT_BMP ? "BMP3" : f.magick, side, side);
  EXPECT_EQ(Identify(path, "%m %w %h"), expect);

  const std::string bytes = ReadAll(path);
  const long ppm = std::lround(std::floor(CExportJob::FileDpi(dpi, f.type) * 39.37007874015748 + 0.5));
  if (f.type == CXIMAGE_FORMAT_PNG) {
    const size_t at = bytes.find("pHYs");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(BigEndian32(bytes, at + 4), static_cast<uint32_t>(ppm));
    EXPECT_EQ(BigEndian32(bytes, at + 8), static_cast<uint32_t>(ppm));
    EXPECT_EQ(bytes[at + 12], 1);  // metres
  } else if (f.type == CXIMAGE_FORMAT_BMP) {
    EXPECT_EQ(LittleEndian32(bytes, 14 + 24), static_cast<uint32_t>(ppm));
    EXPECT_EQ(LittleEndian32(bytes, 14 + 28), static_cast<uint32_t>(ppm));
  } else {
    // JPEG and TIFF carry the dots per inch as chosen.
    char r[64];
    std::snprintf(r, sizeof r, "%d %d PixelsPerInch", dpi, dpi);
    EXPECT_EQ(Identify(path, "%[fx:int(resolution.x+0.5)] %[fx:int(resolution.y+0.5)] %U"), r);
  }
  if (f.type == CXIMAGE_FORMAT_TIF) {
    EXPECT_EQ(Identify(path, "%C"), "LZW");
    EXPECT_EQ(TiffTag(bytes, 317), 2u) << "horizontal differencing";
  }

  const int tol = f.type == CXIMAGE_FORMAT_JPG ? 12 : 0;
  const int c = side / 2;
  EXPECT_PRED3(Near, PixelAt(path, 0, 0), RGB(255, 255, 255), tol) << "corner outside the ring";
  EXPECT_PRED3(Near, PixelAt(path, side - 1, side - 1), RGB(255, 255, 255), tol);
  EXPECT_PRED3(Near, PixelAt(path, c, c), RGB(255, 255, 255), tol) << "the hole";
  EXPECT_PRED3(Near, PixelAt(path, c, side / 8), ExportFixture::kDisc, tol) << "on the ring";
  EXPECT_PRED3(Near, PixelAt(path, side / 8, c), ExportFixture::kDisc, tol);
  // Round: just inside the circle at 45 degrees is disc, just outside white.
  const int in = static_cast<int>(c - c * 0.70), out = static_cast<int>(c - c * 0.72);
  EXPECT_PRED3(Near, PixelAt(path, in + 3, in + 3), ExportFixture::kDisc, tol);
  EXPECT_PRED3(Near, PixelAt(path, out - 3, out - 3), RGB(255, 255, 255), tol);
  EXPECT_EQ(CountEntries(folder), 1) << "no temporary file left";
  Shell("rm -rf '" + folder + "'");
}

INSTANTIATE_TEST_SUITE_P(AllFormats, ExportFiles, ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 3)),
                         [](const auto& info) {
                           return std::string(kFormats[std::get<0>(info.param)].magick) +
                                  std::to_string(kDpi[std::get<1>(info.param)]);
                         });

// The front cover with its border and a background overlap: the size grows
// by the overlap on every side and the border is drawn on the part's edge.
TEST(ExportJob, FrontCoverWithBorderAndOverlap) {
  ExportFixture fx;
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/front.png";
  ASSERT_EQ(Export(fx.view, 0, 1, CXIMAGE_FORMAT_PNG, path, 1, 2), CExportJob::kSaved);
  CRichChild* front = fx.view.FindItem("Front Cover");
  const int w = static_cast<int>(300 * (front->m_nWidth + 200) * 0.001);
  const int h = static_cast<int>(300 * (front->m_nHeight + 200) * 0.001);
  EXPECT_EQ(Identify(path, "%w %h"), std::to_string(w) + " " + std::to_string(h));
  EXPECT_PRED3(Near, PixelAt(path, 30, h / 2), RGB(0, 0, 0), 0) << "border at the part's left edge";
  EXPECT_PRED3(Near, PixelAt(path, w / 2, h / 2), ExportFixture::kFront, 0);
  Shell("rm -rf '" + folder + "'");
}

TEST(ExportJob, ReplacesAnExistingFile) {
  ExportFixture fx;
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/disc.png";
  WriteAll(path, "old bytes");
  ASSERT_EQ(Export(fx.view, 2, 0, CXIMAGE_FORMAT_PNG, path), CExportJob::kSaved);
  EXPECT_EQ(Identify(path, "%m"), "PNG");
  EXPECT_EQ(CountEntries(folder), 1);
  Shell("rm -rf '" + folder + "'");
}

// A folder nobody may write into: the save fails, says so, writes nothing.
TEST(ExportJob, UnwritableFolderFails) {
  ExportFixture fx;
  std::string folder, path;
  if (geteuid() == 0) {
    path = "/proc/vinacle-export.png";  // even root cannot create files there
  } else {
    folder = MakeTempFolder();
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    path = folder + "/disc.png";
  }
  EXPECT_EQ(Export(fx.view, 2, 0, CXIMAGE_FORMAT_PNG, path), CExportJob::kFailed);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  if (!folder.empty()) {
    EXPECT_EQ(CountEntries(folder), 0);
    chmod(folder.c_str(), 0755);
    Shell("rm -rf '" + folder + "'");
  }
}

// A disc that fills up (a file size limit stops the writes as a full disc
// would): the save fails and the earlier file keeps its bytes. A PNG stops
// partway through its strips, as they are written.
TEST(ExportJob, FullDiskKeepsTheEarlierFile) {
  struct Case {
    int type;
    const char* name;
    int resolution;
    rlim_t limit;
  };
  const Case cases[] = {
      {CXIMAGE_FORMAT_TIF, "disc.tif", 1, 4096},
      {CXIMAGE_FORMAT_PNG, "disc.png", 2, 4096},
      {CXIMAGE_FORMAT_PNG, "disc.png", 2, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
    ExportFixture fx;
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/" + c.name;
    const std::string old(3000, 'x');
    WriteAll(path, old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &small);
    const int state = Export(fx.view, 2, c.resolution, c.type, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(state, CExportJob::kFailed);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(CountEntries(folder), 1) << "the temporary file is gone";
    Shell("rm -rf '" + folder + "'");
  }
}

// The PNG written as it is made holds the bytes the encoder makes in memory
// for the same bitmap.
TEST(ExportJob, StreamedPngHasTheEncodedBytes) {
  ExportFixture fx;
  CRichChild* image = fx.AddImage("Disc 1", 0, 0, 4000, 4000, rendertest::SolidPicture(64, 64, RGB(0, 200, 0)));
  ASSERT_TRUE(image);
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/disc.png";
  ASSERT_EQ(Export(fx.view, 2, 2, CXIMAGE_FORMAT_PNG, path), CExportJob::kSaved);
  std::unique_ptr<CBitmap> bitmap(RenderExportPart(fx.view, 2, 2, 0, 0));
  ASSERT_TRUE(bitmap);
  BITMAP bm{};
  bitmap->GetBitmap(&bm);
  std::vector<BYTE> bytes;
  std::string error;
  ASSERT_TRUE(ximage::EncodeBgrRows(static_cast<const BYTE*>(bm.bmBits), static_cast<DWORD>(bm.bmWidth),
                                    static_cast<DWORD>(bm.bmHeight), static_cast<size_t>(bm.bmWidthBytes), 601, 601,
                                    CXIMAGE_FORMAT_PNG, bytes, error));
  EXPECT_TRUE(ReadAll(path) == std::string(bytes.begin(), bytes.end()));
  Shell("rm -rf '" + folder + "'");
}

TEST(ExportJob, FailedSaveSaysWhy) {
  ExportFixture fx;
  std::unique_ptr<CBitmap> bitmap(RenderExportPart(fx.view, 2, 0, 0, 0));
  ASSERT_TRUE(bitmap);
  BITMAP bm{};
  bitmap->GetBitmap(&bm);
  CExportJob job(bm.bmWidth, bm.bmHeight, 150, CXIMAGE_FORMAT_PNG, "/nonexistent-folder/disc.png");
  job.StartAllocation();
  ASSERT_EQ(WaitFor(job), CExportJob::kAllocated);
  job.TakeAllocation();
  job.StartSave(bitmap.release());
  EXPECT_STREQ(job.Status(), " Saving Image File");
  ASSERT_EQ(WaitFor(job), CExportJob::kFailed);
  EXPECT_FALSE(job.Error().IsEmpty());
}

// The allocation worker reports an image it cannot make; nothing is drawn.
TEST(ExportJob, AllocationFailureIsReported) {
  CExportJob::SetAllocationLimit(1000);
  CExportJob job(2835, 2835, 600, CXIMAGE_FORMAT_PNG, "/tmp/never-written.png");
  EXPECT_STREQ(job.Status(), " Creating Image File");
  job.StartAllocation();
  EXPECT_EQ(WaitFor(job), CExportJob::kAllocated);
  EXPECT_FALSE(job.Allocated());
  CExportJob::SetAllocationLimit(0);
  job.Abandon();

  CExportJob fits(100, 100, 150, CXIMAGE_FORMAT_PNG, "/tmp/never-written.png");
  fits.StartAllocation();
  EXPECT_EQ(WaitFor(fits), CExportJob::kAllocated);
  EXPECT_TRUE(fits.Allocated());
}

// Cancelling at any step stops the workers, frees what they hold and writes
// no file after it returns.
TEST(ExportJob, CancelAtEveryStep) {
  ExportFixture fx;
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/disc.png";
  for (int step = 0; step < 4; ++step) {
    auto job = std::make_unique<CExportJob>(1500, 1500, 300, CXIMAGE_FORMAT_PNG, path.c_str());
    job->StartAllocation();
    if (step >= 1) {
      WaitFor(*job);
      job->TakeAllocation();
    }
    if (step >= 2) job->StartSave(RenderExportPart(fx.view, 2, 1, 0, 0));
    if (step == 3) std::this_thread::sleep_for(std::chrono::milliseconds(3));  // while the strips are written
    job->Cancel();
    const bool written = access(path.c_str(), F_OK) == 0;
    job.reset();
    EXPECT_EQ(access(path.c_str(), F_OK) == 0, written) << "nothing written after the cancel";
    EXPECT_LE(CountEntries(folder), 1);
    Shell("rm -f '" + path + "'");
  }
  Shell("rm -rf '" + folder + "'");
}

// The export does not keep the picture stretched to its resolution.
TEST(ExportJob, ScaledPictureDoesNotOutliveTheExport) {
  ExportFixture fx;
  CRichChild* image = fx.AddImage("Disc 1", 0, 0, 4000, 4000, rendertest::SolidPicture(64, 64, RGB(0, 200, 0)));
  std::unique_ptr<CBitmap> bitmap(RenderExportPart(fx.view, 2, 2, 0, 0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(image->m_pScaledImage, nullptr);
  rendertest::Pixels px(bitmap->GetSafeHandle());
  EXPECT_EQ(px.At(px.Width() / 2, px.Height() / 8), RGB(0, 200, 0));
  EXPECT_EQ(RenderExportPart(fx.view, 4, 0, 0, 0), nullptr);
}
