// Bad pictures: truncated and corrupted copies of every fixture, headers
// that lie about their size, missing palettes. Each must fail with the
// kit's error or decode to a picture within the limits; none may crash,
// hang or allocate beyond what the picture can need (run under ASan).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>

#include "ImageTestUtil.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// Both the truncation and the corruption test walk this list, so a file added here must be over 16
// bytes long and its decoder must refuse a copy cut to half or less.
const char* const kFixtures[] = {
    "quad.png", "quad16-interlaced.png", "quad-alpha.png", "quad-palette-trans.png", "gray.png",
    "quad24.bmp", "quad4.bmp", "quad8rle.bmp", "quad565.bmp", "quad32a.bmp", "mono.bmp", "gradient8.bmp",
    "quad.gif", "quad-trans-interlaced.gif", "quad.tif", "quad-palette.tif", "quad-alpha.tif",
    "quad.ico", "quad256.ico", "quad24.pcx", "quad8.pcx", "quad.jpg", "gray.jpg", "progressive.jpg",
};

// Ties the return value to the state of the picture: success needs a valid picture with sides up
// to 32767, failure needs an invalid one and an error text. A decoder that returns false but
// leaves a picture behind fails here.
void ExpectSane(CxImage& img, bool ok) {
  if (ok) {
    EXPECT_TRUE(img.IsValid());
    EXPECT_LE(img.GetWidth(), 32767u);
    EXPECT_LE(img.GetHeight(), 32767u);
  } else {
    EXPECT_FALSE(img.IsValid());
    EXPECT_STRNE(img.GetLastError(), "");
  }
}

TEST(ImageRobustness, TruncatedCopiesFail) {
  for (const char* name : kFixtures) {
    std::vector<BYTE> bytes = ReadFixture(name);
    // A fixture that cannot be opened reads as an empty vector, and the loop below would then pass
    // without testing anything.
    ASSERT_GT(bytes.size(), 16u) << name;
    // Gives roughly a hundred cuts for each file: 1000 bytes give a step of 10 and 100 cuts, while
    // files under 194 bytes are cut at every length.
    const size_t step = std::max<size_t>(1, bytes.size() / 97);
    for (size_t n = 0; n < bytes.size(); n += step) {
      // The cut is copied into a vector of its own so that the allocation ends where the data ends
      // and ASan can see a read past it.
      std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      CxImage img;
      bool ok = img.Decode(cut.empty() ? nullptr : cut.data(), static_cast<DWORD>(cut.size()), CXIMAGE_FORMAT_UNKNOWN);
      ExpectSane(img, ok);
      // Half a picture is never a picture.
      if (n <= bytes.size() / 2) {
        EXPECT_FALSE(ok) << name << " cut to " << n;
      }
    }
  }
}

TEST(ImageRobustness, CorruptedCopiesNeverCrash) {
  // The fixed seed repeats the same damage on every run. One generator serves all the files in
  // turn, so adding or reordering fixtures changes the damage done to those that follow.
  std::mt19937 rng(20261221);
  for (const char* name : kFixtures) {
    std::vector<BYTE> bytes = ReadFixture(name);
    for (int round = 0; round < 150; ++round) {
      std::vector<BYTE> bad = bytes;
      // One to eight bytes are hit, each by a single flipped bit, by 0xFF or by 0x00; the last two
      // may leave a byte as it was.
      int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips; ++i) {
        size_t at = rng() % bad.size();
        switch (rng() % 3) {
          case 0: bad[at] ^= static_cast<BYTE>(1u << (rng() % 8)); break;
          case 1: bad[at] = 0xFF; break;
          default: bad[at] = 0x00; break;
        }
      }
      CxImage img;
      bool ok = img.Decode(bad.data(), static_cast<DWORD>(bad.size()), round % 2 ? DWORD{CXIMAGE_FORMAT_UNKNOWN} : DWORD{0});
      // Some damaged copies still decode, for example when only a pixel changed, so either outcome
      // is accepted as long as it is consistent.
      ExpectSane(img, ok);
    }
  }
}

// Overwrites four existing bytes, lowest first: 30000 (0x7530) becomes 30 75 00 00. The vector is
// not grown, so at + 4 must lie within it.
void PutLe32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
// The same with the highest byte first, as PNG stores its numbers: 50000 (0xC350) becomes 00 00 C3
// 50.
void PutBe32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}
void PutLe16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

bool DecodeBytes(const std::vector<BYTE>& b, DWORD type, CxImage& img) {
  return img.Decode(b.data(), static_cast<DWORD>(b.size()), type);
}

TEST(ImageRobustness, LyingHeadersFailBeforeAllocating) {
  struct Case {
    const char* what;
    const char* file;
    DWORD type;
    // A plain function pointer, so the lambdas below cannot capture anything; each one edits the
    // copy it is given and may also shorten it.
    void (*patch)(std::vector<BYTE>&);
  };
  // Offsets count from the start of the file. In a BMP the 14-byte file header comes first, which
  // puts the width at 18, the height at 22 and the bit count at 28.
  const Case cases[] = {
      {"BMP of 30000 x 30000", "quad24.bmp", CXIMAGE_FORMAT_BMP,
       [](std::vector<BYTE>& b) { PutLe32(b, 18, 30000), PutLe32(b, 22, 30000); }},
      {"BMP of negative width", "quad24.bmp", CXIMAGE_FORMAT_BMP, [](std::vector<BYTE>& b) { PutLe32(b, 18, 0xFFFFFF00); }},
      {"BMP of the smallest height", "quad24.bmp", CXIMAGE_FORMAT_BMP, [](std::vector<BYTE>& b) { PutLe32(b, 22, 0x80000000); }},
      {"BMP taller than its rows", "quad24.bmp", CXIMAGE_FORMAT_BMP, [](std::vector<BYTE>& b) { PutLe32(b, 22, 18); }},
      {"BMP palette beyond the file", "quad4.bmp", CXIMAGE_FORMAT_BMP,
       [](std::vector<BYTE>& b) { b.resize(14 + 40 + 8); }},
      {"BMP of 7 bits", "quad24.bmp", CXIMAGE_FORMAT_BMP, [](std::vector<BYTE>& b) { PutLe16(b, 28, 7); }},
      {"PNG of 50000 x 50000", "quad.png", CXIMAGE_FORMAT_PNG,
       [](std::vector<BYTE>& b) {
         PutBe32(b, 16, 50000), PutBe32(b, 20, 50000);
         // The IHDR checksum covers the type and the 13 data bytes, 17 bytes from offset 12. It is
         // made right again so that the file is refused for its size and not for a bad checksum.
         PutBe32(b, 29, static_cast<DWORD>(crc32(0, b.data() + 12, 17)));
       }},
      {"PNG of 20000 x 20000", "quad.png", CXIMAGE_FORMAT_PNG,
       [](std::vector<BYTE>& b) {
         // 20000 is within the side limit of 32767, so this refusal has to come from something
         // other than the length of a side.
         PutBe32(b, 16, 20000), PutBe32(b, 20, 20000);
         PutBe32(b, 29, static_cast<DWORD>(crc32(0, b.data() + 12, 17)));
       }},
      {"GIF image of 65535 x 65535", "quad.gif", CXIMAGE_FORMAT_GIF,
       [](std::vector<BYTE>& b) {
         // 0x2C opens an image descriptor. Left and top take the four bytes after it, so the width
         // is at + 5 and the height at + 7.
         auto at = std::find(b.begin() + 13, b.end(), 0x2C) - b.begin();
         PutLe16(b, at + 5, 65535), PutLe16(b, at + 7, 65535);
       }},
      {"GIF without colour table", "quad.gif", CXIMAGE_FORMAT_GIF,
       [](std::vector<BYTE>& b) {
         // Drop the global table flag and the table itself.
         int size = 3 * (2 << (b[10] & 7));
         // The low three bits of this byte give the table size: a value of 2 means 8 colours, or
         // 24 bytes. Clearing the top bit says there is no table, and the erase then closes the
         // gap so that the blocks still follow the 13-byte header.
         b[10] &= 0x7F;
         b.erase(b.begin() + 13, b.begin() + 13 + size);
       }},
      {"PCX of 65535 x 65535", "quad8.pcx", CXIMAGE_FORMAT_PCX,
       [](std::vector<BYTE>& b) { PutLe16(b, 8, 65534), PutLe16(b, 10, 65534); }},
      {"PCX line longer than said", "quad24.pcx", CXIMAGE_FORMAT_PCX, [](std::vector<BYTE>& b) { PutLe16(b, 66, 60000); }},
      {"ICO entry outside the file", "quad.ico", CXIMAGE_FORMAT_ICO,
       [](std::vector<BYTE>& b) { PutLe32(b, 6 + 12, 0x7FFFFFF0), PutLe32(b, 6 + 16 + 12, 0x7FFFFFF0); }},
      {"ICO with 65535 entries", "quad.ico", CXIMAGE_FORMAT_ICO, [](std::vector<BYTE>& b) { PutLe16(b, 4, 65535); }},
      {"TIFF of 40000 x 40000", "quad-palette.tif", CXIMAGE_FORMAT_TIF,
       [](std::vector<BYTE>& b) {
         // Bytes 4 to 7 hold the offset of the first directory, read here as little-endian. It
         // starts with a two-byte count, followed by entries of 12 bytes with the tag first and
         // the value at + 8.
         DWORD ifd = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<DWORD>(b[7]) << 24);
         int n = b[ifd] | (b[ifd + 1] << 8);
         for (int i = 0; i < n; ++i) {
           size_t e = ifd + 2 + 12 * i;
           int tag = b[e] | (b[e + 1] << 8);
           // Tags 256 and 257 are the width and the height. 40000 fits in 16 bits, so writing it
           // as four little-endian bytes suits a short and a long value alike.
           if (tag == 256 || tag == 257) PutLe32(b, e + 8, 40000);
         }
       }},
  };
  for (const Case& c : cases) {
    // Each case patches a fresh copy, so no patch sees the changes of another.
    std::vector<BYTE> bytes = ReadFixture(c.file);
    c.patch(bytes);
    CxImage img;
    EXPECT_FALSE(DecodeBytes(bytes, c.type, img)) << c.what;
    EXPECT_STRNE(img.GetLastError(), "") << c.what;
  }
}

TEST(ImageRobustness, JpegWithHugeFrameFails) {
  std::vector<BYTE> bytes = ReadFixture("quad.jpg");
  // The frame header (SOF0) holds the height and width after its precision.
  const BYTE sof0[] = {0xFF, 0xC0};
  auto at = std::search(bytes.begin(), bytes.end(), sof0, sof0 + 2) - bytes.begin();
  // When the marker is not found the search yields the size of the file; stopping here keeps the
  // writes below inside the vector.
  ASSERT_LT(static_cast<size_t>(at), bytes.size());
  // Marker, segment length and precision take five bytes, so the height is at + 5 and the width at
  // + 7. Both become 0xFFD0, which is 65488.
  bytes[at + 5] = 0xFF, bytes[at + 6] = 0xD0, bytes[at + 7] = 0xFF, bytes[at + 8] = 0xD0;
  CxImage img;
  EXPECT_FALSE(DecodeBytes(bytes, CXIMAGE_FORMAT_JPG, img));
  EXPECT_STRNE(img.GetLastError(), "");
}

TEST(ImageRobustness, PackedDibFromTheClipboardIsChecked) {
  CxImage src(Fixture("quad4.bmp").c_str(), CXIMAGE_FORMAT_BMP);
  ASSERT_TRUE(src.IsValid());
  // The pointer leads into src's own memory, so src has to outlive every use of it below.
  const BYTE* dib = reinterpret_cast<const BYTE*>(src.GetDIB());
  CxImage back;
  ASSERT_TRUE(back.CreateFromDIB(dib, src.GetSize())) << back.GetLastError();
  EXPECT_EQ(back.GetBpp(), 4);
  EXPECT_EQ(PixelAt(back, 5, 3).r, 255);
  // The header still describes the whole picture, so only the size passed in shows that 50 bytes
  // are missing.
  EXPECT_FALSE(back.CreateFromDIB(dib, src.GetSize() - 50));
  // The earlier call had filled this object; a failed one must not leave that old picture looking
  // valid.
  EXPECT_FALSE(back.IsValid());
  // Twenty bytes do not even hold the 40-byte BITMAPINFOHEADER.
  EXPECT_FALSE(back.CreateFromDIB(dib, 20));
  EXPECT_FALSE(back.CreateFromDIB(nullptr, 0));
}

}  // namespace
