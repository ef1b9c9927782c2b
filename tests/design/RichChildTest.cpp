/*
 * Runs CRichChild through its record format, its recording accessors, its text runs, its device
 * geometry and its copying. The record tests build bytes with WriteItem, read them with Load,
 * inspect the item, then compare what Store writes with a second WriteItem at version 420.
 * FieldContext stands in as the active item context, supplying the text of linked items and
 * collecting undo entries, so it has to exist before an item is loaded or edited. Font and colour
 * runs are placed by character index, so the text must be set before them.
 */
#include "design/RichChild.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DesignTestSupport.h"

using namespace designtest;

namespace {

// Is the active context for as long as it lives and puts the previous one back afterwards, so
// contexts must end in the reverse order of their creation.
class FieldContext : public CItemContext {
 public:
  // The initializer saves the old context before the body replaces it; in the other order m_prev
  // would point to this object and the destructor would leave a dead context active.
  FieldContext() : m_prev(CItemContext::Active()) { CItemContext::SetActive(this); }
  ~FieldContext() override { CItemContext::SetActive(m_prev); }
  void RecordUndo(const char* key, CRichChild*, const CString& oldValue, const CString& newValue) override {
    undo.push_back(std::string(key) + ":" + oldValue.str() + ">" + newValue.str());
  }
  // The one field with text here. Its trailing separator counts as a character, which makes the
  // linked text seven characters long.
  CString GetFieldText(const CString& name) override { return name == "Artist(1)" ? CString("Linked\b") : CString(); }
  std::vector<std::string> undo;

 private:
  CItemContext* m_prev;
};

// Reads one item from the bytes as a record of the given version. The version scope has to be open
// before Serialize and stay open during it. A record that ends too early leaves through an
// exception, and the unique_ptr then frees the half-read item.
std::unique_ptr<CRichChild> Load(const std::vector<BYTE>& bytes, int version) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  auto item = std::make_unique<CRichChild>();
  CItemRecordVersion scope(version);
  item->Serialize(ar);
  // Catches a reader that takes too few bytes for this version; in a design the next record would
  // then start at the wrong place.
  EXPECT_EQ(ar.GetRemaining(), 0u) << "record not read to its end";
  return item;
}

// Opens no version scope, so the item is written as version 420 whatever version it was loaded
// from.
std::vector<BYTE> Store(CRichChild& item) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    item.Serialize(ar);
    // Closing flushes the archive's buffer into the file; the bytes must be complete before Data
    // is called.
    ar.Close();
  }
  return file.Data();
}

const std::string kSep = "\b";

// One row of the table. The stored record differs from the file where loading drops, clamps or
// renames something; check looks at the item between loading and storing.
struct RecordCase {
  const char* what;
  ItemFields file;
  int version;
  ItemFields expectStored;  // the record written again, always version 420
  std::function<void(CRichChild&)> check;
};

// A text item whose parts fit together: "Hi" and its separator are three characters, so the runs
// start at 0 and 2 and there are three underline flags. With a link the text is left empty,
// because it comes from the context.
ItemFields Text(const std::string& name, int link) {
  ItemFields f;
  f.name = name;
  f.kind = "Text";
  f.part = "Front Cover";
  f.sheet = "2";
  f.left = 100;
  f.top = 200;
  f.width = 3000;
  f.height = 500;
  f.alignment = "Center";
  f.angle = "0 degrees";
  f.wrapStyle = "Word-Wrap";
  f.textMargin = 25;
  f.link = link;
  f.autoFit = 1;
  f.text = link ? "" : "Hi\b";
  // A font run has five fields, each closed by a separator: start index, face name, height, weight
  // and italic.
  f.fonts = "0\bArial\b120\b700\b0\b";
  // A colour run is a start index and nine digits, three each for red, green and blue, so
  // 000000255 at index 2 is pure blue.
  f.colors = "0\b255000000\b2\b000000255\b";
  f.hasUnderline = true;
  f.underline = {1, 0, 0};
  return f;
}

std::vector<RecordCase> Cases() {
  std::vector<RecordCase> cases;
  {
    ItemFields f = Text("Text 1", 0);
    cases.push_back({"free text", f, 420, f, [](CRichChild& i) {
                       EXPECT_EQ(i.GetText(), "Hi\b");
                       // The arrays have one slot per character, the separator included. Just the
                       // slot where a run starts holds an object; the others stay null, as slot 1
                       // does below.
                       ASSERT_EQ(i.m_arFonts.GetSize(), 3);
                       auto* lf = static_cast<LOGFONT*>(i.m_arFonts[0]);
                       ASSERT_NE(lf, nullptr);
                       EXPECT_STREQ(lf->lfFaceName, "Arial");
                       EXPECT_EQ(lf->lfHeight, 120);
                       EXPECT_EQ(lf->lfWeight, 700);
                       // The record carries no character set, so the reader has to fill it in.
                       EXPECT_EQ(lf->lfCharSet, DEFAULT_CHARSET);
                       EXPECT_EQ(i.m_arFonts[1], nullptr);
                       ASSERT_NE(i.m_arColors[2], nullptr);
                       EXPECT_EQ(*static_cast<COLORREF*>(i.m_arColors[2]), RGB(0, 0, 255));
                       EXPECT_EQ(i.m_arUnderline.GetSize(), 3);
                     }});
  }
  {
    // The text of a linked item comes from its album field, its runs apply.
    ItemFields f = Text("Artist(1)", 1);
    // Seven flags, one for each character of the linked text and not of the empty text in the
    // record.
    f.underline = {0, 0, 0, 0, 0, 0, 0};
    ItemFields stored = f;
    stored.underline = {0, 0, 0, 0, 0, 0, 0};
    cases.push_back({"linked text", f, 420, stored, [](CRichChild& i) {
                       EXPECT_EQ(i.GetText(), "Linked\b");
                       // Index 2 would lie outside the empty stored text; it is set because the
                       // runs are laid over the seven characters of the field.
                       EXPECT_NE(i.m_arColors[2], nullptr);
                     }});
  }
  {
    ItemFields f;
    f.name = "Track List";
    f.kind = "Track";
    f.trackNumbers = "Track Numbers + Track Times";
    f.textLayout = "Top + Bottom";
    f.wrapStyle = "Track-Wrap";
    f.text = "1. \bA\b 1:00\b";
    f.fonts = "0\bTimes New Roman\b100\b400\b1\b";
    f.colors = "0\b000000000\b";
    f.hasUnderline = true;
    // The track text has 12 characters: four up to the first separator, two up to the second and
    // six up to the last.
    f.underline = std::vector<unsigned>(12, 0);
    // Old wordings are replaced while loading, so the item and the record written again both have
    // the new ones.
    ItemFields stored = f;
    stored.trackNumbers = "Track Numbers && Times";
    stored.textLayout = "Top && Bottom";
    cases.push_back({"track list with old words", f, 420, stored, [](CRichChild& i) {
                       EXPECT_EQ(i.m_strTrackNumbers, "Track Numbers && Times");
                       EXPECT_EQ(i.m_strTextLayout, "Top && Bottom");
                       EXPECT_EQ(static_cast<LOGFONT*>(i.m_arFonts[0])->lfItalic, 1);
                     }});
  }
  {
    ItemFields f;
    f.name = "Image(1)";
    f.kind = "Image";
    f.width = 1000;
    f.height = 800;
    f.aspect = 1;
    f.background = 1;
    f.hue = -40;
    f.saturation = 25;
    f.imageFile = "Stars.jpg";
    cases.push_back({"image with library name", f, 420, f, [](CRichChild& i) {
                       EXPECT_EQ(i.m_nHue, -40);
                       EXPECT_EQ(i.m_nSaturation, 25);
                       EXPECT_EQ(i.m_strImageFile, "Stars.jpg");
                       EXPECT_EQ(i.m_nLightness, 0);
                       EXPECT_TRUE(i.m_arUnderline.IsEmpty());
                     }});
  }
  {
    // Fields a kind does not use are ignored when read and empty when written.
    ItemFields f;
    f.name = "Image(2)";
    f.kind = "Image";
    f.text = "junk";
    f.fonts = "0\bArial\b1\b1\b1\b";
    f.colors = "0\b000000000\b";
    ItemFields stored = f;
    stored.text = stored.fonts = stored.colors = "";
    cases.push_back({"image with stray texts", f, 420, stored,
                     [](CRichChild& i) { EXPECT_TRUE(i.m_arColors.IsEmpty()); }});
  }
  {
    ItemFields f;
    f.name = "Disc 1";
    f.kind = "Cover";
    f.width = 4625;
    f.height = 1600;
    f.textMargin = 50;
    // A cover has no text, yet its colour at index 0 is kept in a single slot as the fill.
    f.colors = "0\b255255255\b";
    cases.push_back({"cover with its fill", f, 420, f, [](CRichChild& i) {
                       ASSERT_EQ(i.m_arColors.GetSize(), 1);
                       EXPECT_EQ(*static_cast<COLORREF*>(i.m_arColors[0]), RGB(255, 255, 255));
                     }});
  }
  {
    ItemFields f;
    f.name = "Left Tab";
    f.kind = "Boundary";
    f.part = "Back Cover";
    f.colors = "0\b010020030\b";
    cases.push_back({"boundary", f, 420, f, [](CRichChild& i) {
                       EXPECT_EQ(*static_cast<COLORREF*>(i.m_arColors[0]), RGB(10, 20, 30));
                     }});
  }
  {
    ItemFields f;
    f.name = "Page 1";
    f.kind = "Page";
    f.part = "";
    f.width = 8500;
    f.height = 11000;
    cases.push_back({"page", f, 420, f, [](CRichChild& i) { EXPECT_EQ(i.m_nHeight, 11000); }});
  }
  {
    // Version 419: no hue, saturation or library name.
    ItemFields f;
    f.name = "Image(3)";
    f.kind = "Image";
    f.hue = 77;
    f.imageFile = "ignored";
    // The input fields are filled in although version 419 does not carry them; they must come back
    // as zero and empty in the version 420 record.
    ItemFields stored = f;
    stored.hue = 0;
    stored.imageFile = "";
    cases.push_back({"image of version 419", f, 419, stored, [](CRichChild& i) {
                       EXPECT_EQ(i.m_nHue, 0);
                       EXPECT_TRUE(i.m_strImageFile.IsEmpty());
                     }});
  }
  {
    ItemFields f = Text("Text 2", 0);
    cases.push_back({"text of version 419", f, 419, f, [](CRichChild& i) { EXPECT_EQ(i.GetText(), "Hi\b"); }});
  }
  {
    // Runs whose index lies outside the text, short colour fields and a long
    // face name never reach outside the arrays.
    ItemFields f = Text("Text 3", 0);
    // The text has three characters, so indexes 99 and -1 are dropped. The run at 1 stays, its
    // face cut to 31 characters, which with the terminator fills the 32 of lfFaceName. The run at
    // 2 ends after its face name and is dropped.
    f.fonts = "99\bArial\b120\b400\b0\b-1\bArial\b1\b1\b1\b1\bABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\b90\b400\b0\b2\bCut";
    // Index 7 is outside the text and "12" is too short for a colour, so just the run at 0 is
    // left.
    f.colors = "7\b255000000\b0\b001002003\b2\b12";
    ItemFields stored = f;
    stored.fonts = "1\bABCDEFGHIJKLMNOPQRSTUVWXYZ01234\b90\b400\b0\b";
    stored.colors = "0\b001002003\b";
    cases.push_back({"runs with bad indexes", f, 420, stored, [](CRichChild& i) {
                       EXPECT_EQ(i.m_arFonts[0], nullptr);
                       EXPECT_EQ(i.m_arFonts[2], nullptr);
                     }});
  }
  {
    ItemFields f;
    f.name = "Image(4)";
    f.kind = "Image";
    f.hue = 1000;
    f.saturation = -500;
    // Values are clamped to the nearest limit and not reset: 1000 becomes 180 and -500 becomes
    // -100.
    ItemFields stored = f;
    stored.hue = 180;
    stored.saturation = -100;
    cases.push_back({"hue and saturation out of range", f, 420, stored, [](CRichChild&) {}});
  }
  return cases;
}

}  // namespace

TEST(RichChildRecord, TableOfRecords) {
  // Must be active before Load, since the linked case asks it for its text.
  FieldContext context;
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    Bytes in;
    WriteItem(in, c.file, c.version);
    auto item = Load(in.b, c.version);
    EXPECT_EQ(item->m_strName, c.file.name.c_str());
    EXPECT_EQ(item->m_nLeft, c.file.left);
    EXPECT_EQ(item->m_nWidth, c.file.width);
    EXPECT_EQ(item->m_bLinkText, c.file.link);
    c.check(*item);
    Bytes expected;
    WriteItem(expected, c.expectStored, 420);
    // Comparing whole records also covers the fields that neither the checks above nor the row's
    // own check look at.
    EXPECT_EQ(Store(*item), expected.b);
  }
  EXPECT_TRUE(context.undo.empty()) << "loading records no undo entries";
}

TEST(RichChildRecord, ClipboardRecordsAreReadAsVersion420) {
  // No version scope: the clipboard's record.
  ItemFields f;
  f.name = "Image(9)";
  f.kind = "Image";
  f.hue = 12;
  Bytes b;
  WriteItem(b, f, 420);
  CMemFile file(b.b.data(), static_cast<UINT>(b.b.size()));
  CArchive ar(&file, CArchive::load);
  CRichChild item;
  {
    // Ends before the item is read. Its destructor must put the current version back, or the
    // clipboard record would be read as version 300.
    CItemRecordVersion designRead(300);
  }
  item.Serialize(ar);
  EXPECT_EQ(item.m_nHue, 12);
  EXPECT_EQ(CItemRecordVersion::Current(), 420);
}

TEST(RichChildRecord, ShortRecordFails) {
  ItemFields f = Text("Text 1", 0);
  Bytes b;
  WriteItem(b, f, 420);
  // Cuts at nothing, inside the start, in the middle and one byte before the end. The last is the
  // strictest: even a single missing byte must throw and not give an item with defaults.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, b.b.size() / 2, b.b.size() - 1}) {
    std::vector<BYTE> bytes(b.b.begin(), b.b.begin() + static_cast<long>(cut));
    EXPECT_THROW(Load(bytes, 420), CArchiveException) << cut;
  }
}

// Each accessor both reads and writes. READ_VALUE, or an empty string for texts, returns the value
// and records nothing; another argument is stored, recorded as old and new value, and returned. An
// empty text therefore cannot be set this way.
TEST(RichChildAccessors, ReadSentinelsAndUndoEntries) {
  FieldContext context;
  CRichChild item;
  item.m_nLeft = 5;
  EXPECT_EQ(item.Left(READ_VALUE), 5);
  EXPECT_TRUE(context.undo.empty());
  EXPECT_EQ(item.Left(0), 0);
  EXPECT_EQ(item.Left(0), 0);  // the same value is recorded too
  EXPECT_EQ(item.Angle(""), "");
  EXPECT_EQ(item.Angle("90 degrees"), "90 degrees");
  EXPECT_EQ(item.Angle(""), "90 degrees");
  item.Top(1);
  item.Width(2);
  item.Height(3);
  item.AspectRatio(1);
  item.LinkText(1);
  item.WrapStyle("Multi-Line");
  item.Alignment("Left");
  item.TrackNumbers("Track Numbers");
  item.TextLayout("1 Column");
  item.TextMargin(50);
  item.AutoFit(1);
  item.Background(2);
  // In the order of the calls above. The reads leave no trace, and the repeated zero appears as
  // left:0>0.
  const std::vector<std::string> expected = {
      "left:5>0",          "left:0>0",        "angle:>90 degrees",   "top:0>1",
      "width:0>2",         "height:0>3",      "bAspectRatio:0>1",    "bLinkText:0>1",
      "wrapStyle:>Multi-Line", "alignment:>Left", "trackNumbers:>Track Numbers", "textLayout:>1 Column",
      "textMargin:0>50",   "bAutoFit:0>1",    "bBackground:0>2"};
  EXPECT_EQ(context.undo, expected);
}

TEST(RichChildRuns, CodecsRoundTrip) {
  CRichChild item;
  item.m_strKind = "Text";
  item.SetText("abcdef");
  item.SetColorRuns("0\b255000000\b5\b000000255\b");
  EXPECT_EQ(*static_cast<COLORREF*>(item.m_arColors[0]), RGB(255, 0, 0));
  EXPECT_EQ(*static_cast<COLORREF*>(item.m_arColors[5]), RGB(0, 0, 255));
  EXPECT_EQ(item.GetColorRuns(), "0\b255000000\b5\b000000255\b");

  // The second run lacks the separator after its last field and is dropped whole. Colour runs are
  // more lenient, because nine digits show that the colour is complete.
  item.SetFontRuns("0\bArial\b120\b700\b0\b3\bCourier New\b-90\b400\b1");  // last run incomplete
  EXPECT_EQ(item.GetFontRuns(), "0\bArial\b120\b700\b0\b");

  // No characters: nothing is set.
  CRichChild empty;
  empty.m_strKind = "Text";
  empty.SetFontRuns("0\bArial\b120\b700\b0\b");
  empty.SetColorRuns("0\b255000000\b");
  EXPECT_TRUE(empty.m_arFonts.IsEmpty());
  EXPECT_TRUE(empty.m_arColors.IsEmpty());
}

TEST(RichChildGeometry, DeviceRect) {
  CRichChild disc;
  disc.m_strName = "Disc 1";
  disc.m_nLeft = 1938;
  disc.m_nTop = 688;
  disc.m_nWidth = 4625;
  disc.m_nHeight = 1600;
  // With a resolution of 0 the result stays in mils. The width is the disc's diameter and the
  // height the hole's: the centre is 1938 + 2312 = 4250, and half of 1600 either side gives 3450
  // and 5050.
  RECT hole = disc.GetDeviceRect(TRUE, 0, 0, 0, 1.0f, 0, 0);
  EXPECT_EQ(hole.left, 3450);
  EXPECT_EQ(hole.top, 2200);
  EXPECT_EQ(hole.right, 5050);
  EXPECT_EQ(hole.bottom, 3800);
  RECT square = disc.GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
  // Without the hole the height is not used for the bottom edge; the disc is as high as it is
  // wide.
  EXPECT_EQ(square.bottom, 688 + 4625);

  RECT px = disc.GetDeviceRect(FALSE, 0, 96, 96, 1.0f, 0, 0);
  EXPECT_EQ(px.left, 186);  // 186.048 truncated
  // The zoom multiplies before truncating: 1938 * 96 / 1000 * 0.5 = 93.024.
  EXPECT_EQ(disc.GetDeviceRect(FALSE, 0, 96, 96, 0.5f, 0, 0).left, 93);
  // Offsets and inflate are converted too; inflate shrinks a hole.
  RECT grown = disc.GetDeviceRect(FALSE, 1000, 100, 100, 1.0f, 1000, 2000);
  // At 100 dpi 1938 mils are 193.8 pixels, truncated to 193. The offset of 1000 mils adds 100 and
  // the inflate of 1000 takes 100 away again.
  EXPECT_EQ(grown.left, 193 + 100 - 100);
  EXPECT_EQ(grown.top, 68 + 200 - 100);
  RECT shrunk = disc.GetDeviceRect(TRUE, 100, 0, 0, 1.0f, 0, 0);
  // The inflate of 100 moves the hole's edges inwards, from 3450 to 3550 and from 5050 to 4950.
  EXPECT_EQ(shrunk.left, 3550);
  EXPECT_EQ(shrunk.right, 4950);
}

TEST(RichChildCopy, CopiesRunsAndMovesThePicture) {
  // Declared before the items so that it is destroyed after them and is still there when their
  // pictures are freed.
  FakeCodec codec;
  CRichChild source;
  source.m_strName = "Image(1)";
  source.m_strKind = "Image";
  source.m_nLeft = 10;
  source.m_nHue = 5;
  source.m_nLightness = 7;
  source.m_strImageFile = "lib.png";
  source.SetText("ab");
  source.m_arFonts.Add(new LOGFONT{});
  source.m_arFonts.Add(nullptr);
  source.m_arColors.Add(new COLORREF(RGB(1, 2, 3)));
  source.m_arColors.Add(nullptr);
  const BYTE jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
  source.m_pImage = codec.Decode(jpeg, 4, PICTURE_JPEG);
  source.m_pJpegData = new BYTE[4];
  source.m_nJpegSize = 4;

  CRichChild copy;
  // An entry already in the target, to show that Copy replaces the runs: two entries are expected
  // afterwards, not three.
  copy.m_arFonts.Add(new LOGFONT{});
  copy.Copy(&source, FALSE);
  EXPECT_EQ(copy.m_nLeft, 10);
  EXPECT_EQ(copy.m_nLightness, 7);
  EXPECT_TRUE(copy.m_strImageFile.IsEmpty());
  ASSERT_EQ(copy.m_arFonts.GetSize(), 2);
  // The copy needs its own LOGFONT; with a shared one, changing the font of one item would change
  // the other.
  EXPECT_NE(copy.m_arFonts[0], source.m_arFonts[0]);
  EXPECT_EQ(copy.m_arFonts[1], nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(copy.m_arColors[0]), RGB(1, 2, 3));
  EXPECT_EQ(copy.m_pImage, nullptr);

  CRichChild taker;
  // TRUE moves the picture and its JPEG data. The source's pointers must become null, so that the
  // two items never own the same memory.
  taker.Copy(&source, TRUE);
  EXPECT_NE(taker.m_pImage, nullptr);
  EXPECT_EQ(taker.m_nJpegSize, 4);
  EXPECT_EQ(source.m_pImage, nullptr);
  EXPECT_EQ(source.m_pJpegData, nullptr);

  // With a source path the picture stays with the source.
  taker.m_strSource = "/pictures/a.jpg";
  CRichChild fromPath;
  // The move is asked for again, but an item with a source path hands over the path alone and
  // keeps its picture.
  fromPath.Copy(&taker, TRUE);
  EXPECT_EQ(fromPath.m_strSource, "/pictures/a.jpg");
  EXPECT_EQ(fromPath.m_pImage, nullptr);
  EXPECT_NE(taker.m_pImage, nullptr);
}

TEST(RichChildRuns, LastColourRunWithoutItsSeparator) {
  CRichChild item;
  item.m_strKind = "Text";
  item.SetText("abc");
  // The nine digits are all there; only the closing separator is missing.
  item.SetColorRuns("0\b000255000\b2\b255000000");
  ASSERT_NE(item.m_arColors[2], nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(item.m_arColors[2]), RGB(255, 0, 0));
  // Eight digits are not a colour.
  item.SetColorRuns("0\b000255000\b2\b25500000");
  // Slot 2 was red after the first call. The rejected run leaves it null, so each call starts from
  // cleared slots and does not merge with the old colours.
  EXPECT_EQ(item.m_arColors[2], nullptr);
  ASSERT_NE(item.m_arColors[0], nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(item.m_arColors[0]), RGB(0, 255, 0));
}

TEST(RichChildGeometry, LengthsFromAFileDoNotOverflow) {
  CRichChild item;
  item.m_strName = "Image(1)";
  item.m_nLeft = 2147480000;
  item.m_nTop = -2147480000;
  item.m_nWidth = 2147480000;
  item.m_nHeight = -2147480000;
  RECT rc = item.GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
  // Must come back exactly. Near this size a float moves in steps of 128 and would miss
  // 2147480000.
  EXPECT_EQ(rc.left, 2147480000);
  // Left plus width is 4294960000, beyond a 32-bit integer. The edge stops at the limit; wrapped
  // round, it would be negative and lie left of the left edge.
  EXPECT_EQ(rc.right, INT32_MAX);
  EXPECT_EQ(rc.bottom, INT32_MIN);
  rc = item.GetDeviceRect(FALSE, 0, 600, 600, 4.0f, 0, 0);
  // 600 dpi at zoom 4 multiplies by 2.4, so here the conversion itself passes the limit and must
  // be clamped before it becomes an integer.
  EXPECT_EQ(rc.left, INT32_MAX);
  EXPECT_EQ(rc.top, INT32_MIN);
}
