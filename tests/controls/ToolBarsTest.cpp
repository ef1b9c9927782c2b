// The colour and properties tool bars and the Text Editor panel inside the
// main frame, over a design read from file bytes.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "controls/TrackListText.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/WndPrivate.h"
#include "platform/system/MessageBox.h"
#include "res/CommandIds.h"
#include "res/ControlIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "tests/ProgramSession.h"
#include "tests/editing/EditingTestSupport.h"

namespace {

TEST(ColorToolBar, APointGivesItsCellAndTheLastGridLinesBelongToTheLastCells) {
  struct Case {
    CPoint point;
    BOOL inside;
    CRect cell;
  } cases[] = {
      {{5, 3}, TRUE, {5, 3, 14, 12}},        // the first cell's own grid line
      {{13, 11}, TRUE, {5, 3, 14, 12}},
      {{14, 12}, TRUE, {14, 12, 23, 21}},    // the next column, bottom row
      {{743, 10}, TRUE, {734, 3, 743, 12}},  // the palette's last grid line
      {{100, 21}, TRUE, {95, 12, 104, 21}},  // its bottom grid line
      {{744, 10}, FALSE, {}},
      {{4, 10}, FALSE, {}},
      {{100, 22}, FALSE, {}},
  };
  for (const auto& c : cases) {
    CRect cell;
    EXPECT_EQ(CColorToolBar::CellAt(c.point, cell), c.inside) << c.point.x << "," << c.point.y;
    if (c.inside) { EXPECT_EQ(cell, c.cell) << c.point.x << "," << c.point.y; }
  }
  EXPECT_EQ(CColorToolBar::CellColor(CRect(5, 3, 14, 12)), RGB(0, 0, 0));
  EXPECT_EQ(CColorToolBar::CellColor(CRect(734, 12, 743, 21)), RGB(255, 255, 255));
  EXPECT_EQ(CColorToolBar::CellColor(CRect(9 * 58 + 5, 3, 9 * 58 + 14, 12)), RGB(0xFF, 0x00, 0xFE));
}

TEST(ColorToolBar, AColourIsBoxedInItsLeftmostColumnBottomRowFirst) {
  struct Case {
    COLORREF color;
    BOOL found;
    int column, row;
  } cases[] = {
      {RGB(0xFF, 0x99, 0x99), TRUE, 62, 1},  // also in column 79: the left one counts
      {RGB(255, 255, 255), TRUE, 81, 1},
      {RGB(0, 0, 0), TRUE, 0, 0},
      {RGB(0xFF, 0x00, 0xFE), TRUE, 58, 0},
      {RGB(0xFF, 0x00, 0xFF), FALSE, 0, 0},  // not among the cells
      {RGB(0x99, 0xF4, 0x33), TRUE, 44, 1},
  };
  for (const auto& c : cases) {
    CRect box;
    EXPECT_EQ(CColorToolBar::FindColorBox(c.color, box), c.found) << std::hex << c.color;
    if (!c.found) continue;
    const int i = 9 * c.column + 5;
    const CRect want = c.row ? CRect(i - 5 + 5, 9 + 3, i + 5 + 5, 19 + 3) : CRect(i - 5 + 5, 3, i + 5 + 5, 10 + 3);
    EXPECT_EQ(box, want) << std::hex << c.color;
  }
}

TEST(ColorToolBar, AWorkAreaOf800PixelsOrLessGetsTheShortButton) {
  struct Case {
    int work;
    const char* caption;
    BOOL icon;
    int barWidth;
    CRect rect;
  } cases[] = {{800, "Custom", FALSE, 796, {747, 3, 795, 22}},
               {640, "Custom", FALSE, 796, {747, 3, 795, 22}},
               {801, "Custom Color", TRUE, 842, {747, 0, 841, 25}}};
  for (const auto& c : cases) {
    CRect rect;
    CString caption;
    BOOL icon = FALSE;
    int width = 0;
    CColorToolBar::ButtonLayout(c.work, rect, caption, icon, width);
    EXPECT_EQ(caption, c.caption) << c.work;
    EXPECT_EQ(icon, c.icon) << c.work;
    EXPECT_EQ(width, c.barWidth) << c.work;
    EXPECT_EQ(rect, c.rect) << c.work;
  }
}

TEST(TextEditorBar, OnlyADiscNameGivesADiscSuffix) {
  EXPECT_EQ(CTextEditorBar::DiscSuffixOf("Artist - Disc 2"), " - Disc 2");
  EXPECT_EQ(CTextEditorBar::DiscSuffixOf("Track List - Disc 1(3)"), " - Disc 1");
  EXPECT_EQ(CTextEditorBar::DiscSuffixOf("Artist"), "");
  EXPECT_EQ(CTextEditorBar::DiscSuffixOf("Jay-Z"), "");  // a dash that is no disc suffix
  EXPECT_EQ(CTextEditorBar::DiscSuffixOf("Text - Live"), "");
}

// The main frame with its bars over a design read from file bytes.
class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_session.IsValid());
    m_design = std::make_unique<edittest::DesignFixture>();
    // A second linked Artist on the front cover.
    CRichChild* artist = Item("Artist(1)");
    ASSERT_NE(artist, nullptr);
    auto* copy = new CRichChild;
    copy->Copy(artist, FALSE);
    copy->m_strName = "Artist(2)";
    copy->m_strPart = "Front Cover";
    copy->m_strSheet = "2";
    View().m_items.Add(copy);
    m_frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(m_frame->LoadFrame(IDR_MAIN_MENU));
    m_frame->SetDesignView(&View());
  }
  void TearDown() override {
    if (m_frame) m_frame->DestroyWindow();
    m_frame.release();  // the frame deletes itself when its window goes
    m_design.reset();
  }
  CTavrel6View& View() { return m_design->view; }
  CRichChild* Item(const char* name) { return View().FindItem(name); }
  CRichChild* Select(const char* name) { return View().SelectItem(name, FALSE); }
  INT_PTR Steps() { return View().m_undoSteps.GetSize(); }
  QImage Front() {
    std::unique_ptr<CBitmap> bmp(View().RenderPage(0, 0, 3, 0, RGB(255, 255, 255), 0));
    return bmp ? gdi::BitmapPicture(static_cast<HBITMAP>(bmp->GetSafeHandle())) : QImage();
  }

  programtest::ProgramSession m_session{"VinacleControlsTest", false};
  std::unique_ptr<edittest::DesignFixture> m_design;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(BarsTest, ThePropertiesBarShowsTheControlsOfEachKindOfItem) {
  CPropertiesToolBar& bar = m_frame->m_wndPropertiesBar;
  struct Case {
    const char* item;
    int buttons;
    bool fonts, sliders, templateButton, link, trackLayout;
    int wrapItems, layoutItems;
  } cases[] = {
      {"Front Cover", 4, false, false, true, false, false, -1, -1},
      {"Disc 1", 8, false, false, true, false, false, -1, -1},
      {"Image(1)", 12, false, true, false, false, false, -1, -1},
      {"Text 1", 16, true, false, false, false, false, 3, -1},
      {"Artist(1)", 18, true, false, false, true, false, 3, -1},
      {"Track List", 22, true, false, false, true, true, 3, 3},  // a table has no Track-Wrap
  };
  for (const auto& c : cases) {
    CRichChild* item = Select(c.item);
    ASSERT_NE(item, nullptr) << c.item;
    bar.UpdateForItem(item);
    EXPECT_EQ(bar.GetCount(), c.buttons) << c.item;
    EXPECT_EQ(static_cast<bool>(bar.IsShown(bar.m_cbFontName)), c.fonts) << c.item;
    EXPECT_EQ(static_cast<bool>(bar.IsShown(bar.m_sldHue)), c.sliders) << c.item;
    EXPECT_EQ(static_cast<bool>(bar.IsShown(bar.m_btnTemplate)), c.templateButton) << c.item;
    EXPECT_EQ(static_cast<bool>(bar.IsShown(bar.m_btnLink)), c.link) << c.item;
    EXPECT_EQ(static_cast<bool>(bar.IsShown(bar.m_btnTrackLayout)), c.trackLayout) << c.item;
    if (c.wrapItems >= 0) { EXPECT_EQ(bar.m_btnWrap.GetItemCount(), c.wrapItems) << c.item; }
    if (c.layoutItems >= 0) { EXPECT_EQ(bar.m_btnTrackLayout.GetItemCount(), c.layoutItems) << c.item; }
    EXPECT_EQ(bar.GetItemID(bar.GetCount() - 1), ID_PLACEHOLDER_BUTTON) << c.item;
  }
  // The text item's own options are selected on its drop-downs.
  Select("Text 1");
  bar.UpdateForItem(nullptr);
  EXPECT_EQ(bar.m_btnAngle.GetSelectedText(), "90 degrees");
  EXPECT_EQ(bar.m_btnWrap.GetSelectedText(), "Word-Wrap");
  UINT id = 0, style = 0;
  int image = 0;
  bar.GetButtonInfo(9, id, style, image);
  EXPECT_EQ(id, 32943u);
  EXPECT_EQ(image, 10);  // centred
  // A track list on the disc gets the six disc layouts and Track-Wrap.
  CRichChild* tracks = Select("Track List");
  tracks->m_strSheet = "1";
  tracks->m_strTextLayout = "Left Side";
  bar.UpdateForItem(nullptr);
  EXPECT_EQ(bar.m_btnTrackLayout.GetItemCount(), 6);
  EXPECT_EQ(bar.m_btnWrap.GetItemCount(), 4);
  EXPECT_EQ(bar.m_btnTrackLayout.GetSelectedText(), "Left Side");
}

TEST_F(BarsTest, AFacePickedOnThePropertiesBarChangesTheTextAndItsRenderingAsOneStep) {
  CPropertiesToolBar& bar = m_frame->m_wndPropertiesBar;
  // The fixture's pictures are stand-ins that are not drawn: the page is
  // rendered without them.
  for (INT_PTR i = View().m_items.GetSize() - 1; i >= 0; --i)
    if (View().GetItem(i)->m_strKind == "Image") {
      delete View().GetItem(i);
      View().m_items.RemoveAt(i);
    }
  CRichChild* text = Select("Text 1");
  bar.UpdateForItem(text);
  const QImage before = Front();
  ASSERT_FALSE(before.isNull());
  const INT_PTR steps = Steps();
  CFontNameCombo& names = bar.m_cbFontName;
  const int at = names.FindStringExact(-1, "Liberation Serif");
  ASSERT_GE(at, 0);
  names.SetCurSel(at);
  names.OnSelChange();
  for (INT_PTR i = 0; i < text->m_arFonts.GetSize(); ++i) {
    if (const LOGFONT* lf = CObjectEditor::GetFontAt(text, static_cast<int>(i))) {
      EXPECT_STREQ(lf->lfFaceName, "Liberation Serif") << i;
    }
  }
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(View().m_pUndoStep, nullptr);  // the step is closed
  EXPECT_NE(Front(), before);
  ASSERT_GT(names.m_arRecent.GetSize(), 0);
  EXPECT_EQ(names.m_arRecent[0], "Liberation Serif");
  View().OnEditUndo();
  EXPECT_STREQ(CObjectEditor::GetFontAt(text, 0)->lfFaceName, "Arial");
}

TEST_F(BarsTest, APickOnTheColourBarIsOneStepAndNothingWithoutASelection) {
  CColorToolBar& bar = m_frame->m_wndColorBar;
  View().m_selection.RemoveAll();
  const INT_PTR steps = Steps();
  CRect cell;
  ASSERT_TRUE(CColorToolBar::CellAt(CPoint(9 * 38 + 8, 6), cell));  // FF0000
  bar.OnLButtonDown(MK_LBUTTON, CPoint(9 * 38 + 8, 6));
  bar.OnLButtonUp(0, CPoint(9 * 38 + 8, 6));
  EXPECT_EQ(Steps(), steps);  // no selection: no empty step
  CRichChild* text = Select("Text 1");
  bar.OnLButtonDown(MK_LBUTTON, CPoint(9 * 38 + 8, 6));
  bar.OnLButtonUp(0, CPoint(9 * 38 + 8, 6));
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_NE(CObjectEditor::GetColorAt(text, 0), nullptr);
  EXPECT_EQ(*CObjectEditor::GetColorAt(text, 0), RGB(255, 0, 0));
  // The bar boxes the item's colour.
  EXPECT_EQ(bar.m_rcSelection, CRect(9 * 38 + 5, 3, 9 * 38 + 15, 13));
  // The page greys the bar and it takes no picks.
  bar.UpdateColor(Select("Page 2"));
  EXPECT_EQ(bar.m_bGrayed, 1);
  bar.OnLButtonDown(MK_LBUTTON, CPoint(20, 6));
  bar.OnLButtonUp(0, CPoint(20, 6));
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(BarsTest, AFieldTypedInTheTextEditorChangesEveryLinkedItemOnEveryPart) {
  CTextEditorBar& panel = m_frame->m_wndTextEditorBar;
  View().m_strPart = "Front Cover";
  panel.LoadField("Artist");
  EXPECT_EQ(panel.m_editArtist.GetWindowText(), "The Band");
  const INT_PTR steps = Steps();
  panel.m_editArtist.SetWindowText("Nova\r\nQuartet");
  panel.m_editArtist.OnUpdate();
  EXPECT_EQ(View().GetFieldText("Artist"), "Nova\rQuartet\x08");
  panel.m_editArtist.SetWindowText("Nova Quartet");
  panel.m_editArtist.OnUpdate();
  EXPECT_EQ(View().GetFieldText("Artist"), "Nova Quartet\x08");
  EXPECT_EQ(Item("Artist(1)")->GetText(), "Nova Quartet\x08");  // on the disc
  EXPECT_EQ(Item("Artist(2)")->GetText(), "Nova Quartet\x08");  // on the front cover
  EXPECT_EQ(Steps(), steps + 2);  // one step per change
  // The carrier holds nothing once the step is closed.
  EXPECT_TRUE(Item("Front Cover")->m_strSource.IsEmpty());
  EXPECT_EQ(Item("Front Cover")->m_arChars.GetSize(), 0);
  View().OnEditUndo();
  View().OnEditUndo();
  EXPECT_EQ(View().GetFieldText("Artist"), "The Band\x08");
  // Without an item of the current part the change is made without a step.
  View().m_strPart = "Back Cover";
  panel.m_editArtist.SetWindowText("Solo");
  panel.m_editArtist.OnUpdate();
  EXPECT_EQ(View().GetFieldText("Artist"), "Solo\x08");
  EXPECT_EQ(Steps(), steps + 2);
}

// Typed counts are tested as typed, in the running program (TextEditorGridTest).
TEST(TrackCountCombo, LetsOnlyTheMainKeyboardsDigitsAndItsEditingKeysThrough) {
  for (UINT vk : {static_cast<UINT>(VK_DELETE), static_cast<UINT>(VK_NUMPAD9), static_cast<UINT>('A'),
                  static_cast<UINT>(VK_TAB)})
    EXPECT_FALSE(CTrackCountCombo::AcceptsKey(vk)) << vk;
  EXPECT_TRUE(CTrackCountCombo::AcceptsKey('7'));
  EXPECT_TRUE(CTrackCountCombo::AcceptsKey(VK_BACK));
}

TEST_F(BarsTest, TheGridEditsACellAndMovesItAmongTheTracks) {
  CTextEditorBar& panel = m_frame->m_wndTextEditorBar;
  View().m_strPart = "Front Cover";
  View().SetFieldText("Track List", "1. \x08Intro\rPart\x08 1:00\x08" "2. \x08Song\x08 3:30\x08", FALSE);
  panel.LoadField("Track List");
  CTrackListCtrl& grid = panel.m_wndTrackList;
  ASSERT_EQ(grid.GetRowCount(), 3);  // the two-line title takes two rows
  EXPECT_EQ(grid.m_rows[1].cells[1], "Part");
  // A click on the second row of track 1 edits its whole title.
  const CRect second = grid.CellRect(1, 2);
  ASSERT_TRUE(grid.ClickCell(second.CenterPoint()));
  EXPECT_EQ(grid.m_nCurTrack, 1);
  EXPECT_EQ(grid.m_nCurCell, 2);
  EXPECT_EQ(grid.m_edit.GetWindowText(), "Intro\r\nPart");
  const INT_PTR steps = Steps();
  grid.m_edit.SetWindowText("Overture");
  grid.m_edit.OnUpdate();
  EXPECT_EQ(View().GetFieldText("Track List"), "1. \x08Overture\x08 1:00\x08" "2. \x08Song\x08 3:30\x08");
  EXPECT_EQ(Steps(), steps + 1);
  panel.LoadField("Track List");  // the program's design host asks the panel for this
  EXPECT_EQ(grid.GetRowCount(), 2);
  // Move Down swaps the titles of tracks 1 and 2 and follows the cell.
  panel.OnTrackButton(3);
  EXPECT_EQ(tracktext::GetCell(View().GetFieldText("Track List"), 1, 2), "Song");
  EXPECT_EQ(tracktext::GetCell(View().GetFieldText("Track List"), 2, 2), "Overture");
  EXPECT_EQ(grid.m_nCurTrack, 2);
  // Remove takes the track away; the last one left stays.
  panel.OnTrackButton(1);
  EXPECT_EQ(tracktext::CountTracks(View().GetFieldText("Track List")), 1);
  panel.OnTrackButton(1);
  EXPECT_EQ(tracktext::CountTracks(View().GetFieldText("Track List")), 1);
}

// Fields written without asking the panel (a design made or read, as File
// New and Open do) reach it at the next refresh for the selection.
TEST_F(BarsTest, TheTextEditorShowsTheFieldsOfADesignMadeWhileItLookedOn) {
  CTextEditorBar& panel = m_frame->m_wndTextEditorBar;
  panel.SetItem("Artist(1)");
  View().SetFieldText("Artist", "Nova\x08", FALSE);
  View().SetFieldText("Year", "\x08", FALSE);
  View().SetFieldText("Track List", "1. \x08One\x08 1:00\x08" "2. \x08Two\x08 2:00\x08" "3. \x08Three\x08 3:00\x08",
                      FALSE);
  panel.SetItem("Artist(1)");  // what the properties bar does for the selection
  EXPECT_EQ(panel.m_editArtist.GetWindowText(), "Nova");
  EXPECT_EQ(panel.m_editYear.GetWindowText(), "");
  ASSERT_EQ(panel.m_wndTrackList.GetRowCount(), 3);
  EXPECT_EQ(panel.m_comboTracks.GetCurSel(), 2);
  EXPECT_EQ(panel.m_wndTrackList.m_rows[2].cells[1], "Three");
}

// Captions follow the disc shown; with one disc the time field reads
// "Total Time" also after a two-disc design; the track buttons end above
// the panel's bottom edge.
TEST_F(BarsTest, TheTextEditorCaptionsFollowTheDiscAndItsButtonsStayInside) {
  CTextEditorBar& panel = m_frame->m_wndTextEditorBar;
  View().m_strDiscMode = "Double";
  panel.SetItem("Title - Disc 2");
  EXPECT_EQ(panel.m_capTime.GetWindowText(), "Time - Disc 2");
  EXPECT_EQ(panel.m_capTracks.GetWindowText(), "Tracks - Disc 2");
  EXPECT_EQ(panel.GetWindowText(), "Text Editor - Disc 2");
  View().m_strDiscMode = "Single";
  panel.SetItem("Title");
  EXPECT_EQ(panel.m_capTime.GetWindowText(), "Total Time");
  EXPECT_EQ(panel.m_capTitle.GetWindowText(), "Title");
  EXPECT_EQ(panel.GetWindowText(), "Text Editor");
  panel.MoveWindow(0, 0, 220, 600);
  panel.Layout(CRect());
  CRect client;
  panel.GetClientRect(&client);
  for (CShadeButton* b : {&panel.m_btnMoveUp, &panel.m_btnMoveDown, &panel.m_btnRemove}) {
    CRect r;
    b->GetWindowRect(&r);
    panel.ScreenToClient(&r);
    EXPECT_LT(r.bottom, client.bottom);
    EXPECT_EQ(r.Height(), 31);
  }
}

}  // namespace
