// The one-time image tip after the first click on a thumbnail: the message
// dialog with its text, as tall as its lines, the check box and the button
// right below them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "GalleryTestSupport.h"
#include "controls/MessageDlg.h"
#include "platform/window/PaintDC.h"

using namespace gallerytest;

namespace {

class TipLabel : public RecordingLabel {
 public:
  BOOL TakeImageTip() override { return TRUE; }
  void ImageTipShown(BOOL ticked) override {
    ++m_nShown;
    m_bTicked = ticked;
  }
  int m_nShown = 0;
  BOOL m_bTicked = FALSE;
};

struct TipLayout {
  CString title, text;
  CRect icon, edit, check, button;
  int lineHeight = 0;
};

}  // namespace

TEST_F(ProgramFrame, TheImageTipIsAsTallAsItsLines) {
  CImageTable table;
  TipLabel label;
  CImageThumb tile;
  ASSERT_TRUE(tile.CreateTile(&m_frame, &table, &label));
  TipLayout seen;
  bool answered = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = dynamic_cast<CMessageDlg*>(CWnd::FromHandle(QApplication::activeModalWidget()));
    if (!dlg || answered) return;
    answered = true;
    seen.title = dlg->GetWindowText();
    seen.text = dlg->m_edit.GetWindowText();
    auto place = [&](CWnd& w) {
      CRect r;
      w.GetWindowRect(&r);
      dlg->ScreenToClient(&r);
      return r;
    };
    seen.icon = place(dlg->m_icon);
    seen.edit = place(dlg->m_edit);
    seen.check = place(dlg->m_check);
    seen.button = place(dlg->m_button1);
    CClientDC dc(&dlg->m_edit);
    CFont* old = dlg->m_edit.GetFont() ? dc.SelectObject(dlg->m_edit.GetFont()) : nullptr;
    seen.lineHeight = dc.GetTextExtent(" ").cy;
    if (old) dc.SelectObject(old);
    dlg->m_check.SetCheck(BST_CHECKED);
    dlg->m_button1.Click();
  });
  poll.start();
  tile.OnTimer(1120);
  poll.stop();
  ASSERT_TRUE(answered);
  EXPECT_EQ(seen.title, " Vinacle Tip:");
  EXPECT_EQ(seen.text.Left(47), "There are 4 ways to add an image to the label:\r");
  // Ten lines (five of text, four blank ones between them and the closing
  // blank one) and nothing more below them.
  ASSERT_GT(seen.lineHeight, 0);
  EXPECT_EQ(seen.edit.Height(), 10 * seen.lineHeight);
  EXPECT_EQ(seen.check.top, seen.edit.bottom + 15);
  EXPECT_EQ(seen.button.top, seen.check.bottom + 15);
  EXPECT_GE(seen.edit.left, seen.icon.right);
  // Ticked: never again.
  EXPECT_EQ(label.m_nShown, 1);
  EXPECT_TRUE(label.m_bTicked);
  tile.DestroyWindow();
}
