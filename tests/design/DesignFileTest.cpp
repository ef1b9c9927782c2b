/*
 * Checks how CTavrel6Doc reads and writes design files. The tests put bytes in a file under the
 * fake host's root, let ReadDesign fill the view, then look at items, album texts and messages,
 * and often save again to compare bytes. A read that fails while m_bFallbackAllowed is set goes on
 * to labels/Default.vnl, and the album texts show which file won. Refused files are reported in
 * host.messages, while a failing fall-back or save shows up in boxes.texts. Expected bytes are
 * mostly built by hand with the DesignFixtures.h helpers, so reader and writer cannot agree on a
 * shared mistake.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "DesignFixtures.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"

using namespace designtest;

// Pairs of file name and bytes; CommittedFixturesMatch compares each pair with the file of that
// name.
std::vector<std::pair<std::string, std::vector<BYTE>>> AllFixtures();

namespace {

// Member order matters: the view takes the host's address and the doc takes the view's, so each
// must be declared after the one it points to. They are destroyed in reverse order.
struct Design {
  FakeHost host;
  FakeCodec codec;
  MessageBoxes boxes;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};

  Design() { view.LoadTemplates(); }

  std::string Path(const std::string& name) { return host.root + "/" + name; }

  // The path is set before the read because the result depends on the file name: Default2.vnl gets
  // sample texts, the same bytes as Copy.vnl do not. The unique_ptr keeps ownership of the file. A
  // failed ASSERT here leaves only this helper, and the calling test goes on.
  void Open(const std::string& path) {
    auto file = std::make_unique<CFile>();
    ASSERT_TRUE(file->Open(path.c_str(), CFile::modeRead)) << path;
    doc.SetPathName(path.c_str());
    doc.ReadDesign(file.get());
  }
  void OpenBytes(const std::vector<BYTE>& bytes, const std::string& name = "design.vnl") {
    WriteFileBytes(Path(name), bytes);
    Open(Path(name));
  }
  // Uses EXPECT because ASSERT needs a function returning void; after a failed save the test still
  // gets whatever the file holds.
  std::vector<BYTE> Save(const std::string& name = "saved.vnl") {
    EXPECT_TRUE(doc.SaveDesignFile(Path(name).c_str()));
    return ReadFile(Path(name));
  }
  // A recognisable fall-back design.
  void InstallFallback() {
    // fields[0] is read back as m_strArtist1, so "Fallback\b" there proves that this file was
    // opened. Call this before the read that is meant to fail.
    Album a;
    a.fields[0] = "Fallback\b";
    WriteFileBytes(host.root + "/labels/Default.vnl", EmptyDesign(a).b);
  }
  CRichChild* Item(const char* name) { return view.FindItem(name); }
};

}  // namespace

TEST(DesignFile, EmptyDesignHead) {
  Design d;
  // These four values must equal the defaults of Album(), since the whole file is compared with
  // EmptyDesign(Album()) below.
  d.view.m_strPart = "Disc 1";
  d.view.m_strSheet = "1";
  d.view.m_strDiscMode = "Single";
  d.view.m_strCaseType = "Jewel";
  d.doc.SetModifiedFlag();
  std::vector<BYTE> bytes = d.Save();
  const BYTE head[50] = {0x01, 0x00, 0xFF, 0xFF, 0xA4, 0x01, 0x09, 0x00, 'C', 'P', 'r', 'o', 'p', 'e', 'r', 't', 'y',
                         0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0,   0,   0x01, 0x00, 0xFF, 0xFF,
                         0xA4, 0x01, 0x05, 0x00, 'C',  'T',  'e',  'x',  't', 0,   0,   0,   0,   0,   0,   0};
  ASSERT_GE(bytes.size(), 50u);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 50), std::vector<BYTE>(head, head + 50));
  EXPECT_EQ(bytes, EmptyDesign(Album()).b);
  EXPECT_FALSE(d.doc.IsModified());
}

TEST(DesignFile, RichDesignReadsAndWritesBackByteForByte) {
  Design d;
  // No such picture exists in the library, so the item keeps its file name and saves no picture
  // block. A name that was found would be replaced by stored bytes, and the saved file would
  // differ from the fixture.
  const std::vector<BYTE> fixture = RichDesign(420, "Missing.jpg").b;
  d.OpenBytes(fixture);
  ASSERT_TRUE(d.boxes.texts.empty()) << d.boxes.texts[0];
  ASSERT_TRUE(d.host.messages.empty()) << d.host.messages[0].text;
  EXPECT_EQ(d.view.m_items.GetSize(), 9);
  EXPECT_EQ(d.view.m_strPart, "Front Cover");
  EXPECT_EQ(d.view.m_strSheet, "2");
  EXPECT_EQ(d.view.m_strCaseType, "Jewel");
  EXPECT_EQ(d.doc.m_nVersion, 420);
  EXPECT_EQ(d.doc.GetTitle(), "design.vnl");
  EXPECT_EQ(d.Item("Text 1")->GetText(), "Hello\rWorld\b");
  EXPECT_EQ(d.Item("Track List")->GetText(), "1. \bIntro\b 1:00\b2. \bSong\b 3:30\b");
  EXPECT_EQ(d.Item("Artist(1)")->GetText(), "The Band\b");
  const CRichChild* jpeg = d.Item("Image(1)");
  ASSERT_NE(jpeg->m_pImage, nullptr);
  // A JPEG keeps its file bytes beside the decoded image, so saving need not encode it again; the
  // PNG below has only the image.
  EXPECT_EQ(std::vector<BYTE>(jpeg->m_pJpegData, jpeg->m_pJpegData + jpeg->m_nJpegSize), JpegBytes());
  EXPECT_EQ(jpeg->m_nHue, 30);
  const CRichChild* png = d.Item("Image(2)");
  ASSERT_NE(png->m_pImage, nullptr);
  EXPECT_EQ(png->m_pJpegData, nullptr);
  EXPECT_EQ(d.Item("Image(3)")->m_pImage, nullptr);  // the library picture is not there
  EXPECT_EQ(d.Item("Image(3)")->m_strImageFile, "Missing.jpg");
  // The panel is shown the six disc-1 fields.
  EXPECT_EQ(d.host.panelLoads,
            (std::vector<std::string>{"Artist", "Title", "Track List", "Year", "Time", "Genre"}));
  EXPECT_EQ(d.host.shows, 1);
  EXPECT_EQ(d.view.m_bCanPaint, 1);
  EXPECT_EQ(d.view.m_bRecordUndo, 1);

  EXPECT_EQ(d.Save(), fixture);
}

TEST(DesignFile, LibraryPictureIsFoundIgnoringCaseAndStoredNextTime) {
  Design d;
  CreateFolder((d.host.root + "/program/Backgrounds").c_str());
  WriteFileBytes(d.host.root + "/program/Backgrounds/stars.jpg", JpegBytes());
  std::vector<BYTE> before = ReadFile(d.host.root + "/program/Backgrounds/stars.jpg");
  // The stored name differs from stars.jpg in case and starts with a parent folder, yet it must
  // still find the file in program/Backgrounds.
  d.OpenBytes(RichDesign(420, "..\\Stars.JPG").b);
  CRichChild* library = d.Item("Image(3)");
  ASSERT_NE(library->m_pImage, nullptr);
  // With the name cleared the item now owns its picture, which is why the save below writes a
  // third block.
  EXPECT_TRUE(library->m_strImageFile.IsEmpty());
  // Opening wrote nothing: no default design was saved.
  for (const char* name : {"Default1.vnl", "Default2.vnl", "Default1_dvd.vnl", "Default2_dvd.vnl"})
    EXPECT_FALSE(FileExists((d.host.root + "/labels/" + name).c_str())) << name;
  std::vector<BYTE> saved = d.Save();
  // Blocks follow item order: the JPEG of Image(1), the PNG of Image(2), then the former library
  // picture of Image(3).
  Bytes tail;
  Block(tail, 1, JpegBytes());
  Block(tail, 2, PngBytes());
  Block(tail, 1, JpegBytes());
  ASSERT_GT(saved.size(), tail.b.size());
  EXPECT_EQ(std::vector<BYTE>(saved.end() - static_cast<long>(tail.b.size()), saved.end()), tail.b);
  EXPECT_EQ(ReadFile(d.host.root + "/program/Backgrounds/stars.jpg"), before);
}

TEST(DesignFile, Version300) {
  Design d;
  // A 300 file holds no case type. Setting DVD beforehand shows that the read supplies Jewel
  // instead of carrying over the album's earlier value.
  d.view.m_albumInfo.m_strCaseType = "DVD";
  d.OpenBytes(RichDesign(300).b);
  ASSERT_TRUE(d.host.messages.empty()) << d.host.messages[0].text;
  EXPECT_EQ(d.doc.m_nVersion, 300);
  EXPECT_EQ(d.view.m_strCaseType, "Jewel");
  EXPECT_EQ(d.view.m_items.GetSize(), 8);
  // RichDesign gives this item hue 30, but nothing of it comes back from the older item layout.
  EXPECT_EQ(d.Item("Image(1)")->m_nHue, 0);
  // Written again as version 420.
  std::vector<BYTE> saved = d.Save();
  // The version is stored low byte first: 0xA4 + 256 * 0x01 = 164 + 256 = 420.
  EXPECT_EQ(saved[34], 0xA4);
  EXPECT_EQ(saved[35], 0x01);
}

TEST(DesignFile, NewerVersionIsRefusedAndTheFallbackOpened) {
  Design d;
  d.InstallFallback();
  // 421 is one above the version the program writes, the smallest number that must be refused.
  d.OpenBytes(RichDesign(421).b);
  ASSERT_EQ(d.host.messages.size(), 1u);
  EXPECT_EQ(d.host.messages[0].text,
            "This file cannot be opened because it was created with a newer version of Vinacle. \r\nPlease open "
            "this file with the latest version.");
  EXPECT_EQ(d.host.messages[0].icon, 1);
  EXPECT_EQ(d.host.messages[0].buttons, "OK`");
  EXPECT_EQ(d.view.m_albumInfo.m_strArtist1, "Fallback\b");
  EXPECT_EQ(d.doc.GetTitle(), "Default.vnl");
  EXPECT_EQ(d.doc.m_bFallbackAllowed, 1);
  EXPECT_EQ(d.view.m_bRecordUndo, 1);
}

TEST(DesignFile, BadFilesTakeTheFallbackAndSaySo) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  Album badMode;
  badMode.mode = "Triple";
  Album badCase;
  badCase.caseType = "Box";
  Bytes notAnItem = DesignHead(420);
  WriteAlbum(notAnItem, Album());
  notAnItem.u16(1).newClass(420, "CLabelDim");
  Bytes hugeBlock = OneImageDesign();
  // Copied before hugeBlock gets its block, because raw() appends in place; otherwise the negative
  // size would come after the huge one and never be the first fault met.
  Bytes negativeBlock = hugeBlock;
  // The block announces 999999999 bytes but only the 16 of JpegBytes follow, so the size must be
  // checked against the file.
  hugeBlock.raw("1\n999999999\n").raw(JpegBytes());
  negativeBlock.raw("1\n-5\n");
  Bytes unknownClass = DesignHead(420);
  WriteAlbum(unknownClass, Album());
  unknownClass.u16(1).newClass(420, "CEvilThing");

  const std::vector<Case> cases = {
      {"disc mode", EmptyDesign(badMode).b},
      {"case type", EmptyDesign(badCase).b},
      {"a template in the item array", notAnItem.b},
      {"a class the program does not know", unknownClass.b},
      {"picture larger than the file", hugeBlock.b},
      {"negative picture size", negativeBlock.b},
      {"no bytes at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    d.InstallFallback();
    d.OpenBytes(c.bytes);
    ASSERT_EQ(d.host.messages.size(), 1u);
    EXPECT_EQ(d.host.messages[0].text, "Error opening file.");
    EXPECT_EQ(d.view.m_albumInfo.m_strArtist1, "Fallback\b");
    EXPECT_EQ(d.doc.m_bFallbackAllowed, 1);
    // The box with a step number is for a failing fall-back; here the fall-back opens, so none may
    // appear.
    EXPECT_TRUE(d.boxes.texts.empty());
  }
}

TEST(DesignFile, EveryTruncationEndsInTheFallback) {
  const std::vector<BYTE> full = RichDesign().b;
  Design d;
  d.InstallFallback();
  // Cuts at 0, 3, 6 and so on, always short of the full length. One Design serves all cuts, so
  // anything left over from a failed read would carry into the next.
  for (std::size_t cut = 0; cut < full.size(); cut += 3) {
    d.host.messages.clear();
    d.OpenBytes(std::vector<BYTE>(full.begin(), full.begin() + static_cast<long>(cut)));
    ASSERT_EQ(d.view.m_albumInfo.m_strArtist1, "Fallback\b") << cut;
  }
  // The fall-back opened last has no items, so a picture still alive here was leaked by one of the
  // broken reads.
  EXPECT_EQ(d.codec.live, 0) << "every picture is freed with its design";
}

TEST(DesignFile, BrokenFallbackShowsTheStep) {
  Design d;
  WriteFileBytes(d.host.root + "/labels/Default.vnl", {0x01});
  // Both files are a single byte, so the design fails, then the fall-back fails too, and only the
  // second failure shows a box.
  d.OpenBytes({0x05});
  ASSERT_EQ(d.boxes.texts.size(), 1u);
  EXPECT_EQ(d.boxes.texts[0], "Error 153 - Step: 5");
  EXPECT_EQ(d.doc.m_bFallbackAllowed, 1) << "the next failed read may fall back again";
  EXPECT_EQ(d.view.m_bCanPaint, 1);
}

TEST(DesignFile, MissingFallbackGivesABlankDesign) {
  Design d;
  d.OpenBytes({0x05});
  EXPECT_EQ(d.doc.GetTitle(), "Default.vnl");
  EXPECT_TRUE(d.doc.GetPathName().IsEmpty());
  EXPECT_NE(d.Item("Front Cover (Inside)"), nullptr);
  // Without a Default.vnl the blank design is not empty: it comes with ten items, the inside cover
  // among them.
  EXPECT_EQ(d.view.m_items.GetSize(), 10);
}

TEST(DesignFile, DefaultDesignGetsSampleFieldsAndUntitled) {
  Design d;
  Album a;
  a.fields[0] = "Stored\b";
  a.mode = "Double";
  d.OpenBytes(EmptyDesign(a).b, "Default2.vnl");
  EXPECT_EQ(d.doc.GetTitle(), "Untitled.vnl");
  EXPECT_EQ(d.view.m_albumInfo.m_strArtist1, "Artist - Disc 1\b");
  // The 21 characters are "1. " (3), a \b, "Track 1 - Disc 2" (16) and a closing \b.
  EXPECT_EQ(d.view.m_albumInfo.m_strTrackList2.Left(21), "1. \bTrack 1 - Disc 2\b");
  // The same file under another name keeps its texts.
  d.OpenBytes(EmptyDesign(a).b, "Copy.vnl");
  EXPECT_EQ(d.view.m_albumInfo.m_strArtist1, "Stored\b");
}

TEST(DesignFile, PictureBlocks) {
  Design d;
  // The saved file is opened again below, and a disc mode or case type the reader does not know
  // would send it to the fall-back.
  d.view.m_strDiscMode = "Single";
  d.view.m_strCaseType = "Jewel";
  const BYTE wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 7, 7};
  struct Case {
    const char* name;
    std::vector<BYTE> source;
    int code;
    bool keepJpeg;
    std::string block;
  };
  const std::string png = "\x89PNG";
  // A block is the picture code, the byte count and the bytes. The WMF is encoded as PNG: the fake
  // codec puts 4 signature bytes before the 6 source bytes, hence "2\n10\n". Image(3) has no kept
  // JPEG bytes and goes through the encoder, and an image without a picture still writes "0\n0\n"
  // to hold its place.
  const std::vector<Case> cases = {
      {"Image(1)", JpegBytes(), PICTURE_JPEG, true, "1\n16\n" + std::string(JpegBytes().begin(), JpegBytes().end())},
      {"Image(2)", std::vector<BYTE>(wmf, wmf + 6), PICTURE_WMF, false, "2\n10\n" + png + std::string(wmf, wmf + 6)},
      {"Image(3)", JpegBytes(), PICTURE_JPEG, false, "1\n16\n" + std::string(JpegBytes().begin(), JpegBytes().end())},
      {"Image(4)", {}, -1, false, "0\n0\n"},
  };
  std::string expectedTail;
  for (const Case& c : cases) {
    auto* item = new CRichChild;
    item->m_strName = c.name;
    item->m_strKind = "Image";
    if (!c.source.empty())
      item->m_pImage = d.codec.Decode(c.source.data(), static_cast<DWORD>(c.source.size()), c.code);
    if (c.keepJpeg) {
      item->m_nJpegSize = static_cast<int>(c.source.size());
      item->m_pJpegData = new BYTE[c.source.size()];
      std::copy(c.source.begin(), c.source.end(), item->m_pJpegData);
    }
    d.view.m_items.Add(item);
    expectedTail += c.block;
  }
  // An image naming a library picture has no block.
  auto* library = new CRichChild;
  library->m_strName = "Image(5)";
  library->m_strKind = "Image";
  library->m_strImageFile = "x.png";
  d.view.m_items.Add(library);
  std::vector<BYTE> saved = d.Save();
  const std::string text(saved.begin(), saved.end());
  // Needed before the subtraction below: with a shorter file the unsigned difference would wrap
  // round and substr would throw.
  ASSERT_GT(text.size(), expectedTail.size());
  // Image(5) is the last item, so a block written for it would follow expectedTail and break this
  // match.
  EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);

  // Read back: the WMF picture came back as PNG, the empty one has none.
  d.Open(d.Path("saved.vnl"));
  ASSERT_TRUE(d.host.messages.empty()) << d.host.messages[0].text;
  EXPECT_EQ(d.codec.GetType(d.Item("Image(2)")->m_pImage), PICTURE_PNG);
  // Saved without kept JPEG bytes, but reading a JPEG block keeps them, all 16.
  EXPECT_EQ(d.Item("Image(3)")->m_nJpegSize, 16);
  EXPECT_EQ(d.Item("Image(4)")->m_pImage, nullptr);
}

TEST(DesignFile, ImageLightnessIsNotStored) {
  Design d;
  d.view.m_strDiscMode = "Single";
  d.view.m_strCaseType = "Jewel";
  auto* item = new CRichChild;
  item->m_strName = "Image(1)";
  item->m_strKind = "Image";
  item->m_nHue = 10;
  item->m_nSaturation = 20;
  item->m_nLightness = 40;
  d.view.m_items.Add(item);
  d.Save();
  d.Open(d.Path("saved.vnl"));
  const CRichChild* back = d.Item("Image(1)");
  EXPECT_EQ(back->m_nHue, 10);
  EXPECT_EQ(back->m_nSaturation, 20);
  EXPECT_EQ(back->m_nLightness, 0);
}

TEST(DesignFile, FailedSaveKeepsTheOldFile) {
  Design d;
  d.view.m_strDiscMode = "Single";
  d.view.m_strCaseType = "Jewel";
  const std::vector<BYTE> old = {'o', 'l', 'd'};
  WriteFileBytes(d.Path("keep.vnl"), old);
  auto* item = new CRichChild;
  item->m_strName = "Image(1)";
  item->m_strKind = "Image";
  d.view.m_items.Add(item);
  // A picture that cannot be written makes the save fail part-way.
  struct Failing : FakeCodec {
    BOOL Encode(const CxImage*, int, std::vector<BYTE>&) override { throw CException("encoder failed"); }
  } failing;
  const BYTE png[] = {0x89, 'P', 'N', 'G'};
  // The item has an image but no kept file bytes, so the save has to call Encode, which throws.
  item->m_pImage = failing.Decode(png, 4, PICTURE_PNG);
  d.doc.SetModifiedFlag();
  EXPECT_FALSE(d.doc.SaveDesignFile(d.Path("keep.vnl").c_str()));
  EXPECT_EQ(ReadFile(d.Path("keep.vnl")), old);
  // The changes are still unsaved, so the flag must survive the failed save.
  EXPECT_TRUE(d.doc.IsModified());
  ASSERT_FALSE(d.boxes.texts.empty());
  EXPECT_EQ(d.boxes.texts.back(), "Error 154");
  // failing is declared after d and so is destroyed first; the picture it decoded is freed here
  // while it still exists.
  item->FreePicture();
}

// The fixtures kept under tests/data/design (the fuzzers' seed corpus) are
// the bytes these tests build; VINACLE_WRITE_FIXTURES=1 writes them anew.
TEST(DesignFile, CommittedFixturesMatch) {
  // Setting the variable to any value, even 0, turns writing on. Such a run compares files it has
  // just written, so only a run without it checks the committed ones.
  const bool write = std::getenv("VINACLE_WRITE_FIXTURES") != nullptr;
  for (const auto& [name, bytes] : AllFixtures()) {
    const std::string path = std::string(TEST_DATA_DIR) + "/design/" + name;
    if (write) WriteFileBytes(path, bytes);
    EXPECT_EQ(ReadFile(path), bytes) << name;
  }
}

TEST(DesignFile, JpegBytesThatDoNotDecodeAreKeptAndWrittenBack) {
  Design d;
  Bytes b = OneImageDesign();
  const std::vector<BYTE> notDecodable = {0x00, 0x11, 0x22, 0x33, 0x44};
  Block(b, 1, notDecodable);
  d.OpenBytes(b.b);
  ASSERT_TRUE(d.host.messages.empty()) << d.host.messages[0].text;
  const CRichChild* item = d.Item("Image(1)");
  ASSERT_NE(item, nullptr);
  // A null image with kept bytes is a valid state: saving must write those bytes, not the "0\n0\n"
  // of an empty picture.
  EXPECT_EQ(item->m_pImage, nullptr);
  ASSERT_EQ(item->m_nJpegSize, 5);
  EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + 5), notDecodable);
  EXPECT_EQ(d.Save(), b.b);
}

TEST(DesignFile, FailuresAfterReadingShowTheirStep) {
  // Throws from the one host call named by at, and lets the others pass. The calls come after the
  // file's content has been read, and the step in the message tells which one failed.
  struct ThrowingHost : FakeHost {
    const char* at = "";
    void Fail(const char* where) {
      // Compares the text, not the pointers, since equal literals need not share an address.
      if (std::string(at) == where) throw CException(where);
    }
    void RefreshLinkedText() override { Fail("linked"); }
    void UpdateViewToolBar() override { Fail("tool bar"); }
    void ApplyTemplate(BOOL) override { Fail("templates"); }
    void CenterOnPageAndShow() override { Fail("show"); }
  };
  const struct {
    const char* at;
    const char* message;
  } cases[] = {
      {"linked", "Error 153 - Step: 21"},
      {"tool bar", "Error 153 - Step: 25"},
      {"templates", "Error 153 - Step: 26"},
      {"show", "Error 153 - Step: 27"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    ThrowingHost host;
    host.at = c.at;
    FakeCodec codec;
    MessageBoxes boxes;
    CTavrel6View view(&host);
    view.LoadTemplates();
    CTavrel6Doc doc(&view);
    // With the flag left at 1 a failure would open labels/Default.vnl instead of showing the step
    // box.
    doc.m_bFallbackAllowed = 0;  // the read that fails is the fall-back itself
    const std::string path = host.root + "/design.vnl";
    WriteFileBytes(path, EmptyDesign(Album()).b);
    auto file = std::make_unique<CFile>();
    ASSERT_TRUE(file->Open(path.c_str(), CFile::modeRead));
    doc.SetPathName(path.c_str());
    doc.ReadDesign(file.get());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.message);
  }
}
