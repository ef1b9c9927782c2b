// Fonts and text: metrics from the project's fonts, extents, turned text,
// DrawText's flags and text colours.
#include <QRawFont>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>
#include <cstring>

#include "GdiTestSupport.h"

namespace {

LOGFONT Face(const char* face, LONG height, LONG escapement = 0) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfWeight = FW_NORMAL;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

// The metric-compatible faces give the metrics of the faces they stand for,
// the same on every machine with the project's fonts.
TEST(Fonts, MetricsOfTheProjectFaces) {
  TestCanvas c(10, 10);
  struct Case { const char* face; int ascent, descent, widthW, widthI, hello; };
  const Case cases[] = {
      {"Arial", 91, 21, 94, 22, 228},
      {"Times New Roman", 89, 22, 94, 28, 222},
      {"Courier New", 83, 30, 60, 60, 300},
  };
  for (const Case& k : cases) {
    CFont font;
    LOGFONT lf = Face(k.face, -100);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = c.dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmAscent, k.ascent) << k.face;
    EXPECT_EQ(tm.tmDescent, k.descent) << k.face;
    EXPECT_EQ(tm.tmHeight, k.ascent + k.descent) << k.face;
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 100) << k.face;
    int w[2];
    c.dc.GetCharWidth('W', 'W', &w[0]);
    c.dc.GetCharWidth('i', 'i', &w[1]);
    EXPECT_EQ(w[0], k.widthW) << k.face;
    EXPECT_EQ(w[1], k.widthI) << k.face;
    EXPECT_EQ(c.dc.GetTextExtent("Hello"), CSize(k.hello, tm.tmHeight)) << k.face;
    EXPECT_EQ(c.dc.GetTextExtent("", 0).cx, 0);
    c.dc.SelectObject(old);
  }
}

// Fonts of every size are copies of one matched face; each measures as the
// face the font configuration matches at that size.
TEST(Fonts, EverySizeMeasuresAsTheFaceMatchedAtIt) {
  TestCanvas c(10, 10);
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (const bool bold : {false, true}) {
      for (const bool italic : {false, true}) {
        for (const int px : {7, 23, 80, 423}) {
          SCOPED_TRACE(testing::Message() << face << (bold ? " bold" : "") << (italic ? " italic" : "") << " " << px);
          LOGFONT lf = Face(face, -px);
          lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
          lf.lfItalic = italic;
          CFont font;
          ASSERT_TRUE(font.CreateFontIndirect(&lf));
          CFont* old = c.dc.SelectObject(&font);
          TEXTMETRIC tm{};
          ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
          QFont matched = gdi::ToQFont(lf);
          matched.setPixelSize(px);
          const QRawFont raw = QRawFont::fromFont(matched);
          ASSERT_TRUE(raw.isValid());
          EXPECT_EQ(tm.tmAscent, std::lround(raw.ascent()));
          EXPECT_EQ(tm.tmDescent, std::lround(raw.descent()));
          const QString letters = "AWaimxy019";
          const QList<QPointF> advances =
              raw.advancesForGlyphIndexes(raw.glyphIndexesForString(letters), QRawFont::UseDesignMetrics);
          ASSERT_EQ(advances.size(), letters.size());
          for (int i = 0; i < letters.size(); ++i) {
            const UINT ch = letters[i].unicode();
            int w = 0;
            c.dc.GetCharWidth(ch, ch, &w);
            EXPECT_EQ(w, std::lround(advances[i].x())) << letters[i].toLatin1();
          }
          c.dc.SelectObject(old);
        }
      }
    }
  }
}

// Glyphs large enough to be filled as outlines are drawn from Qt's thread
// pool for the calling thread: the pixels are those drawn on the pool's
// own thread, turned and clipped as well.
TEST(Text, LargeTextIsTheSameWhicheverThreadDrawsIt) {
  gdi::EnsureGuiApplication();
  auto draw = [](CDC& dc, int escapement) {
    dc.FillSolidRect(0, 0, 700, 500, RGB(250, 250, 240));
    CRgn clip;
    clip.CreateEllipticRgn(20, 10, 680, 490);
    dc.SelectClipRgn(&clip);
    LOGFONT lf = Face("Arial", -150, escapement);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(20, 60, 160));
    dc.TextOut(40, 320, "Qgay 12", 7);
    dc.SelectObject(old);
    dc.SelectClipRgn(nullptr);
  };
  for (const int escapement : {0, 300}) {
    SCOPED_TRACE(escapement);
    TestCanvas here(700, 500), pooled(700, 500);
    draw(here.dc, escapement);
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
      draw(pooled.dc, escapement);
      done.release();
    });
    done.acquire();
    EXPECT_GT(here.CountNot(RGB(250, 250, 240)), 5000);
    EXPECT_TRUE(here.Image() == pooled.Image());
  }
}

TEST(Fonts, HeightsPointsAndLogFonts) {
  TestCanvas c(10, 10);
  // A positive height is the cell height.
  CFont cell;
  LOGFONT lf = Face("Arial", 112);
  cell.CreateFontIndirect(&lf);
  c.dc.SelectObject(&cell);
  TEXTMETRIC tm{};
  c.dc.GetTextMetrics(&tm);
  EXPECT_NEAR(tm.tmHeight, 112, 1);
  // Tenths of a point through the DC's mapping: 12 points at 96 dpi are 16
  // pixels; in thousandths of an inch they are 166 units.
  CFont point;
  point.CreatePointFont(120, "Arial", &c.dc);
  LOGFONT back{};
  point.GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -16);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  c.dc.SetMapMode(MM_ANISOTROPIC);
  c.dc.SetWindowExt(1000, 1000);
  c.dc.SetViewportExt(96, 96);
  LOGFONT tenths = Face("Arial", 120);
  CFont mils;
  mils.CreatePointFontIndirect(&tenths, &c.dc);
  mils.GetLogFont(&back);
  EXPECT_NEAR(back.lfHeight, -167, 1);
}

// The reference point and the escapement decide where the text lands.
TEST(Text, TurnedTextLandsWhereTheEscapementSays) {
  struct Case { LONG escapement; CRect expected; };
  // Reference point (160, 160), bottom-left alignment, text "WWWW" at em 40:
  // extent 4 x 38 = 152 wide, cell 44 high (Arial: ascent 36, descent 8).
  const Case cases[] = {
      {0, CRect(160, 116, 312, 160)},
      {900, CRect(116, 8, 160, 160)},
      {1800, CRect(8, 160, 160, 204)},
      {-900, CRect(160, 160, 204, 312)},
  };
  for (const Case& k : cases) {
    TestCanvas c(320, 320);
    CFont font;
    LOGFONT lf = Face("Arial", -40, k.escapement);
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    c.dc.SetTextAlign(TA_BOTTOM | TA_LEFT);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(160, 160, "WWWW");
    CSize ext = c.dc.GetTextExtent("WWWW");
    EXPECT_EQ(ext.cx, 152);
    EXPECT_EQ(ext.cy, 44);
    CRect ink = c.InkBox(RGB(255, 255, 255));
    ASSERT_FALSE(ink.IsRectEmpty()) << k.escapement;
    CRect want = k.expected;
    // The ink lies within the turned cell and fills most of its length.
    EXPECT_GE(ink.left, want.left - 2) << k.escapement;
    EXPECT_LE(ink.right, want.right + 2) << k.escapement;
    EXPECT_GE(ink.top, want.top - 2) << k.escapement;
    EXPECT_LE(ink.bottom, want.bottom + 2) << k.escapement;
    int along = (k.escapement == 0 || k.escapement == 1800) ? ink.Width() : ink.Height();
    EXPECT_GT(along, ext.cx * 9 / 10) << k.escapement;
  }
}

TEST(Text, AlignmentBackgroundAndColour) {
  TestCanvas c(200, 60);
  CFont font;
  LOGFONT lf = Face("Courier New", -20);
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  CSize ext = c.dc.GetTextExtent("abc");
  ASSERT_EQ(ext.cx, 36);
  // Opaque: the whole cell takes the background colour.
  c.dc.SetBkMode(OPAQUE);
  c.dc.SetBkColor(RGB(0, 255, 0));
  c.dc.SetTextColor(RGB(255, 0, 0));
  c.dc.SetTextAlign(TA_TOP | TA_RIGHT);
  c.dc.TextOut(100, 10, "abc");
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(100 - 36, 10, 100, 10 + ext.cy));
  bool red = false;
  for (int y = 10; y < 10 + ext.cy; ++y)
    for (int x = 64; x < 100; ++x) red = red || c.Is(x, y, RGB(255, 0, 0));
  EXPECT_TRUE(red);
  // Transparent: only the glyphs, centred on the reference point.
  c.dc.FillSolidRect(0, 0, 200, 60, RGB(255, 255, 255));
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SetTextAlign(TA_BASELINE | TA_CENTER);
  c.dc.TextOut(100, 40, "abc");
  CRect ink = c.InkBox(RGB(255, 255, 255));
  EXPECT_NEAR(ink.CenterPoint().x, 100, 3);
  EXPECT_LE(ink.bottom, 41);
  EXPECT_FALSE(c.Is(0, 0, RGB(0, 255, 0)));
}

TEST(DrawText, FlagsTheProgramUses) {
  TestCanvas c(300, 200);
  CFont font;
  LOGFONT lf = Face("Courier New", -20);  // every character 12 wide, lines 23 high
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  struct Case { const char* text; UINT flags; int width; int height; };
  const Case cases[] = {
      {"Save && Close", DT_SINGLELINE | DT_CALCRECT, 12 * 12, 23},   // "&&" shows one "&"
      {"&File", DT_SINGLELINE | DT_CALCRECT, 4 * 12, 23},              // the prefix is not shown
      {"&File", DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX, 5 * 12, 23},
      {"one two three four", DT_WORDBREAK | DT_CALCRECT, 10 * 12, 2 * 23},  // "one two", "three four"
      {"a\r\nbb\nccc", DT_CALCRECT, 3 * 12, 3 * 23},
      {"a\tb", DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT, 8 * 12 + 12, 23},
  };
  for (const Case& k : cases) {
    CRect r(10, 10, 10 + 10 * 12 + 5, 150);
    int h = c.dc.DrawText(k.text, -1, &r, k.flags);
    EXPECT_EQ(h, k.height) << k.text;
    EXPECT_EQ(r.Width(), k.width) << k.text;
    EXPECT_EQ(r.Height(), k.height) << k.text;
  }
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 0);  // measuring draws nothing
  // Centred in both directions on one line.
  CRect box(0, 0, 300, 100);
  c.dc.DrawText("MMMM", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  CRect ink = c.InkBox(RGB(255, 255, 255));
  EXPECT_NEAR(ink.CenterPoint().x, 150, 3);
  EXPECT_NEAR(ink.CenterPoint().y, 50, 6);
  // Clipped to the rectangle unless told otherwise.
  c.dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  CRect small(0, 0, 30, 30);
  c.dc.DrawText("MMMMMMMM", -1, &small, DT_SINGLELINE);
  EXPECT_LE(c.InkBox(RGB(255, 255, 255)).right, 30);
  // The prefixed character is underlined.
  c.dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  CRect line(0, 0, 300, 40);
  c.dc.DrawText("&x", -1, &line, DT_SINGLELINE);
  CRect withPrefix = c.InkBox(RGB(255, 255, 255));
  c.dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  c.dc.DrawText("x", -1, &line, DT_SINGLELINE);
  EXPECT_GT(withPrefix.bottom, c.InkBox(RGB(255, 255, 255)).bottom);
}

TEST(Text, UnderlinedFontsDrawTheirLine) {
  TestCanvas c(200, 60);
  LOGFONT lf = Face("Arial", -30);
  lf.lfUnderline = 1;
  CFont font;
  font.CreateFontIndirect(&lf);
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.TextOut(10, 10, "ooo");
  CRect ink = c.InkBox(RGB(255, 255, 255));
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 10 + c.dc.GetTextExtent("ooo").cx);
}
