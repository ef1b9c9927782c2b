/*
 * Drives the view's copy, cut, paste and insert commands on a small canvas design and checks what
 * reaches the clipboard, the item list and the undo list. Helpers read the clipboard back as a
 * string or replace its content with raw bytes, so a test can look at a copy alone or feed a paste
 * directly. The clipboard lies outside the fixtures, so a test fills it by a copy or a helper
 * before it reads or pastes. Item records are also written and read back without the clipboard,
 * and the insert tests swap in a host that answers for the user's choice of file and disc.
 */
#include "EditingTestSupport.h"

#include "design/RichChild.h"
#include "editing/ClipboardItem.h"
#include "platform/system/Clipboard.h"
#include "tests/design/RenderTestSupport.h"

using namespace edittest;

namespace {

// Returns the bytes before the first zero. A clipboard that won't open and one without text give
// different marker strings, so a failed comparison shows which of the two happened.
std::string ClipboardText() {
  std::vector<BYTE> data;
  if (!OpenClipboard()) return "<closed>";
  const BOOL got = GetClipboardData(CF_TEXT, data);
  CloseClipboard();
  if (!got) return "<none>";
  return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
}

// Emptying first drops the other formats, so a paste that follows finds this one alone. The ASSERT
// leaves only this helper when it fails; the calling test runs on.
void PutOnClipboard(UINT format, const std::vector<BYTE>& data) {
  ASSERT_TRUE(OpenClipboard());
  EmptyClipboard();
  SetClipboardData(format, data);
  CloseClipboard();
}

void PutText(const std::string& s) {
  std::vector<BYTE> data(s.begin(), s.end());
  // CF_TEXT ends at a zero byte, which the string's own range does not include.
  data.push_back(0);
  PutOnClipboard(CF_TEXT, data);
}

struct ClipFixture : CanvasFixture {
  rendertest::KitCodec codec;
};

}  // namespace

TEST(Clipboard, TextComesOutWithoutSeparatorsAndWithLineBreaksOfTwoBytes) {
  ClipFixture f;
  CRichChild* text = f.Select(f.Add("Text", "Front Cover", "ab\rcd\b", 500, 500, 3000, 1000, 400));
  // The end is exclusive: in "ab\rcd\b" positions 0 to 3 are a, b, the break and c, so d stays
  // out. The later range 0 to 6 takes in the separator at 5, which must not reach the clipboard.
  f.view.Editor().SetSelection(0, 4);
  f.view.OnEditCopyText();
  EXPECT_EQ(ClipboardText(), "ab\r\nc");
  f.view.Editor().SetSelection(0, 6);
  f.view.OnEditCopyText();
  EXPECT_EQ(ClipboardText(), "ab\r\ncd");
  f.view.OnEditCutText();
  // The cut range covered the closing separator too, yet it stays: a text item keeps its final \b
  // even when emptied.
  EXPECT_EQ(text->GetText(), CString("\b"));
  f.view.OnEditUndo();
  EXPECT_EQ(text->GetText(), CString("ab\rcd\b"));
}

TEST(Clipboard, WholeTracksComeOutOneLineEach) {
  ClipFixture f;
  CRichChild* tracks = f.Select(f.Add("Track", "Front Cover", layouttest::Tracks(3), 500, 500, 6000, 3000, 200));
  CObjectEditor& editor = f.view.Editor();
  const CTrackCells r0 = editor.Row(tracks, 0), r1 = editor.Row(tracks, 1);
  editor.SetSelection(r0.numberStart, r1.timeEnd);
  f.view.OnEditCopyText();
  // The separators between cells go without a replacement; the blank before the time belongs to
  // the time cell itself. Only the step from one track to the next becomes a line break.
  EXPECT_EQ(ClipboardText(), "1. T1 0:01\r\n2. T2 0:02");
  editor.SetSelection(r1.titleStart, r1.titleStart + 2);
  f.view.OnEditCopyText();
  EXPECT_EQ(ClipboardText(), "T2");
  // A block of titles gives the titles alone.
  editor.SetSelection(r0.titleStart, r1.titleEnd);
  f.view.OnEditCopyText();
  EXPECT_EQ(ClipboardText(), "T1\r\nT2");
}

TEST(Clipboard, PastedTextTakesBlanksForTabsAndOneBreakForEachLineEnd) {
  ClipFixture f;
  CRichChild* text = f.Select(f.Add("Text", "Front Cover", "ab\b", 500, 500, 3000, 1000, 400));
  f.view.Editor().SetSelection(1, 1);
  // Each kind of conversion occurs once: the tab becomes a blank, \r\n and the lone \n each become
  // one \r, and the \x01 and \b at the end leave a single blank between them. A pasted \b must not
  // survive, as it would add a separator inside the item.
  PutText("x\ty\r\nz\nw\x01\b");
  f.view.OnEditPasteText();
  EXPECT_EQ(text->GetText(), CString("ax y\rz\rw b\b"));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  f.view.OnEditUndo();
  EXPECT_EQ(text->GetText(), CString("ab\b"));
}

TEST(Clipboard, ACopiedLinkedItemPastesAsAnUnlinkedTextUnderANewNameAsOneStep) {
  ClipFixture f;
  CRichChild* artist = f.Select(f.Add("Text", "Front Cover", "The Band\b", 500, 500, 3000, 600, 300));
  artist->m_strName = "Artist(1)";
  artist->m_bLinkText = 1;
  // Selected again because Select went by the item's earlier name.
  f.view.SelectItem("Artist(1)", FALSE);
  f.view.OnEditCopyObject();
  // The link is dropped on the pasted copy alone; copying must leave the source linked.
  EXPECT_EQ(artist->m_bLinkText, 1);
  f.view.OnEditPasteObject();
  CRichChild* pasted = f.view.GetSelectedItem();
  ASSERT_NE(pasted, artist);
  EXPECT_EQ(pasted->m_strName, "Artist(2)");
  EXPECT_EQ(pasted->m_bLinkText, 0);
  EXPECT_EQ(pasted->GetText(), CString("The Band\b"));
  EXPECT_EQ(pasted->m_nWidth, 3000);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  f.view.OnEditUndo();
  EXPECT_EQ(f.view.FindItem("Artist(2)"), nullptr);
  f.view.OnEditRedo();
  EXPECT_NE(f.view.FindItem("Artist(2)"), nullptr);
}

TEST(Clipboard, ACoverCopiesNothingAndAPictureComesBackInItsProportions) {
  ClipFixture f;
  f.view.SelectItem("Front Cover", FALSE);
  // Old text is put there first so that the checks below prove the copy command cleared the
  // clipboard, and not merely that it was empty before.
  PutText("old");
  f.view.OnEditCopyObject();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));

  CRichChild* image = AddImage(f.view, 100, 100, 500, 500, rendertest::SolidPicture(200, 100, RGB(200, 10, 10)));
  f.view.SelectItem("Image(1)", FALSE);
  f.view.OnEditCopyObject();
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  f.view.OnEditPasteObject();
  CRichChild* pasted = f.view.GetSelectedItem();
  ASSERT_NE(pasted, image);
  EXPECT_EQ(pasted->m_strName, "Image(2)");
  // The copied item is a 500 x 500 square showing a 200 x 100 picture. The pasted one is 1000 x
  // 500, so its shape follows the picture's 2:1 and not the source item's frame.
  EXPECT_EQ(pasted->m_nWidth, 1000);
  EXPECT_EQ(pasted->m_nHeight, 500);
  EXPECT_EQ(pasted->m_bAspectRatio, 1);
  ASSERT_NE(pasted->m_pImage, nullptr);
  const RGBQUAD px = pasted->m_pImage->GetPixelColor(10, 10);
  EXPECT_EQ(RGB(px.rgbRed, px.rgbGreen, px.rgbBlue), RGB(200, 10, 10));
  // Cut takes it away as one step and Undo brings it back in its place.
  const INT_PTR place = f.view.m_items.GetSize() - 1;
  // The pasted item is the last in the list, so place is its index; Undo has to put it back at
  // that index, not just somewhere in the list.
  f.view.OnEditCutObject();
  EXPECT_EQ(f.view.FindItem("Image(2)"), nullptr);
  f.view.OnEditUndo();
  ASSERT_NE(f.view.FindItem("Image(2)"), nullptr);
  EXPECT_EQ(f.view.GetItem(place)->m_strName, "Image(2)");
  // The message after << is evaluated only when the check fails, so texts[0] is not read from an
  // empty list.
  EXPECT_TRUE(f.boxes.texts.empty()) << f.boxes.texts[0];
}

TEST(Clipboard, ForeignRecordsAndBitmapsThatDoNotHoldTogetherPasteNothing) {
  ClipFixture f;
  const UINT design = RegisterClipboardFormat("Vinacle300");
  const INT_PTR count = f.view.m_items.GetSize();
  designtest::Bytes cover;
  // A well-formed record, but of a cover part; parts cannot be pasted as items.
  designtest::WriteItem(cover, designtest::PartItem("Disc 1", "Cover", "Disc 1", "1", 0, 0, 100, 100), 420);
  designtest::Bytes huge;
  huge.str("Text 1").str("Text").str("2").str("Front Cover").i32(0).i32(0).i32(100).i32(100);
  // The length prefix widens from one byte to two and then to four, and finally claims 2 147 483
  // 647 characters. The reader must check it against the bytes left.
  huge.u8(0xFF).u16(0xFFFF).i32(0x7FFFFFFF);  // a string longer than the record
  std::vector<BYTE> tall(40, 0);
  // A bare 40-byte bitmap header: width 10 at offset 4, height 0x2710 at offset 8, 24 bits a pixel
  // at offset 14. A row takes 30 bytes padded to 32, so the pixels would need 320 000 bytes and
  // none follow.
  tall[0] = 40;
  tall[4] = 10;
  tall[8] = 0x10;
  tall[9] = 0x27;  // 10 000 rows that the block does not hold
  tall[14] = 24;
  const std::vector<std::pair<UINT, std::vector<BYTE>>> cases = {
      {design, cover.b}, {design, huge.b}, {design, {1, 2, 3}}, {CF_DIB, tall}, {CF_DIB, {40, 0, 0}},
  };
  for (const auto& [format, bytes] : cases) {
    PutOnClipboard(format, bytes);
    f.view.OnEditPasteObject();
    EXPECT_EQ(f.view.m_items.GetSize(), count);
  }
  // A refused paste must leave no empty step behind, or the next Undo would seem to do nothing.
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0);
}

namespace {

// The fuzz seeds in tests/data/clipboard are these records; with
// VINACLE_WRITE_FIXTURES set the test writes them.
std::vector<std::pair<std::string, std::vector<BYTE>>> SeedRecords(CanvasFixture& f) {
  CRichChild* text = f.Add("Text", "Front Cover", "Two\rlines\b", 500, 500, 3000, 1000, 240);
  text->m_arUnderline[1] = 1;
  CRichChild* tracks = f.Add("Track", "Front Cover", layouttest::Tracks(2), 500, 1500, 4000, 2000, 120);
  tracks->m_strTextLayout = "Table Format";
  return {{"text.rec", WriteClipboardItem(text)}, {"tracks.rec", WriteClipboardItem(tracks)}};
}

}  // namespace

TEST(ClipboardRecord, ReadsBackWhatItWritesAndTheSeedsMatch) {
  CanvasFixture f;
  for (const auto& [name, bytes] : SeedRecords(f)) {
    const std::string path = std::string(TEST_DATA_DIR) + "/clipboard/" + name;
    // Written before the comparison, so a run with the variable set refreshes the seeds and then
    // matches them.
    if (std::getenv("VINACLE_WRITE_FIXTURES")) designtest::WriteFileBytes(path, bytes);
    EXPECT_EQ(designtest::ReadFile(path), bytes) << name;
    std::unique_ptr<CRichChild> item(ReadClipboardItem(bytes));
    ASSERT_NE(item, nullptr) << name;
    // Comparing the bytes of a second write checks whatever the record holds without naming its
    // fields.
    EXPECT_EQ(WriteClipboardItem(item.get()), bytes) << name;
  }
  // Cut short anywhere, a record gives nothing.
  const std::vector<BYTE> whole = SeedRecords(f)[1].second;
  // Tries each proper prefix, from no bytes up to all but the last. The unique_ptr frees an item
  // should one come back by mistake.
  for (std::size_t n = 0; n < whole.size(); ++n)
    EXPECT_EQ(std::unique_ptr<CRichChild>(ReadClipboardItem(std::vector<BYTE>(whole.begin(), whole.begin() + n))),
              nullptr)
        << n;
}

namespace {

// Answers the insert questions from its two fields, which a test changes between calls. An empty
// file stands for a cancelled file choice.
class InsertHost : public FakeEditingHost {
 public:
  BOOL ChooseImageFile(CString& folder, CString& path) override {
    if (file.empty()) return FALSE;
    path = file.c_str();
    folder = "chosen/";
    return TRUE;
  }
  int ChooseDisc(const CString&) override { return disc; }
  std::string file;
  int disc = 2;
};

}  // namespace

TEST(Insert, TextsComeInLinkedWithTheirDefaultsAsOneStep) {
  struct Case {
    const char* kind;
    const char* name;
    const char* itemKind;
    int width, height;
    int link;
  };
  const Case cases[] = {
      {"Artist", "Artist(1)", "Text", 2000, 400, 1},
      {"Track List", "Track List(1)", "Track", 1500, 1500, 1},
      {"Text", "Text 1", "Text", 2000, 400, 0},
  };
  for (const Case& c : cases) {
    ClipFixture f;
    // The fields are filled before the insert, since a linked item takes its text from its field
    // as it comes in.
    f.view.SetFieldText("Artist", "The Band\b", FALSE);
    f.view.SetFieldText("Track List", layouttest::Tracks(2).c_str(), FALSE);
    f.view.InsertItem(c.kind);
    CRichChild* item = f.view.FindItem(c.name);
    ASSERT_NE(item, nullptr) << c.kind;
    EXPECT_EQ(item->m_strKind, c.itemKind);
    // Fitted to the part through client pixels, as a move is.
    EXPECT_NEAR(item->m_nWidth, c.width, 12) << c.kind;
    EXPECT_NEAR(item->m_nHeight, c.height, 12) << c.kind;
    EXPECT_EQ(item->m_bLinkText, c.link) << c.kind;
    EXPECT_EQ(item->m_bAutoFit, 1);
    EXPECT_EQ(item->m_strAlignment, "Center");
    EXPECT_EQ(f.view.GetSelectedItem(), item);
    ASSERT_NE(item->m_arFonts[0], nullptr);
    EXPECT_EQ(static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight, 400);
    // The font array runs parallel to the characters, one slot each; the font set in slot 0 holds
    // for the whole text.
    EXPECT_EQ(item->m_arFonts.GetSize(), item->m_arChars.GetSize());
    if (c.link) { EXPECT_EQ(item->GetText(), f.view.GetFieldText(item->m_strName)) << c.kind; }
    if (std::string(c.itemKind) == "Track") { EXPECT_EQ(item->m_strTextLayout, "Table Format"); }
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
    f.view.OnEditUndo();
    EXPECT_EQ(f.view.FindItem(c.name), nullptr) << c.kind;
    f.view.OnEditRedo();
    EXPECT_NE(f.view.FindItem(c.name), nullptr) << c.kind;
  }
}

TEST(Insert, ADoubleDesignAsksForTheDiscAndAPictureComesFromItsFile) {
  ClipFixture f;
  InsertHost host;
  f.view.SetEditingHost(&host);
  f.view.m_strDiscMode = "Double";
  f.view.InsertItem("Title");
  EXPECT_NE(f.view.FindItem("Title - Disc 2(1)"), nullptr);
  // A disc answer of -1 cancels the insert, so the step count stays at the one from the first
  // Title.
  host.disc = -1;
  f.view.InsertItem("Title");
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  // No file chosen: nothing happens.
  f.view.InsertItem("Image");
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  host.file = std::string(TEST_DATA_DIR) + "/image/quad.jpg";
  f.view.InsertItem("Image");
  CRichChild* image = f.view.FindItem("Image(1)");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->m_pImage, nullptr);
  EXPECT_GT(image->m_nJpegSize, 0);  // the file's bytes go into the design
  EXPECT_EQ(image->m_strSource, CString(host.file.c_str()));
  EXPECT_EQ(host.m_strImageFolder, "chosen/");
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 2);
  f.view.OnEditUndo();
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  f.view.OnEditRedo();
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  // Redo has to bring back the picture along with the item, not just an empty frame.
  EXPECT_NE(f.view.FindItem("Image(1)")->m_pImage, nullptr);
  // A file that is not a picture says so and adds nothing.
  host.file = std::string(TEST_DATA_DIR) + "/image/README.md";
  f.view.InsertItem("Image");
  EXPECT_EQ(f.view.FindItem("Image(2)"), nullptr);
  // The message arrives at the design's own host, f.host, and not at the local InsertHost that
  // chose the file.
  ASSERT_FALSE(f.host.messages.empty());
  EXPECT_EQ(f.host.messages.back().text, "Invalid image format.");
}
