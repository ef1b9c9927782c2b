// Caret, selection, cell frame and handles are inverted into the page
// bitmaps: drawing them away leaves exactly the pixels that were there.
#include "EditingTestSupport.h"

#include "design/RichChild.h"
#include "tests/design/RenderTestSupport.h"

using namespace edittest;

namespace {

QImage PagePixels(CanvasFixture& f) {
  return rendertest::Pixels(f.view.PageDC("Front Cover")->GetCurrentBitmap()->GetSafeHandle()).image.copy();
}

}  // namespace

TEST(Invert, CaretAndSelectionDrawnAwayRestoreThePage) {
  CanvasFixture f(true);
  CRichChild* text = f.Select(f.Add("Text", "Front Cover", "abc\rdefgh\rij\b", 500, 500, 3000, 2000, 400));
  CObjectEditor& editor = f.view.Editor();
  f.view.Redraw(nullptr, TRUE);
  ASSERT_EQ(editor.m_arCharState.GetSize(), text->m_arChars.GetSize());
  editor.DrawSelection(nullptr, TRUE, FALSE);
  const QImage plain = PagePixels(f);
  struct Case {
    const char* name;
    int s, e;
  };
  for (const Case& c : {Case{"caret", 3, 3}, Case{"selection over a line break", 1, 6}, Case{"caret at 0", 0, 0}}) {
    editor.SetSelection(c.s, c.e);
    editor.DrawSelection(nullptr, FALSE, FALSE);
    EXPECT_NE(PagePixels(f), plain) << c.name;
    editor.DrawSelection(nullptr, TRUE, FALSE);
    EXPECT_EQ(PagePixels(f), plain) << c.name;
  }
  // Moving the selection paints only what changes and ends where a fresh
  // painting of the last selection would.
  editor.SetSelection(1, 6);
  editor.DrawSelection(nullptr, FALSE, FALSE);
  editor.SetSelection(4, 9);
  editor.DrawSelection(nullptr, FALSE, FALSE);
  const QImage moved = PagePixels(f);
  editor.DrawSelection(nullptr, TRUE, FALSE);
  editor.DrawSelection(nullptr, FALSE, FALSE);
  EXPECT_EQ(PagePixels(f), moved);
  // Without the keyboard focus the selection shows and the caret does not.
  f.editing.m_bFocus = FALSE;
  editor.DrawSelection(nullptr, TRUE, FALSE);
  editor.SetSelection(3, 3);
  editor.DrawSelection(nullptr, FALSE, FALSE);
  EXPECT_EQ(PagePixels(f), plain);
}

TEST(Invert, TheTrackCellFrameComesAndGoesWithTheCaret) {
  CanvasFixture f(true);
  CRichChild* tracks = f.Select(f.Add("Track", "Front Cover", layouttest::Tracks(3), 500, 500, 6000, 3000, 200));
  tracks->m_strTrackNumbers = "Track Numbers && Times";
  CObjectEditor& editor = f.view.Editor();
  f.view.Redraw(nullptr, TRUE);
  const CTrackCells row0 = editor.Row(tracks, 0), row1 = editor.Row(tracks, 1);
  auto show = [&](int s, int e) {
    editor.SetSelection(s, e);
    editor.DrawSelection(nullptr, FALSE, FALSE);
  };
  // Across cells there is no frame; cleared, the page is plain.
  show(row0.titleStart, row1.titleEnd);
  editor.DrawSelection(nullptr, TRUE, FALSE);
  const QImage plain = PagePixels(f);
  show(row0.titleStart + 1, row0.titleStart + 1);
  EXPECT_EQ(editor.m_nFramedRow, 0);
  editor.DrawSelection(nullptr, TRUE, FALSE);
  const QImage framed = PagePixels(f);
  EXPECT_NE(framed, plain);
  // Within the cell the frame stays; in another cell it moves.
  show(row0.titleStart + 2, row0.titleStart + 2);
  editor.DrawSelection(nullptr, TRUE, FALSE);
  EXPECT_EQ(PagePixels(f), framed);
  show(row1.timeStart, row1.timeStart);
  EXPECT_EQ(editor.m_nFramedRow, 1);
  show(row0.titleStart, row1.titleEnd);
  editor.DrawSelection(nullptr, TRUE, FALSE);
  EXPECT_EQ(PagePixels(f), plain);
}

TEST(Invert, HandlesDrawnTwiceLeaveTheCanvas) {
  CanvasFixture f(true);
  AddImage(f.view, 400, 400, 1000, 1000, nullptr);
  f.view.SelectItem("Image(1)", FALSE);
  f.view.m_bAntsRunning = 1;
  CDC* dc = f.view.PageDC("Front Cover");
  const QImage before = PagePixels(f);
  f.view.DrawSelectionHandles(dc, nullptr);
  EXPECT_NE(PagePixels(f), before);
  f.view.DrawSelectionHandles(dc, nullptr);
  EXPECT_EQ(PagePixels(f), before);
  // A part item gets no handles and stops the ants.
  f.view.SelectItem("Front Cover", FALSE);
  f.view.DrawSelectionHandles(dc, nullptr);
  EXPECT_EQ(PagePixels(f), before);
  EXPECT_FALSE(f.view.IsSelectionAnimated());
}
