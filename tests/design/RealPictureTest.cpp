// Design files with real pictures through the imaging kit: JPEG files made
// by a real tool keep their bytes, other pictures are encoded afresh and come
// back with the same pixels.
#include <gtest/gtest.h>

#include <memory>

#include "DesignFixtures.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"

using namespace designtest;

namespace {

std::vector<BYTE> Picture(const char* name) {
  std::vector<BYTE> bytes = ReadFile(std::string(TEST_DATA_DIR) + "/image/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// A design of version 420 holding count image items on the disc, Image(1)
// on; their picture blocks are the caller's to add.
Bytes ImageItemsDesign(int count) {
  Bytes b = DesignHead(420);
  WriteAlbum(b, Album());
  b.u16(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    ItemFields f = PartItem(("Image(" + std::to_string(i + 1) + ")").c_str(), "Image", "Disc 1", "1", 0, 0, 100, 100);
    f.colors = "";
    if (i == 0)
      b.newClass(420, "CRichChild");
    else
      b.classRef(5);
    WriteItem(b, f, 420);
  }
  return b;
}

// The program's view and document over the test host, reading designs as
// File > Open does.
struct DesignReader {
  FakeHost host;
  CTavrel6View view{&host};
  std::unique_ptr<CTavrel6Doc> doc;
  DesignReader() {
    view.LoadTemplates();
    doc = std::make_unique<CTavrel6Doc>(&view);
  }
  std::string PathOf(const char* name) const { return host.root + "/" + name; }
  // Reads the design file at path; nothing may be shown.
  void Open(const std::string& path) {
    auto file = std::make_unique<CFile>();
    ASSERT_TRUE(file->Open(path.c_str(), CFile::modeRead));
    doc->SetPathName(path.c_str());
    doc->ReadDesign(file.get());
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
  }
};

}  // namespace

TEST(DesignPictures, RealJpegAndPngThroughTheKit) {
  const std::vector<BYTE> jpeg = Picture("quad.jpg");
  const std::vector<BYTE> png = Picture("quad.png");
  const std::vector<BYTE> gif = Picture("quad.gif");
  Bytes b = ImageItemsDesign(3);
  Block(b, 1, jpeg);
  Block(b, 2, png);
  Block(b, 8, gif);  // a code that tries every format

  MessageBoxes boxes;
  DesignReader reader;
  CTavrel6View& view = reader.view;
  CTavrel6Doc& doc = *reader.doc;
  const std::string path = reader.PathOf("real.vnl");
  WriteFileBytes(path, b.b);
  auto open = [&] { reader.Open(path); };
  open();
  const CRichChild* j = view.FindItem("Image(1)");
  const CRichChild* p = view.FindItem("Image(2)");
  const CRichChild* g = view.FindItem("Image(3)");
  ASSERT_NE(j->m_pImage, nullptr);
  ASSERT_NE(p->m_pImage, nullptr);
  ASSERT_NE(g->m_pImage, nullptr);
  EXPECT_EQ(j->m_pImage->GetWidth(), 23u);
  EXPECT_EQ(p->m_pImage->GetHeight(), 17u);
  EXPECT_EQ(g->m_pImage->GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_GIF));
  EXPECT_EQ(std::vector<BYTE>(j->m_pJpegData, j->m_pJpegData + j->m_nJpegSize), jpeg);
  EXPECT_EQ(p->m_pJpegData, nullptr);
  const RGBQUAD red = p->m_pImage->GetPixelColor(2, 2);

  ASSERT_TRUE(doc.SaveDesignFile(path.c_str()));
  const std::vector<BYTE> saved = ReadFile(path);
  const std::string text(saved.begin(), saved.end());
  EXPECT_NE(text.find("1\n" + std::to_string(jpeg.size()) + "\n" + std::string(jpeg.begin(), jpeg.end())),
            std::string::npos);
  EXPECT_NE(text.find("6\n"), std::string::npos);
  open();
  const CRichChild* p2 = view.FindItem("Image(2)");
  ASSERT_NE(p2->m_pImage, nullptr);
  const RGBQUAD again = p2->m_pImage->GetPixelColor(2, 2);
  EXPECT_EQ(again.rgbRed, red.rgbRed);
  EXPECT_EQ(again.rgbGreen, red.rgbGreen);
  EXPECT_EQ(again.rgbBlue, red.rgbBlue);
  EXPECT_EQ(view.FindItem("Image(1)")->m_nJpegSize, static_cast<int>(jpeg.size()));
}

TEST(DesignPictures, CutJpegBlockKeepsItsBytes) {
  // A JPEG block cut short: the design opens, and the item keeps the bytes
  // it was given (whether or not the kit made a picture of them).
  Bytes b = OneImageDesign();
  std::vector<BYTE> cut = Picture("quad.jpg");
  cut.resize(cut.size() / 3);
  Block(b, 1, cut);
  DesignReader reader;
  CTavrel6View& view = reader.view;
  const std::string path = reader.PathOf("broken.vnl");
  WriteFileBytes(path, b.b);
  reader.Open(path);
  const CRichChild* item = view.FindItem("Image(1)");
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->m_nJpegSize, static_cast<int>(cut.size()));
  EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + item->m_nJpegSize), cut);
}

TEST(DesignPictures, FirstVersionJpegKeepsItsBytesThroughSaveAndOpen) {
  // Pictures of the first old version carry no format code: the reader tries
  // ICO, BMP and JPEG, and the kit decodes a JPEG at the first try already.
  const std::vector<BYTE> jpeg = Picture("quad.jpg");
  const std::vector<BYTE> png = Picture("quad.png");
  std::vector<OldRec> recs;
  for (const char* name : {"Image(1)", "Image(2)"})
    Append(recs, Group(name, "Image",
                       {{"Sheet", "1"}, {"Part", "Disc 1"}, {"Picture", name[6] == '1' ? "0" : "1"}, {"Left", "1"},
                        {"Top", "1"}, {"Width", "1"}, {"Height", "1"}, {"Aspect Ratio", "Free"}}));
  Bytes b = OldDesign(1, recs, {{"Artist", "Text", "A"}});
  OldAlbum(b, 1, "1", "Disc 1", 2, "Single");
  for (const std::vector<BYTE>* picture : {&jpeg, &png}) {
    b.u16(3);  // a VARIANT of four bytes
    b.i32(static_cast<long long>(picture->size()));
    b.raw(*picture);
  }

  MessageBoxes boxes;
  DesignReader reader;
  CTavrel6View& view = reader.view;
  CTavrel6Doc& doc = *reader.doc;
  const std::string path = reader.PathOf("first.vnl");
  auto open = [&] { reader.Open(path); };
  WriteFileBytes(path, b.b);
  open();
  const CRichChild* j = view.FindItem("Image(1)");
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->m_pImage, nullptr);
  ASSERT_EQ(j->m_nJpegSize, static_cast<int>(jpeg.size()));
  EXPECT_EQ(std::vector<BYTE>(j->m_pJpegData, j->m_pJpegData + j->m_nJpegSize), jpeg);
  const CRichChild* p = view.FindItem("Image(2)");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->m_pImage, nullptr);
  EXPECT_EQ(p->m_pJpegData, nullptr);  // not a JPEG: encoded afresh when saved

  ASSERT_TRUE(doc.SaveDesignFile(path.c_str()));
  const std::vector<BYTE> saved = ReadFile(path);
  const std::string text(saved.begin(), saved.end());
  EXPECT_NE(text.find("1\n" + std::to_string(jpeg.size()) + "\n" + std::string(jpeg.begin(), jpeg.end())),
            std::string::npos);
  open();
  j = view.FindItem("Image(1)");
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->m_nJpegSize, static_cast<int>(jpeg.size()));
  EXPECT_EQ(std::vector<BYTE>(j->m_pJpegData, j->m_pJpegData + j->m_nJpegSize), jpeg);
}

TEST(DesignPictures, ManyPicturesDecodedSideBySideEachGoToTheirOwnItem) {
  // Pictures of every kind in turn, with a damaged one among them: each item
  // gets the picture of its own block, whichever worker decoded it.
  struct Source {
    const char* file;
    int code;
    DWORD width;
  };
  const Source sources[] = {{"quad.jpg", 1, 23},          {"gradient8.bmp", 0, 64}, {"quad.png", 2, 23},
                            {"progressive.jpg", 1, 64},   {"quad.gif", 6, 23},      {"quad.tif", 7, 23},
                            {"quad16-interlaced.png", 2, 23}, {"gray.jpg", 1, 23},   {"quad24.pcx", 4, 23}};
  const int count = 24;
  Bytes b = ImageItemsDesign(count);
  const int damaged = 10;
  for (int i = 0; i < count; ++i) {
    std::vector<BYTE> bytes = Picture(sources[i % 9].file);
    if (i == damaged) bytes.assign(40, 0xAB);
    Block(b, sources[i % 9].code, bytes);
  }
  MessageBoxes boxes;
  DesignReader reader;
  CTavrel6View& view = reader.view;
  const std::string path = reader.PathOf("many.vnl");
  WriteFileBytes(path, b.b);
  reader.Open(path);
  for (int i = 0; i < count; ++i) {
    const Source& s = sources[i % 9];
    SCOPED_TRACE(testing::Message() << "Image(" << i + 1 << ") from " << s.file);
    const CRichChild* item = view.FindItem(("Image(" + std::to_string(i + 1) + ")").c_str());
    ASSERT_NE(item, nullptr);
    if (i == damaged) {
      EXPECT_EQ(item->m_pImage, nullptr);
      continue;
    }
    ASSERT_NE(item->m_pImage, nullptr);
    EXPECT_EQ(item->m_pImage->GetWidth(), s.width);
    EXPECT_EQ(item->m_pImage->GetType(), static_cast<DWORD>(s.code));
    const std::vector<BYTE> bytes = Picture(s.file);
    if (s.code == 1)
      EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + item->m_nJpegSize), bytes);
    else
      EXPECT_EQ(item->m_pJpegData, nullptr);
  }
}
