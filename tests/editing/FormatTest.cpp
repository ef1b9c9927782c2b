/*
 * Formats items through the view's editor and checks the arrays and frames that result. Fonts and
 * colours are kept as runs: a slot is filled where a new look begins and null where the last one
 * goes on, so the number of filled slots shows whether equal neighbours were merged. A font name
 * or colour goes to the selected range, or to the whole item when the range is empty. The Command
 * calls and the disc swap must leave one undo step each, which OnEditUndo then takes back.
 */
#include "EditingTestSupport.h"

#include "design/RichChild.h"

using namespace edittest;

namespace {

// The words stand at 0-3, 4-7 and 8-13, end exclusive, with the final separator at 13. The item is
// selected at once because the editor works on the selected item.
struct FormatFixture : CanvasFixture {
  FormatFixture() { text = Select(Add("Text", "Front Cover", "one two three\b", 500, 500, 5000, 1000, 200)); }
  void Range(int s, int e) { view.Editor().SetSelection(s, e); }
  // Counts where a look begins, not how many characters have it: 1 means the item looks the same
  // from end to end.
  int Runs(const CPtrArray& runs) {
    int k = 0;
    for (void* p : runs) k += p != nullptr;
    return k;
  }
  const LOGFONT& FontAt(int i) { return *view.Editor().GetFontAt(text, i); }
  CRichChild* text;
};

}  // namespace

TEST(Format, SizeTextsBecomeTenthsOfAPointInSteps) {
  struct Case {
    const char* text;
    int height;
    int autoFit;
  };
  // Heights are tenths of a point, rounded to steps of 5: "12.3" is 123 and becomes 125, while "
  // 9.5" stays 95. Small and large sizes are held to 25 and 5000. Text that is no number leaves
  // the 200 of the fixture, and "AutoFit" sets the flag without touching the height.
  const Case cases[] = {{"12", 120, 0},   {"12.3", 125, 0}, {"1", 25, 0},   {"900", 5000, 0},
                        {" 9.5", 95, 0},  {"AutoFit", 200, 1}, {"abc", 200, 0}, {"", 200, 0}};
  for (const Case& c : cases) {
    FormatFixture f;
    f.view.Editor().SetFontSize(c.text);
    EXPECT_EQ(f.FontAt(0).lfHeight, c.height) << c.text;
    EXPECT_EQ(f.text->m_bAutoFit, c.autoFit) << c.text;
  }
}

TEST(Format, AWordGetsItsOwnRunsAndTheRestKeepsItsLook) {
  FormatFixture f;
  f.Range(4, 7);  // "two"
  f.view.Editor().SetColor(RGB(255, 0, 0), FALSE);
  // Colouring 4-7 starts runs at 0, 4 and 7. Giving the word its old black back must merge them
  // into one again.
  EXPECT_EQ(f.Runs(f.text->m_arColors), 3);
  EXPECT_EQ(*f.view.Editor().GetColorAt(f.text, 5), RGB(255, 0, 0));
  EXPECT_EQ(*f.view.Editor().GetColorAt(f.text, 8), RGB(0, 0, 0));
  f.view.Editor().SetColor(RGB(0, 0, 0), FALSE);
  EXPECT_EQ(f.Runs(f.text->m_arColors), 1);
  f.view.Editor().SetFontName("Courier New");
  EXPECT_EQ(CString(f.FontAt(5).lfFaceName), CString("Courier New"));
  EXPECT_EQ(CString(f.FontAt(8).lfFaceName), CString("Arial"));
  EXPECT_EQ(CString(f.FontAt(0).lfFaceName), CString("Arial"));
  // Nothing selected: the whole item.
  f.Range(3, 3);
  f.view.Editor().SetFontName("Times New Roman");
  EXPECT_EQ(f.Runs(f.text->m_arFonts), 1);
  f.view.Editor().SetColor(RGB(0, 128, 0), FALSE);
  EXPECT_EQ(f.Runs(f.text->m_arColors), 1);
}

TEST(Format, BoldAndUnderlineToggleFromTheSelectionsOwnState) {
  FormatFixture f;
  f.Range(4, 7);
  f.view.Editor().SetBold();
  EXPECT_EQ(f.FontAt(4).lfWeight, 700);
  f.Range(0, 7);  // partly bold: all of it bold
  f.view.Editor().SetBold();
  EXPECT_EQ(f.FontAt(0).lfWeight, 700);
  EXPECT_EQ(f.FontAt(5).lfWeight, 700);
  EXPECT_EQ(f.FontAt(9).lfWeight, 400);
  f.view.Editor().SetBold();  // wholly bold: normal again, and the runs merge
  EXPECT_EQ(f.FontAt(5).lfWeight, 400);
  EXPECT_EQ(f.Runs(f.text->m_arFonts), 1);
  f.view.Editor().SetUnderline();
  // The range 0-7 is still selected and its end is exclusive, so the last letter of "two" at 6 is
  // underlined and the space at 7 is not.
  EXPECT_EQ(f.text->m_arUnderline[6], 1);
  EXPECT_EQ(f.text->m_arUnderline[7], 0);
  f.view.Editor().SetUnderline();
  EXPECT_EQ(f.text->m_arUnderline[6], 0);
}

TEST(Format, AWholeTitleCellCarriesItsSeparatorAndTheNextCellKeepsItsFont) {
  CanvasFixture f;
  CRichChild* tracks = f.Select(f.Add("Track", "Front Cover", layouttest::Tracks(2), 500, 500, 5000, 2000, 200));
  const CTrackCells row = f.view.Editor().Row(tracks, 0);
  f.view.Editor().SetSelection(row.titleStart, row.titleEnd);
  f.view.Editor().SetItalic();
  // The selection stops before the separator at titleEnd, yet the separator must turn italic with
  // the title. The time cell then needs a filled slot of its own, or it would go on with the
  // italic run.
  EXPECT_EQ(f.view.Editor().GetFontAt(tracks, row.titleEnd)->lfItalic, 1);
  ASSERT_NE(tracks->m_arFonts[row.timeStart], nullptr);
  EXPECT_EQ(static_cast<LOGFONT*>(tracks->m_arFonts[row.timeStart])->lfItalic, 0);
}

TEST(Format, CommandsAreOneStepEach) {
  FormatFixture f;
  f.Range(4, 7);
  f.view.Editor().CommandBold();
  f.view.Editor().CommandFontSize("24");
  f.view.Editor().CommandColor(RGB(1, 2, 3));
  f.view.Editor().CommandAlign("Center");
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 4);
  EXPECT_EQ(f.text->m_strAlignment, "Center");
  // Taken back last first: alignment, colour, size, bold. The looks must return to single runs,
  // not just to equal values.
  for (int k = 0; k < 4; ++k) f.view.OnEditUndo();
  EXPECT_EQ(f.Runs(f.text->m_arFonts), 1);
  EXPECT_EQ(f.FontAt(5).lfWeight, 400);
  EXPECT_EQ(f.FontAt(5).lfHeight, 200);
  EXPECT_EQ(f.Runs(f.text->m_arColors), 1);
  EXPECT_EQ(f.text->m_strAlignment, "Left");
}

TEST(Format, ColouringACoveredRegionPutsItAboveItsPictureAndUndoBringsThePictureBack) {
  DesignFixture d;
  CRichChild* cover = d.Item("Front Cover");
  d.view.SelectItem("Front Cover", FALSE);
  ASSERT_NE(d.Item("Image(1)"), nullptr);  // the cover's background, drawn above it
  d.view.Editor().CommandColor(RGB(9, 9, 9));
  EXPECT_EQ(d.Item("Image(1)"), nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(cover->m_arColors[0]), RGB(9, 9, 9));
  // The picture is removed from the items while the region stays selected, so the removal must not
  // leave the selection on another item.
  EXPECT_EQ(d.view.GetSelectedItem(), cover);
  d.view.OnEditUndo();
  ASSERT_NE(d.Item("Image(1)"), nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(d.Item("Front Cover")->m_arColors[0]), RGB(255, 255, 255));
  // A page or a picture takes no colour.
  d.view.SelectItem("Image(2)", FALSE);
  d.view.Editor().SetColor(RGB(9, 9, 9), FALSE);
  EXPECT_TRUE(d.boxes.texts.empty());
}

TEST(Layout, DiscPresetsSetTheFrameAndOptions) {
  CanvasFixture f;
  f.Show("Disc 1");
  CRichChild* disc = f.view.FindItem("Disc 1");
  disc->m_nWidth = 4625;
  disc->m_nHeight = 1600;
  disc->m_nTextMargin = 100;
  CRichChild* tracks = f.Select(f.Add("Track", "Disc 1", layouttest::Tracks(3), 0, 0, 3000, 1000, 100));
  tracks->m_strWrapStyle = "Word-Wrap";
  f.view.Editor().CommandTrackLayout("Bottom");
  // The frame fits below the middle of the disc: (4625 - 1600) / 2 is 1512 in whole numbers, less
  // the margin of 100 gives 1412. The disc's lower edge is its top plus its width, as m_nHeight is
  // not its extent on the sheet.
  EXPECT_EQ(tracks->m_nHeight, 1412);
  EXPECT_EQ(tracks->m_nTop, disc->m_nTop + 4625 - 1412);
  EXPECT_EQ(tracks->m_nWidth, 4625);
  EXPECT_EQ(tracks->m_strWrapStyle, "Track-Wrap");
  EXPECT_EQ(tracks->m_strTrackNumbers, "Track Numbers");
  EXPECT_EQ(tracks->m_strAlignment, "Center");
  // One undo must bring back frame, wrap style and text layout together.
  f.view.OnEditUndo();
  EXPECT_EQ(tracks->m_nHeight, 1000);
  EXPECT_EQ(tracks->m_strWrapStyle, "Word-Wrap");
  EXPECT_EQ(tracks->m_strTextLayout, "1 Column");
}

TEST(Layout, TableFormatEndsTrackWrapAndHiddenCellsMoveTheCaret) {
  CanvasFixture f;
  CRichChild* tracks = f.Select(f.Add("Track", "Front Cover", layouttest::Tracks(3), 500, 500, 5000, 2000, 200));
  tracks->m_strWrapStyle = "Track-Wrap";
  f.view.Editor().CommandTrackLayout("Table Format");
  EXPECT_EQ(tracks->m_strWrapStyle, "Word-Wrap");
  const CTrackCells row1 = f.view.Editor().Row(tracks, 1);
  f.view.Editor().SetSelection(row1.numberStart + 1, row1.numberStart + 1);
  f.view.Editor().CommandTrackNumbers("Track Times");
  // The caret stood in the number cell, which this choice hides, so it goes to the title of the
  // same row. The row is asked for again because the cells are compared as they are after the
  // command.
  EXPECT_EQ(f.Sel(), std::make_pair(f.view.Editor().Row(tracks, 1).titleStart, f.view.Editor().Row(tracks, 1).titleStart));
}

TEST(Layout, DiscPositionsSwapTheDiscsAsOneStepAndKeepDuplicate) {
  CanvasFixture f;
  f.Show("Disc 1");
  CRichChild* d1 = f.view.FindItem("Disc 1");
  CRichChild* d2 = f.view.FindItem("Disc 2");
  CRichChild* text = f.Add("Text", "Disc 1", "On disc 1\b", 500, 500, 1000, 300, 100);
  const int top1 = d1->m_nTop, top2 = d2->m_nTop, textTop = text->m_nTop;
  ASSERT_LT(top1, top2);
  f.view.Editor().SetDiscPosition(4, FALSE, FALSE);
  EXPECT_EQ(d1->m_nTop, top2);
  EXPECT_EQ(d2->m_nTop, top1);
  // An item on the disc moves by the same distance as the disc, here top2 - top1.
  EXPECT_EQ(text->m_nTop, textTop + (top2 - top1));
  EXPECT_EQ(f.host.discPosition, 2);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  // A null pointer here means that no step was left open to collect later changes.
  EXPECT_EQ(f.view.m_pUndoStep, nullptr);
  f.view.OnEditUndo();
  EXPECT_EQ(d1->m_nTop, top1);
  EXPECT_EQ(f.host.discPosition, 1);
  f.host.discPosition = 3;
  f.view.Editor().SetDiscPosition(4, FALSE, FALSE);
  EXPECT_EQ(d1->m_nTop, top2);
  // From position 1 the swap gave 2, but 3 stays 3 although the discs do change places.
  EXPECT_EQ(f.host.discPosition, 3);
}
