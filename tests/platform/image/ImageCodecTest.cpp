// Decoding pictures made by a real tool, encoding them again, and the
// resolution values the files carry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "ImageTestUtil.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// One fixture file and what its decoded picture must look like. The type is both the format asked
// for and the one GetType has to report.
struct LosslessCase {
  const char* file;
  DWORD type;
  // Depth after decoding, not the depth in the file: the 565 bitmap, the bitmap with alpha and the
  // palette TIFF all come out as 24 bits.
  WORD bpp;
  bool alpha;
  int tolerance;  // quantised by the tool
};

class LosslessFixture : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessFixture, DecodesQuadPixels) {
  const LosslessCase& c = GetParam();
  CxImage img;
  ASSERT_TRUE(img.Load(Fixture(c.file).c_str(), c.type)) << c.file << ": " << img.GetLastError();
  EXPECT_EQ(img.GetType(), c.type);
  EXPECT_EQ(img.GetWidth(), 23u);
  EXPECT_EQ(img.GetHeight(), 17u);
  EXPECT_EQ(img.GetBpp(), c.bpp) << c.file;
  // Rows are padded to whole 32-bit words at every depth: 23 pixels take 72 bytes at 24 bits, 24
  // at 8 bits and 12 at 4 bits.
  EXPECT_EQ(img.GetEffWidth() % 4, 0u);
  EXPECT_EQ(img.AlphaIsValid(), c.alpha) << c.file;
  for (const Spot& s : QuadSpots()) {
    // The palette size is checked first because an index comparison means something only for
    // palette pictures; 24-bit pictures always go on to the colour checks.
    if (img.IsTransparent() && img.GetNumColors() && img.GetPixelIndex(s.x, s.y) == img.GetTransIndex())
      continue;  // the tool may store any colour there
    Rgb p = PixelAt(img, s.x, s.y);
    EXPECT_NEAR(p.r, s.color.r, c.tolerance) << c.file << " at " << s.x << "," << s.y;
    EXPECT_NEAR(p.g, s.color.g, c.tolerance) << c.file << " at " << s.x << "," << s.y;
    EXPECT_NEAR(p.b, s.color.b, c.tolerance) << c.file << " at " << s.x << "," << s.y;
  }
  // The spot at 5, 3 lies in an opaque quarter and the one at 15, 3 in the half-transparent one,
  // so a channel filled with one value fails.
  if (c.alpha) {
    EXPECT_EQ(img.AlphaGet(5, 3), 255);
    EXPECT_NEAR(img.AlphaGet(15, 3), 128, 1);
  }
}

// To cover another file, add a row here. A tolerance above 0 allows for colours the file itself
// cannot hold exactly, such as five-bit channels, a reduced palette or JPEG loss.
INSTANTIATE_TEST_SUITE_P(
    Files, LosslessFixture,
    ::testing::Values(LosslessCase{"quad.png", CXIMAGE_FORMAT_PNG, 24, false, 0},
                      LosslessCase{"quad16-interlaced.png", CXIMAGE_FORMAT_PNG, 24, false, 0},
                      LosslessCase{"quad-alpha.png", CXIMAGE_FORMAT_PNG, 24, true, 0},
                      LosslessCase{"quad-palette-trans.png", CXIMAGE_FORMAT_PNG, 8, false, 0},
                      LosslessCase{"quad24.bmp", CXIMAGE_FORMAT_BMP, 24, false, 0},
                      LosslessCase{"quad4.bmp", CXIMAGE_FORMAT_BMP, 4, false, 10},
                      LosslessCase{"quad8rle.bmp", CXIMAGE_FORMAT_BMP, 8, false, 0},
                      LosslessCase{"quad565.bmp", CXIMAGE_FORMAT_BMP, 24, false, 8},
                      LosslessCase{"quad32a.bmp", CXIMAGE_FORMAT_BMP, 24, true, 0},
                      LosslessCase{"quad.gif", CXIMAGE_FORMAT_GIF, 8, false, 0},
                      LosslessCase{"quad-trans-interlaced.gif", CXIMAGE_FORMAT_GIF, 8, false, 0},
                      LosslessCase{"quad.tif", CXIMAGE_FORMAT_TIF, 24, false, 0},
                      LosslessCase{"quad-palette.tif", CXIMAGE_FORMAT_TIF, 24, false, 0},
                      LosslessCase{"quad-alpha.tif", CXIMAGE_FORMAT_TIF, 24, true, 1},
                      LosslessCase{"quad.ico", CXIMAGE_FORMAT_ICO, 24, false, 0},
                      LosslessCase{"quad24.pcx", CXIMAGE_FORMAT_PCX, 24, false, 0},
                      LosslessCase{"quad8.pcx", CXIMAGE_FORMAT_PCX, 8, false, 0},
                      LosslessCase{"quad.jpg", CXIMAGE_FORMAT_JPG, 24, false, 40}),
    [](const auto& info) {
      // GoogleTest takes letters, digits and underscores in a case name, so quad-alpha.png becomes
      // quad_alpha_png. Names must stay distinct: two files that differ only in punctuation would
      // collide.
      std::string n = info.param.file;
      // The cast below matters because isalnum is undefined for negative values, which a plain
      // char can hold.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ImageDecode, TransparencyBecomesTheTransparentIndex) {
  CxImage png(Fixture("quad-palette-trans.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(png.IsTransparent());
  RGBQUAD t = png.GetTransColor();
  // The upper right quarter is the transparent one, and its entry still carries the green it was
  // drawn with.
  EXPECT_EQ(png.GetPixelIndex(15, 3), png.GetTransIndex());
  EXPECT_EQ((int)t.rgbGreen, 255);
  EXPECT_EQ((int)t.rgbRed, 0);

  CxImage gif(Fixture("quad-trans-interlaced.gif").c_str(), CXIMAGE_FORMAT_GIF);
  ASSERT_TRUE(gif.IsTransparent());
  // Here the lower left quarter is transparent. Rows 12 and 3 belong to different interlace
  // passes, so rows left in file order would not reliably match.
  EXPECT_EQ(gif.GetPixelIndex(5, 12), gif.GetTransIndex());
  EXPECT_NE(gif.GetPixelIndex(5, 3), gif.GetTransIndex());
}

TEST(ImageDecode, GreyAndMonochromePicturesKeepTheirDepth) {
  CxImage grey(Fixture("gray.png").c_str(), CXIMAGE_FORMAT_PNG);
  // Grey pictures stay at one byte a pixel with a grey palette; they are not widened to 24 bits.
  EXPECT_EQ(grey.GetBpp(), 8);
  EXPECT_TRUE(grey.IsGrayScale());
  CxImage greyJpeg(Fixture("gray.jpg").c_str(), CXIMAGE_FORMAT_JPG);
  EXPECT_EQ(greyJpeg.GetBpp(), 8);
  EXPECT_TRUE(greyJpeg.IsGrayScale());
  CxImage mono(Fixture("mono.bmp").c_str(), CXIMAGE_FORMAT_BMP);
  EXPECT_EQ(mono.GetBpp(), 1);
  EXPECT_EQ(mono.GetNumColors(), 2u);
  EXPECT_EQ(PixelAt(mono, 0, 0).r, 0);
  CxImage gradient(Fixture("gradient8.bmp").c_str(), CXIMAGE_FORMAT_BMP);
  EXPECT_EQ(gradient.GetBpp(), 8);
  EXPECT_EQ(gradient.GetWidth(), 64u);
}

TEST(ImageDecode, IconEntryStoredAsPng) {
  CxImage img(Fixture("quad256.ico").c_str(), CXIMAGE_FORMAT_ICO);
  ASSERT_TRUE(img.IsValid()) << img.GetLastError();
  // The type stays that of the file that was opened, not that of the picture format used inside
  // the icon.
  EXPECT_EQ(img.GetType(), CXIMAGE_FORMAT_ICO);
  EXPECT_EQ(img.GetWidth(), 256u);
  EXPECT_EQ(img.GetHeight(), 256u);
  EXPECT_EQ(PixelAt(img, 60, 60).r, 255);   // red quarter
  EXPECT_EQ(PixelAt(img, 60, 200).b, 255);  // blue quarter
}

TEST(ImageDecode, ProgressiveJpegWithResolution) {
  CxImage img(Fixture("progressive.jpg").c_str(), CXIMAGE_FORMAT_JPG);
  ASSERT_TRUE(img.IsValid()) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 64u);
  EXPECT_EQ(img.GetHeight(), 48u);
  EXPECT_EQ(img.GetXDPI(), 300);
  // The picture runs from red at the top to blue at the bottom. The limits are wide because JPEG
  // is lossy, yet swapped channels or upside-down rows would break them.
  Rgb top = PixelAt(img, 32, 0), bottom = PixelAt(img, 32, 47);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(bottom.r, 40);
  EXPECT_GT(bottom.b, 200);
}

TEST(ImageDecode, PixelsAreBlueGreenRedBottomUpWithPaddedRows) {
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_EQ(img.GetEffWidth(), 72u);  // 23 * 3 = 69, padded
  // Row 0 of GetBits is the bottom of the picture, while GetPixelColor and its kin count y from
  // the top.
  const BYTE* bottom = img.GetBits(0);
  EXPECT_EQ(bottom[0], 255);  // blue quarter at the bottom left
  EXPECT_EQ(bottom[1], 0);
  EXPECT_EQ(bottom[2], 0);
  // Row 16 is the top one: 17 rows, counted from the bottom.
  const BYTE* top = img.GetBits(16);
  EXPECT_EQ(top[0] | top[1] | top[2], 0);  // the black corner
  EXPECT_EQ(top[5], 255);  // then red: blue, green, red
  // One past the last row gives null, not a pointer behind the buffer.
  EXPECT_EQ(img.GetBits(17), nullptr);
  const BITMAPINFOHEADER* h = img.GetDIB();
  EXPECT_EQ(h->biSize, 40u);
  // In a Windows bitmap header a positive height means that the rows are stored bottom-up.
  EXPECT_EQ(h->biHeight, 17);
  // Header and rows only, 40 + 1224 = 1264 bytes, as a 24-bit picture has no palette.
  EXPECT_EQ(img.GetSize(), 40u + 72u * 17u);
}

TEST(ImageDecode, WrongOrMissingFormatCodeFindsTheFormat) {
  // Format 8 tries every format; a code that does not match the bytes too.
  struct {
    const char* file;
    // What the caller claims the bytes are. Decode must treat it as a hint, since a wrong one may
    // not make it fail.
    DWORD asked;
    DWORD found;
  } cases[] = {{"quad.png", CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_PNG},
               {"quad.png", CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_PNG},
               {"quad24.bmp", CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_BMP},
               {"quad.gif", 42, CXIMAGE_FORMAT_GIF},
               {"quad.tif", CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_TIF},
               {"quad8.pcx", CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_PCX},
               {"quad.ico", CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_ICO},
               {"quad.jpg", CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG}};
  for (const auto& c : cases) {
    std::vector<BYTE> bytes = ReadFixture(c.file);
    CxImage img;
    ASSERT_TRUE(img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), c.asked)) << c.file;
    // The type reported is the format that was recognised, so the caller's wrong code does not
    // stick to the picture.
    EXPECT_EQ(img.GetType(), c.found) << c.file;
  }
}

TEST(ImageDecode, MissingFileAndEmptyDataFail) {
  CxImage img;
  EXPECT_FALSE(img.Load(Fixture("no-such-file.png").c_str(), CXIMAGE_FORMAT_PNG));
  EXPECT_STRNE(img.GetLastError(), "");
  EXPECT_FALSE(img.IsValid());
  // The remaining 37 bytes are zero. No decoder may take this for a picture, although with an
  // unknown code each gets its try.
  BYTE junk[40] = {1, 2, 3};
  EXPECT_FALSE(img.Decode(junk, sizeof junk, CXIMAGE_FORMAT_UNKNOWN));
  // No data at all must fail cleanly before anything reads a signature.
  EXPECT_FALSE(img.Decode(nullptr, 0, CXIMAGE_FORMAT_PNG));
  EXPECT_STRNE(img.GetLastError(), "");
}

// ---- encoding

struct RoundTripCase {
  DWORD type;
  // An 8-bit source is made from the 24-bit fixture by DecreaseBpp, so both depths start from the
  // same colours.
  WORD sourceBpp;  // 24 or 8
  int tolerance;
};

class EncodeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Encodes the fixture into memory, decodes the bytes with the same format code and compares the
// known spots. An encoder and a decoder that share the same mistake would pass; the fixtures from
// another tool cover the decoders alone.
TEST_P(EncodeRoundTrip, KeepsPixelsAndSize) {
  const RoundTripCase& c = GetParam();
  CxImage src(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  if (c.sourceBpp == 8) {
    ASSERT_TRUE(src.DecreaseBpp(8));
  }
  ASSERT_EQ(src.GetBpp(), c.sourceBpp);
  std::vector<BYTE> bytes;
  ASSERT_TRUE(src.Encode(bytes, c.type)) << src.GetLastError();
  ASSERT_FALSE(bytes.empty());
  CxImage back;
  ASSERT_TRUE(back.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), c.type)) << back.GetLastError();
  EXPECT_EQ(back.GetType(), c.type);
  EXPECT_EQ(back.GetWidth(), 23u);
  EXPECT_EQ(back.GetHeight(), 17u);
  // For JPEG the test below leaves columns 1 to 9 and 12 to 20 and rows 1 to 6 and 9 to 14. So 5,
  // 3 would be compared, while 0, 0 and 11, 3 are skipped.
  for (const Spot& s : QuadSpots()) {
    // JPEG blurs colours across the quarter edges and the corner pixel.
    if (c.type == CXIMAGE_FORMAT_JPG && (s.x % 11 == 0 || s.x % 11 == 10 || s.y % 8 == 0 || s.y % 8 == 7 || s.y == 16))
      continue;
    Rgb p = PixelAt(back, s.x, s.y);
    EXPECT_NEAR(p.r, s.color.r, c.tolerance) << s.x << "," << s.y;
    EXPECT_NEAR(p.g, s.color.g, c.tolerance) << s.x << "," << s.y;
    EXPECT_NEAR(p.b, s.color.b, c.tolerance) << s.x << "," << s.y;
  }
}

// GIF from a 24-bit source has tolerance 0: the fixture's few colours must survive the reduction
// to a palette unchanged. JPEG is the one lossy format here and has no 8-bit row.
INSTANTIATE_TEST_SUITE_P(Formats, EncodeRoundTrip,
                         ::testing::Values(RoundTripCase{CXIMAGE_FORMAT_BMP, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_BMP, 8, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_PNG, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_PNG, 8, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_JPG, 24, 40},
                                           RoundTripCase{CXIMAGE_FORMAT_ICO, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_ICO, 8, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_PCX, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_PCX, 8, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_GIF, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_GIF, 8, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_TIF, 24, 0},
                                           RoundTripCase{CXIMAGE_FORMAT_TIF, 8, 0}));

TEST(ImageEncode, ManyColoursQuantiseForGif) {
  CxImage src(Fixture("progressive.jpg").c_str(), CXIMAGE_FORMAT_JPG);
  std::vector<BYTE> bytes;
  // A GIF palette holds at most 256 colours, so this smooth picture must be reduced, and Encode
  // has to do so without being asked.
  ASSERT_TRUE(src.Encode(bytes, CXIMAGE_FORMAT_GIF)) << src.GetLastError();
  CxImage back(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_GIF);
  ASSERT_TRUE(back.IsValid());
  Rgb a = PixelAt(src, 10, 10), b = PixelAt(back, 10, 10);
  // Source and result are compared with each other, not with a fixed colour, so the JPEG's own
  // loss does not count.
  EXPECT_NEAR(a.r, b.r, 24);
  EXPECT_NEAR(a.b, b.b, 24);
}

TEST(ImageEncode, MetafilesCannotBeWritten) {
  CxImage src(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  std::vector<BYTE> bytes;
  EXPECT_FALSE(src.Encode(bytes, CXIMAGE_FORMAT_WMF));
  EXPECT_FALSE(src.Encode(bytes, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_STRNE(src.GetLastError(), "");
  CxImage empty;
  // A picture without pixels cannot be encoded, even in a format that is supported.
  EXPECT_FALSE(empty.Encode(bytes, CXIMAGE_FORMAT_PNG));
}

// Reads four bytes, lowest first, as BMP and little-endian TIFF store them. The caller must make
// sure that at + 3 is inside the vector. The last byte is widened before the shift because a value
// of 128 or more would overflow a signed int.
DWORD Le32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}
// The same with the highest byte first, the order PNG uses; here the cast is on the first byte,
// which gets the shift by 24.
DWORD Be32(const std::vector<BYTE>& b, size_t at) {
  return (static_cast<DWORD>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

TEST(ImageEncode, ResolutionIsStoredAsTheFilesExpect) {
  // BMP and PNG carry pixels per metre: floor(dpi * 39.37007874015748 + 0.5).
  struct {
    long dpi;
    // For 150 dpi: 150 * 39.37007874 = 5905.51, plus 0.5 and rounded down gives 5906. For 301 it
    // is 11850.39, which stays 11850.
    DWORD ppm;
  } cases[] = {{150, 5906}, {301, 11850}, {601, 23661}, {96, 3780}};
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  for (const auto& c : cases) {
    img.SetXDPI(c.dpi);
    img.SetYDPI(c.dpi);
    std::vector<BYTE> bmp, png;
    ASSERT_TRUE(img.Encode(bmp, CXIMAGE_FORMAT_BMP));
    // The file header takes 14 bytes; the horizontal and vertical resolutions sit at 24 and 28 in
    // the info header after it.
    EXPECT_EQ(Le32(bmp, 14 + 24), c.ppm) << c.dpi;
    EXPECT_EQ(Le32(bmp, 14 + 28), c.ppm) << c.dpi;
    ASSERT_TRUE(img.Encode(png, CXIMAGE_FORMAT_PNG));
    auto at = std::search(png.begin(), png.end(), "pHYs", "pHYs" + 4) - png.begin();
    // When the chunk is absent the search ends at the end of the data and the position equals the
    // size, so this stops the reads below.
    ASSERT_LT(static_cast<size_t>(at), png.size());
    // The chunk's data starts right after its four-letter name: four bytes across, four bytes
    // down, then one byte for the unit.
    EXPECT_EQ(Be32(png, at + 4), c.ppm) << c.dpi;
    EXPECT_EQ(Be32(png, at + 8), c.ppm) << c.dpi;
    EXPECT_EQ(png[at + 12], 1);  // metres
  }
  // JPEG and TIFF carry the dots per inch as they are.
  for (long dpi : {150L, 300L, 600L}) {
    img.SetXDPI(dpi);
    img.SetYDPI(dpi);
    for (DWORD type : {CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_TIF}) {
      std::vector<BYTE> bytes;
      ASSERT_TRUE(img.Encode(bytes, type));
      CxImage back(bytes.data(), static_cast<DWORD>(bytes.size()), type);
      // These values return exactly, with no detour through pixels per metre and its rounding.
      EXPECT_EQ(back.GetXDPI(), dpi) << type;
      EXPECT_EQ(back.GetYDPI(), dpi) << type;
    }
  }
}

TEST(ImageEncode, JpegQualityNinetyByDefault) {
  CxImage img(Fixture("progressive.jpg").c_str(), CXIMAGE_FORMAT_JPG);
  // The default also holds for a picture loaded from a JPEG.
  EXPECT_EQ(img.GetJpegQuality(), 90);
  std::vector<BYTE> q90, q30;
  ASSERT_TRUE(img.Encode(q90, CXIMAGE_FORMAT_JPG));
  img.SetJpegQuality(30);
  ASSERT_TRUE(img.Encode(q30, CXIMAGE_FORMAT_JPG));
  // The same picture is encoded twice, so the smaller result shows that the quality set reaches
  // the encoder.
  EXPECT_LT(q30.size(), q90.size());
}

TEST(ImageEncode, TiffIsLzwWithDifferencing) {
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  std::vector<BYTE> bytes;
  ASSERT_TRUE(img.Encode(bytes, CXIMAGE_FORMAT_TIF));
  // Walk the first directory for Compression (259) and Predictor (317).
  ASSERT_EQ(bytes[0], 'I');
  DWORD ifd = Le32(bytes, 4);
  // A directory starts with a two-byte count, followed by entries of 12 bytes each.
  int entries = bytes[ifd] | (bytes[ifd + 1] << 8);
  int compression = 0, predictor = 0;
  for (int i = 0; i < entries; ++i) {
    // Entry 0 starts at ifd + 2, entry 1 at ifd + 14. Within an entry the tag comes first and the
    // value at byte 8.
    size_t e = ifd + 2 + 12 * i;
    int tag = bytes[e] | (bytes[e + 1] << 8);
    // Both tags hold 16-bit values, which lie in the first two bytes of the four-byte value field,
    // so reading two is enough.
    int value = bytes[e + 8] | (bytes[e + 9] << 8);
    if (tag == 259) compression = value;
    if (tag == 317) predictor = value;
  }
  // 5 is LZW and 2 horizontal differencing. A tag that was not found leaves its 0 and fails here.
  EXPECT_EQ(compression, 5);
  EXPECT_EQ(predictor, 2);
}

TEST(ImageEncode, SaveReplacesTheFileWhole) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char dir[] = "/tmp/vinacle-image-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/out.png";
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
  ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_BMP));  // replaced
  // Opened with an unknown code, the type comes from the bytes: the name still ends in png, but
  // the content is now a bitmap.
  CxImage back(path.c_str(), CXIMAGE_FORMAT_UNKNOWN);
  EXPECT_EQ(back.GetType(), CXIMAGE_FORMAT_BMP);
  // The replaced file keeps its permissions, as a saved design does.
  chmod(path.c_str(), 0600);
  // Replacing a file by a new one would normally give it default permissions, so the old mode has
  // to be carried over.
  ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_PNG));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and keeps the permissions with the set-id and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Save does not create missing directories; it fails and leaves a message.
  EXPECT_FALSE(img.Save((std::string(dir) + "/missing/out.png").c_str(), CXIMAGE_FORMAT_PNG));
  EXPECT_STRNE(img.GetLastError(), "");
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
