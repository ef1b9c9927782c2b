// Redrawing only what changed: undoing a move, or typing, renders the pages
// again only where the items were and are, and the pages then hold exactly
// what rendering the whole sheet gives (guides, grid dots, caret and
// selection included); the window is repainted only there. Undo draws once
// the events waiting are handled, so that steps undone in a row draw once.
#include "EditingTestSupport.h"

#include "design/RichChild.h"
#include "tests/design/RenderTestSupport.h"

using namespace edittest;

namespace {

class ClipHost : public FakeEditingHost {
 public:
  BOOL Repaint(const CRect* clip) override {
    clips.push_back(clip ? *clip : CRect());
    return TRUE;
  }
  std::vector<CRect> clips;
};

struct RedrawFixture : CanvasFixture {
  RedrawFixture() : CanvasFixture(true) {
    view.SetEditingHost(&host);
    shell.m_bGuides = TRUE;
    shell.m_bShowGrid = TRUE;
    shell.m_nGridX = shell.m_nGridY = 250;
    text = Add("Text", "Front Cover", "abc\rdefgh\rij\b", 500, 500, 2500, 1200, 300);
    tracks = Add("Track", "Back Cover", layouttest::Tracks(4), 600, 300, 3000, 2500, 200);
    image = AddImage(view, 1500, 2500, 900, 900, rendertest::SolidPicture(40, 40, RGB(200, 40, 90)));
  }
  QImage Page(const char* part) {
    return rendertest::Pixels(view.PageDC(part)->GetCurrentBitmap()->GetSafeHandle()).image.copy();
  }
  // What the whole sheet rendered again gives.
  std::pair<QImage, QImage> Whole() {
    view.RenderPages(1044);
    view.RenderPages(1045);
    return {Page("Front Cover"), Page("Back Cover")};
  }
  void Move(CRichChild* item, int dx, int dy) {
    view.BeginUndoStep();
    item->Left(item->m_nLeft + dx);
    item->Top(item->m_nTop + dy);
    view.EndUndoStep();
    view.Editor().ClearLayout(item, TRUE);
    view.Redraw(nullptr, TRUE);
  }
  rendertest::KitCodec codec;
  ClipHost host;
  CRichChild* text = nullptr;
  CRichChild* tracks = nullptr;
  CRichChild* image = nullptr;
};

TEST(Redraw, UndoingAMoveRendersOnlyWhereTheItemWasAndIsAndMatchesTheWholeSheet) {
  struct Case {
    const char* name;
    bool moveText;  // else the picture, with the text's selection elsewhere
  };
  for (const Case& c : {Case{"picture, selection elsewhere", false}, Case{"the selected text", true}}) {
    RedrawFixture f;
    f.Select(f.text);
    f.view.Editor().SetSelection(2, 6);
    f.view.Redraw(nullptr, TRUE);
    CRichChild* moved = c.moveText ? f.text : f.image;
    const CRect before = f.view.ItemDrawnArea(moved);
    f.Move(moved, 400, 300);
    const CRect after = f.view.ItemDrawnArea(moved);
    f.host.clips.clear();
    f.view.OnEditUndo();
    EXPECT_EQ(moved->m_nLeft - f.view.FindItem("Front Cover")->m_nLeft, c.moveText ? 500 : 1500) << c.name;
    // Drawn once the events waiting now are handled (the timer's turn).
    EXPECT_TRUE(f.host.clips.empty()) << c.name;
    EXPECT_TRUE(f.host.TimerRunning(1123)) << c.name;
    f.view.OnEditingTimer(1123);
    EXPECT_FALSE(f.host.TimerRunning(1123)) << c.name;
    const QImage front = f.Page("Front Cover"), back = f.Page("Back Cover");
    // One repaint, of the two places only (in client pixels).
    ASSERT_EQ(f.host.clips.size(), 1u) << c.name;
    CRect both = before | after;
    const CRect client = f.view.GetItemClientRect(moved, TRUE, TRUE);
    const CRect canvas = f.view.GetItemClientRect(moved, FALSE, TRUE);
    both.OffsetRect(client.left - canvas.left, client.top - canvas.top);
    EXPECT_TRUE(f.host.clips[0].EqualRect(&both) || (f.host.clips[0] | both).EqualRect(&f.host.clips[0])) << c.name;
    // Not the whole cover.
    const CRect cover = f.view.GetItemClientRect(f.view.FindItem("Front Cover"), TRUE, TRUE);
    EXPECT_FALSE((f.host.clips[0] | cover).EqualRect(&f.host.clips[0])) << c.name;
    const auto whole = f.Whole();
    EXPECT_EQ(front, whole.first) << c.name;
    EXPECT_EQ(back, whole.second) << c.name;
  }
}

TEST(Redraw, StepsUndoneInARowAreDrawnOnceAndAWholeRenderTakesThemIn) {
  RedrawFixture f;
  f.view.SelectItem(f.image->m_strName, FALSE);
  for (int k = 0; k < 3; ++k) f.Move(f.image, 100, 0);
  f.host.clips.clear();
  for (int k = 0; k < 3; ++k) f.view.OnEditUndo();
  f.view.FlushInvalidArea();
  EXPECT_EQ(f.host.clips.size(), 1u);
  const QImage front = f.Page("Front Cover");
  EXPECT_EQ(front, f.Whole().first);
  // Rendered whole before the timer's turn: nothing is left to draw.
  f.view.OnEditRedo();
  f.view.Redraw(nullptr, TRUE);
  f.host.clips.clear();
  f.view.FlushInvalidArea();
  EXPECT_TRUE(f.host.clips.empty());
}

// The idle redraw shows each part of the sheet again in turn: each renders
// its own page only, and together they give the whole sheet.
TEST(Redraw, EachPartRedrawnRendersItsOwnPage) {
  RedrawFixture f;
  f.Select(f.text);
  f.text->SetText("changed\b");
  f.tracks->SetText(CString(layouttest::Tracks(2).c_str()));
  for (CRichChild* item : {f.text, f.tracks}) {
    // Shorter texts: the runs beyond them are empty slots.
    const INT_PTR n = item->m_arChars.GetSize();
    item->m_arFonts.SetSize(n);
    item->m_arColors.SetSize(n);
    item->m_arUnderline.SetSize(n);
    f.view.Editor().ClearLayout(item, TRUE);
  }
  f.host.clips.clear();
  for (const char* part : {"Front Cover", "Back Cover"}) f.view.Redraw(f.view.FindItem(part), TRUE);
  const QImage front = f.Page("Front Cover"), back = f.Page("Back Cover");
  ASSERT_EQ(f.host.clips.size(), 2u);
  const auto whole = f.Whole();
  EXPECT_EQ(front, whole.first);
  EXPECT_EQ(back, whole.second);
}

TEST(Redraw, TypingRendersTheTrackListAgainAsTheWholeSheetWould) {
  RedrawFixture f;
  f.Show("Back Cover");
  f.Select(f.tracks);
  const CTrackCells row = f.view.Editor().Row(f.tracks, 1);
  f.view.Editor().SetSelection(row.titleStart + 1, row.titleStart + 1);
  f.view.Redraw(nullptr, TRUE);
  const QImage frontBefore = f.Page("Front Cover");
  f.host.clips.clear();
  f.view.CanvasInput()->InsertTypedText("xy");
  EXPECT_EQ(f.tracks->m_arChars[row.titleStart + 1], "x");
  ASSERT_FALSE(f.host.clips.empty());
  const QImage back = f.Page("Back Cover");
  const auto whole = f.Whole();
  EXPECT_EQ(back, whole.second);
  EXPECT_EQ(f.Page("Front Cover"), frontBefore);
}

}  // namespace
