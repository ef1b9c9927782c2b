// Tips as the user sees them: the tip shown over its tool, its lines broken
// at the maximum width and nowhere else.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "WindowTestUtil.h"
#include "platform/controls/ToolTipCtrl.h"

namespace {

// Raises a tip by sending the tool's window the help event that a resting pointer causes, then
// measures the label Qt shows to learn where the text was broken. ShownTip looks for that label by
// class name among the visible top-level widgets and gives null when no tip is up. The texts are
// sized with the tip font's own metrics, so the widths hold for whatever font is installed. Each
// case hides its tip at the end, because the next search could otherwise find the old one.
QLabel* ShownTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) return static_cast<QLabel*>(w);
  return nullptr;
}

TEST(ToolTip, BreaksLinesAtBlanksOnlyPastTheMaximumWidth) {
  EnsureTestApp();
  const QFontMetrics fm(QToolTip::font());
  auto repeat = [](const char* word, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + QString(word);
    return s;
  };
  // Words repeated until the line is as wide as asked.
  auto lineOf = [&](int width) {
    // Starts at one word, so the line is never empty, and stops at the last count that still fits
    // the width.
    int n = 1;
    while (fm.horizontalAdvance(repeat("Pictures", n + 1)) <= width) ++n;
    return repeat("Pictures", n);
  };
  struct Case {
    const char* name;
    QString text;
    int lines;      // lines shown
    bool widerThanMax;
  };
  const Case cases[] = {
      {"a folder line of 300 pixels stays whole", "beach.jpg\n" + lineOf(300), 2, false},
      {"a line of 390 pixels stays whole", lineOf(390), 1, false},
      {"a line of 700 pixels breaks in two", lineOf(700), 2, false},
      {"a word wider than the maximum keeps its line", QString(80, 'x'), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "tool", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 120), nullptr, 0));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    tip.SetMaxTipWidth(400);
    tip.AddTool(&owner, c.text.toLatin1().constData());
    tip.Activate(TRUE);
    QHelpEvent hover(QEvent::ToolTip, QPoint(20, 20), owner.m_hWnd->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(owner.m_hWnd, &hover);
    QLabel* shown = ShownTip();
    ASSERT_NE(shown, nullptr);
    const int margins = shown->contentsMargins().left() + shown->contentsMargins().right() + 2 * shown->margin() + 8;
    const int textWidth = shown->width() - margins;
    if (c.widerThanMax) {
      EXPECT_GT(textWidth, 400);
    } else {
      EXPECT_LE(textWidth, 400);
    }
    int widest = 0;
    for (const QString& line : c.text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    // Holds only where no break is expected: the 700 pixel text is one line in the source but two
    // on screen, so it is passed over.
    if (c.lines == static_cast<int>(c.text.split('\n').size())) {
      EXPECT_GE(shown->width(), widest);  // no line broken
    }
    const int lineHeight = fm.lineSpacing();
    EXPECT_GE(shown->height(), c.lines * lineHeight);
    // Together with the check above this pins the line count: two lines need a height from 2 line
    // heights to under 3 plus 8 pixels.
    EXPECT_LT(shown->height(), (c.lines + 1) * lineHeight + 8);
    QToolTip::hideText();
    tip.DestroyWindow();
    owner.DestroyWindow();
  }
}

}  // namespace
