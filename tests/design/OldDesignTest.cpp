/*
 * Reads designs in the old record formats and checks the items, album texts and pictures they are
 * converted to. OldRead does the whole run in its constructor: it writes the bytes to a file in
 * the temporary host, opens it and passes it to the document, which fills the view. The tests then
 * look only at the state left behind. Trouble shows up as recorded messages and not as a return
 * value, so most tests check that list before anything else. Later tests cover refused versions, a
 * missing text record and damaged groups.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "DesignFixtures.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"

using namespace designtest;

namespace {

// The order of the members matters: the view keeps the host's address and the document the view's.
// Members are destroyed in reverse, so document and view go first, while the host, the codec and
// the message hook are still in place.
struct OldRead {
  FakeHost host;
  FakeCodec codec;
  MessageBoxes boxes;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};

  explicit OldRead(const std::vector<BYTE>& bytes) {
    // No labels.ini exists in the new host, so the built-in templates are in use during the read.
    view.LoadTemplates();
    const std::string path = host.root + "/old.vnl";
    WriteFileBytes(path, bytes);
    auto file = std::make_unique<CFile>();
    EXPECT_TRUE(file->Open(path.c_str(), CFile::modeRead));
    doc.SetPathName(path.c_str());
    doc.ReadDesign(file.get());
  }
  CRichChild* Item(const char* name) {
    CRichChild* item = view.FindItem(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (CObject* obj : view.m_items) names.push_back(static_cast<CRichChild*>(obj)->m_strName.str());
    return names;
  }
};

// Entry 0 must be there and not null. For a part it is the fill colour, for a text the colour of
// its first character.
COLORREF Fill(const CRichChild* item) { return *static_cast<const COLORREF*>(item->m_arColors[0]); }

}  // namespace

TEST(OldDesign, Version2) {
  // Lengths come out the same whatever the locale.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // German numbers use a decimal comma, so a parser that follows the locale would stop at the
  // point and read "2.3" as 2.
  OldRead r(OldDesign2().b);
  // setlocale gives null when the locale is not installed; then nothing was changed and the read
  // ran under the current one.
  if (previous) std::setlocale(LC_NUMERIC, "C");
  // The streamed text is evaluated only when the assertion fails, so messages[0] is not touched
  // while the list is empty.
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0].text;
  ASSERT_TRUE(r.boxes.texts.empty()) << r.boxes.texts[0];
  EXPECT_EQ(r.doc.m_nVersion, 2);
  EXPECT_EQ(r.view.m_strCaseType, "Jewel");
  EXPECT_EQ(r.view.m_strPart, "Front Cover");
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"Front Cover", "Disc 1", "Text 1", "Artist(1)", "Track List",
                                                 "Image(1)", "Image(2)", "Page 1", "Front Cover (Inside)"}));

  const CRichChild* front = r.Item("Front Cover");
  EXPECT_EQ(front->m_strKind, "Cover");
  EXPECT_EQ(front->m_strPart, "Front Cover");
  EXPECT_EQ(front->m_nLeft, 800);
  EXPECT_EQ(front->m_nWidth, 9520);
  EXPECT_EQ(front->m_nFolded, 1);
  EXPECT_EQ(Fill(front), RGB(255, 255, 200));
  const CRichChild* disc = r.Item("Disc 1");
  EXPECT_EQ(disc->m_nWidth, 4625);
  EXPECT_EQ(disc->m_nHeight, 1600);
  EXPECT_EQ(disc->m_nTextMargin, 50);  // 0.075 inch
  EXPECT_EQ(Fill(disc), RGB(0, 0, 255));

  CRichChild* text = r.Item("Text 1");
  // 2.3 has no exact binary value and falls just short; the length is cut and not rounded, which
  // gives 2299 instead of 2300.
  EXPECT_EQ(text->m_nLeft, 2299);  // "2.3"
  EXPECT_EQ(text->m_strAngle, "270 degrees");  // upgraded on a cover
  EXPECT_EQ(text->m_strAlignment, "Left");
  EXPECT_EQ(text->m_strWrapStyle, "Single-Line");
  // Even an empty text holds its end mark 0x08, so there is one character to carry the font and
  // colour checked below.
  EXPECT_EQ(text->GetText(), "\b");
  EXPECT_EQ(text->m_bLinkText, 0);
  EXPECT_EQ(text->m_bAutoFit, 1);
  const auto* lf = static_cast<const LOGFONT*>(text->m_arFonts[0]);
  EXPECT_STREQ(lf->lfFaceName, "Arial");
  EXPECT_EQ(lf->lfWeight, 700);
  EXPECT_EQ(lf->lfItalic, 1);
  EXPECT_EQ(lf->lfHeight, 240);
  EXPECT_EQ(Fill(text), RGB(255, 0, 0));

  CRichChild* artist = r.Item("Artist(1)");
  EXPECT_EQ(artist->m_strAngle, "180 degrees");  // on a disc it stays
  EXPECT_EQ(artist->m_strAlignment, "Right");
  EXPECT_EQ(artist->GetText(), "The\rBand\b");
  EXPECT_EQ(artist->m_bLinkText, 1);
  // One entry per character: "The", the line break, "Band" and the end mark make 3 + 1 + 4 + 1 =
  // 9. Only entries that carry a font are set, so the second is null.
  EXPECT_EQ(artist->m_arFonts.GetSize(), 9);
  EXPECT_EQ(artist->m_arFonts[1], nullptr);
  EXPECT_EQ(artist->m_arUnderline.GetSize(), 9);
  // The artist item is linked, so its text and the album's artist must agree to the last
  // character.
  EXPECT_EQ(r.view.m_albumInfo.m_strArtist1, "The\rBand\b");

  CRichChild* tracks = r.Item("Track List");
  EXPECT_EQ(r.view.m_albumInfo.m_strTrackList1, "1. \bIntro\b 1:00\b2. \bSong\b 3:30\b");
  EXPECT_EQ(tracks->GetText(), "1. \bIntro\b 1:00\b2. \bSong\b 3:30\b");
  EXPECT_EQ(tracks->m_strTrackNumbers, "Track Numbers");
  EXPECT_EQ(tracks->m_strTextLayout, "Table Format");
  EXPECT_EQ(tracks->m_strWrapStyle, "Multi-Line");  // the clear wrap flag became "No"
  EXPECT_EQ(tracks->m_strAngle, "0 degrees");
  EXPECT_EQ(tracks->m_strAlignment, "Center");
  EXPECT_EQ(static_cast<const LOGFONT*>(tracks->m_arFonts[0])->lfHeight, 400);

  // Two images share picture 0, each with its own copy; the third named a
  // picture that is not there and was dropped.
  const CRichChild* image1 = r.Item("Image(1)");
  const CRichChild* image2 = r.Item("Image(2)");
  ASSERT_NE(image1->m_pImage, nullptr);
  ASSERT_NE(image2->m_pImage, nullptr);
  // Each item must have an image and JPEG bytes of its own, so that freeing or changing one leaves
  // the other intact.
  EXPECT_NE(image1->m_pImage, image2->m_pImage);
  EXPECT_NE(image1->m_pJpegData, image2->m_pJpegData);
  EXPECT_EQ(image2->m_nJpegSize, 16);
  EXPECT_EQ(image1->m_bAspectRatio, 1);
  EXPECT_EQ(image1->m_bAutoFit, 1);  // the running image number
  EXPECT_EQ(image2->m_bAutoFit, 2);
  EXPECT_EQ(image1->m_nWidth, 2000);

  const CRichChild* inside = r.Item("Front Cover (Inside)");
  EXPECT_EQ(inside->m_strKind, "Boundary");
  EXPECT_EQ(inside->m_nLeft, 800);
  // The front cover is folded and 9520 wide, so its inside half starts at the same left edge, 800,
  // and is 9520 / 2 = 4760 wide.
  EXPECT_EQ(inside->m_nWidth, 4760);
  EXPECT_EQ(Fill(inside), RGB(255, 255, 255));
  EXPECT_EQ(r.Item("Page 1")->m_nHeight, 11000);

  // The old records and pictures serve only during conversion and must be gone afterwards.
  // Painting and undo are on again, and building the items must not mark the document as modified.
  EXPECT_TRUE(r.view.m_oldPropertyRecords.empty());
  EXPECT_TRUE(r.view.m_oldPictures.IsEmpty());
  EXPECT_EQ(r.view.m_bCanPaint, 1);
  EXPECT_EQ(r.view.m_bRecordUndo, 1);
  EXPECT_FALSE(r.doc.IsModified());
}

TEST(OldDesign, Version4) {
  OldRead r(OldDesign4().b);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0].text;
  // The background image goes before the ordinary one of its part.
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"Image(2)", "Image(1)", "Track List", "Disc 2"}));
  const CRichChild* background = r.Item("Image(2)");
  EXPECT_EQ(background->m_nBackground, 2);  // its part record names the inside half
  EXPECT_EQ(background->m_bAspectRatio, 0);
  const CRichChild* plain = r.Item("Image(1)");
  EXPECT_EQ(plain->m_nBackground, 0);
  EXPECT_EQ(plain->m_bAutoFit, 1);
  EXPECT_EQ(plain->m_pJpegData, nullptr);  // a PNG keeps no bytes
  ASSERT_NE(plain->m_pImage, nullptr);

  const CRichChild* tracks = r.Item("Track List");
  EXPECT_EQ(tracks->m_strWrapStyle, "Track-Wrap");  // version 4: the flag is not upgraded
  EXPECT_EQ(tracks->m_strTextLayout, "Bottom");
  EXPECT_EQ(tracks->m_strTrackNumbers, "Track Times");
  EXPECT_EQ(tracks->m_strAlignment, "Center");
  EXPECT_EQ(static_cast<const LOGFONT*>(tracks->m_arFonts[0])->lfHeight, 100);
  // A count of three with one track's fields gives that one track.
  EXPECT_EQ(r.view.m_albumInfo.m_strTrackList1, "1. \bOne\b 1:00\b");

  // A disc part on another sheet takes no colour of the group before.
  const CRichChild* disc2 = r.Item("Disc 2");
  EXPECT_EQ(disc2->m_nLeft, 1000);
  EXPECT_EQ(Fill(disc2), RGB(255, 255, 255));
  EXPECT_EQ(r.view.m_strDiscMode, "Double");
}

// Each case puts a type number before the picture's length, and the type decides how many bytes
// the length takes. Four types are accepted; type 8 must end in the error message and not in a
// misread length.
TEST(OldDesign, Version1VariantPictures) {
  struct Case {
    unsigned type;
    int width;
    bool ok;
  };
  for (const Case& c : {Case{3, 4, true}, Case{2, 2, true}, Case{5, 8, true}, Case{17, 1, true}, Case{8, 4, false}}) {
    SCOPED_TRACE(c.type);
    std::vector<OldRec> recs;
    Append(recs, Group("Image(1)", "Image",
                       {{"Sheet", "1"}, {"Part", "Disc 1"}, {"Picture", "0"}, {"Left", "1"}, {"Top", "1"},
                        {"Width", "1"}, {"Height", "1"}, {"Aspect Ratio", "Free"}}));
    Bytes b = OldDesign(1, recs, {{"Artist", "Text", "A"}});
    OldAlbum(b, 1, "1", "Disc 1", 1, "Single");
    b.u16(c.type);
    // The wide unsigned type keeps the shift valid for the 8-byte case, where the last byte is
    // shifted by 56 bits.
    const unsigned long long n = JpegBytes().size();
    // The length goes out low byte first: 16 in two bytes is 10 00.
    for (int i = 0; i < c.width; ++i) b.u8(static_cast<unsigned>((n >> (8 * i)) & 0xFF));
    b.raw(JpegBytes());
    Album fallback;
    fallback.fields[0] = "Fallback\b";
    OldRead r(b.b.empty() ? b.b : b.b);
    if (c.ok) {
      ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0].text;
      const CRichChild* image = r.Item("Image(1)");
      ASSERT_NE(image->m_pImage, nullptr);
      EXPECT_EQ(image->m_nJpegSize, 16);
    } else {
      ASSERT_EQ(r.host.messages.size(), 1u);
      EXPECT_EQ(r.host.messages[0].text, "Error opening file.");
    }
  }
}

TEST(OldDesign, Versions7To299AreRefused) {
  // These are the two ends of the refused range; a design of version 6 is read without a message
  // further down.
  for (unsigned version : {7u, 299u}) {
    Bytes b = OldDesign(version, {}, {{"Artist", "Text", "A"}});
    OldRead r(b.b);
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].text,
              "This file cannot be opened because it was created with a newer version of Vinacle. \r\n Please open "
              "this file with the latest version.");
    // A refused file leaves the default title in place of its own, and undo recording must be on
    // again on this way out too.
    EXPECT_EQ(r.doc.GetTitle(), "Default.vnl");
    EXPECT_EQ(r.view.m_bRecordUndo, 1);
  }
}

TEST(OldDesign, NoTextRecordIsVersionMinusOne) {
  // The empty last list leaves out the text record, so the 2 given here does not reach the
  // document. The file still opens without a message and gives no items.
  Bytes b = OldDesign(2, {}, {});
  OldAlbum(b, 2, "1", "Disc 1", 0, "Single");
  OldRead r(b.b);
  EXPECT_EQ(r.doc.m_nVersion, -1);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0].text;
  EXPECT_TRUE(r.view.m_items.IsEmpty());
}

TEST(OldDesign, GroupsCutShortAndHugeCountsEndTheWalk) {
  // A text group missing its last records, then a skip count far past the
  // end: the items built before stay, nothing is read outside the records.
  std::vector<OldRec> recs;
  Append(recs, Group("Page 1", "Page",
                     {{"Sheet", "1"}, {"Spare", ""}, {"Left", "0"}, {"Top", "0"}, {"Width", "8.5"}, {"Height", "11"}}));
  // The number is close to the largest 32-bit int, 2147483647, so it has to be checked against the
  // records left before it is used to move on.
  recs.back().id = 2000000000;
  Append(recs, Group("Text 1", "Text", {{"Sheet", "2"}, {"Color", "1,2,3"}}));
  Bytes b = OldDesign(6, recs, {{"Artist", "Text", "A"}});
  OldAlbum(b, 6, "1", "Disc 1", 0, "Single");
  OldRead r(b.b);
  ASSERT_TRUE(r.host.messages.empty()) << r.host.messages[0].text;
  // The page was complete before the bad count and stays; the text group after it is never
  // reached.
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"Page 1"}));

  std::vector<OldRec> cut;
  Append(cut, Group("Text 1", "Text", {{"Sheet", "2"}, {"Color", "1,2,3"}}));
  // Here the group is cut short and the text record is missing as well, so no earlier item exists
  // that could remain.
  Bytes c = OldDesign(6, cut, {});
  OldAlbum(c, 6, "1", "Disc 1", 0, "Single");
  OldRead r2(c.b);
  EXPECT_TRUE(r2.view.m_items.IsEmpty());
}
