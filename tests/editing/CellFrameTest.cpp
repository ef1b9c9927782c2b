// The track-cell frame: empty cells are marked while a frame shows, and
// turned text is framed turned with it, the frame round the cell's
// characters; drawn away, the page is as it was.
#include "EditingTestSupport.h"

#include "design/RichChild.h"
#include "tests/design/RenderTestSupport.h"

using namespace edittest;

namespace {

QImage PagePixels(CanvasFixture& f) {
  return rendertest::Pixels(f.view.PageDC("Front Cover")->GetCurrentBitmap()->GetSafeHandle()).image.copy();
}

// The box round the pixels that differ, empty when none do.
QRect Changed(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// A character's cell in page pixels.
RECT PageCell(CanvasFixture& f, CRichChild* item, int i) {
  RECT r = layouttest::LayoutFixture::CellOf(item, i);
  f.view.MilToDevice(r);
  return r;
}

RECT CellRect(CanvasFixture& f, CRichChild* item, int first, int last) {
  CRect box;
  for (int i = first; i <= last; ++i) box |= PageCell(f, item, i);
  return box;
}

TEST(CellFrame, EmptyCellsAreMarkedWhileAFrameShows) {
  CanvasFixture f(true);
  // Track 2 has no title.
  CRichChild* tracks = f.Select(f.Add("Track", "Front Cover", "1. \bOne\b 0:01\b2. \b\b 0:02\b", 500, 500, 5000, 2000, 240));
  CObjectEditor& editor = f.view.Editor();
  f.view.Redraw(nullptr, TRUE);
  const CTrackCells row0 = editor.Row(tracks, 0), row1 = editor.Row(tracks, 1);
  ASSERT_EQ(row1.titleStart, row1.titleEnd);
  auto show = [&](int s, int e) {
    editor.SetSelection(s, e);
    editor.DrawSelection(nullptr, FALSE, FALSE);
    editor.DrawSelection(nullptr, TRUE, FALSE);  // the caret away, the frame stays
  };
  show(row0.titleStart, row1.timeEnd);  // across cells: no frame
  const QImage plain = PagePixels(f);
  const CRect empty(PageCell(f, tracks, row1.titleStart));
  ASSERT_GT(empty.Width(), 4);
  show(row0.titleStart + 1, row0.titleStart + 1);
  const QImage framed = PagePixels(f);
  // The mark: a frame just inside the empty cell, shrunk by two pixels.
  EXPECT_NE(framed.pixel(empty.left + 1, empty.top + 1), plain.pixel(empty.left + 1, empty.top + 1));
  const int mid = (empty.top + empty.bottom) / 2;
  EXPECT_NE(framed.pixel(empty.left + 1, mid), plain.pixel(empty.left + 1, mid));
  EXPECT_EQ(framed.pixel(empty.left, mid), plain.pixel(empty.left, mid));
  EXPECT_EQ(framed.pixel(empty.left + 3, mid), plain.pixel(empty.left + 3, mid));
  // Framing the empty cell itself takes its mark away; the frame round it shows.
  show(row1.titleStart, row1.titleStart);
  EXPECT_EQ(PagePixels(f).pixel(empty.left + 1, empty.top + 1), plain.pixel(empty.left + 1, empty.top + 1));
  show(row0.titleStart + 2, row0.titleStart + 2);
  EXPECT_EQ(PagePixels(f), framed);
  show(row0.titleStart, row1.timeEnd);
  EXPECT_EQ(PagePixels(f), plain);
}

// The frame of a one-line cell as the text reads: one pixel before its
// start, three past its end (a gap of two), its lines along the cell's top
// and just below its bottom; turned with the text.
TEST(CellFrame, TurnedTextIsFramedAsItReads) {
  struct Case {
    const char* angle;
    int left, top, right, bottom;  // the frame's box less the cell's
  } cases[] = {
      {"0 degrees", -1, 0, 3, 1},
      {"180 degrees", -3, -1, 1, 0},
      {"90 degrees", 0, -3, 1, 1},
      {"270 degrees", -1, -1, 0, 3},
  };
  for (const Case& k : cases) {
    CanvasFixture f(true);
    CRichChild* tracks = f.Add("Track", "Front Cover", layouttest::Tracks(3), 800, 800, 3000, 3000, 240);
    tracks->m_strAngle = k.angle;
    f.Select(tracks);
    CObjectEditor& editor = f.view.Editor();
    f.view.Redraw(nullptr, TRUE);
    const CTrackCells row1 = editor.Row(tracks, 1);
    auto show = [&](int s, int e) {
      editor.SetSelection(s, e);
      editor.DrawSelection(nullptr, FALSE, FALSE);
      editor.DrawSelection(nullptr, TRUE, FALSE);
    };
    const int last = static_cast<int>(tracks->m_arChars.GetSize()) - 1;
    show(row1.numberStart, last);  // across cells: no frame
    const QImage plain = PagePixels(f);
    show(row1.titleStart, row1.titleStart);
    const CRect cell = CellRect(f, tracks, row1.titleStart, row1.titleEnd);
    const QRect want(QPoint(cell.left + k.left, cell.top + k.top), QPoint(cell.right + k.right - 1, cell.bottom + k.bottom - 1));
    EXPECT_EQ(Changed(plain, PagePixels(f)), want) << k.angle;
    show(row1.numberStart, last);
    EXPECT_EQ(PagePixels(f), plain) << k.angle;
  }
}

}  // namespace
