// The New Document dialog driven on the offscreen platform: its codes, the
// double click, Cancel and Escape, the main frame's File > New flag and its
// case pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"
#include "print/NewDocumentDlg.h"
#include "print/TemplateContext.h"
#include "platform/window/WndPrivate.h"
#include "res/ShellIds.h"
#include "shell/MainFrame.h"

namespace {

// Runs the New Document dialog modally with nobody at the screen and checks the code that DoModal
// returns. RunDialog starts its timers before DoModal blocks, so the test's action runs in the
// dialog's own event loop. What the dialog shows is copied into Seen just before the action, which
// may close it. An action has to end the dialog itself; otherwise the second timer ends it with
// -99, which no test expects.
struct Seen {
  int count = 0;
  int selected = -1;
  CString first, last, check, title;
  BOOL ticked = FALSE;
  // Starts at 1, so the expected 0 can only come from the dialog clearing the flag while it is
  // open.
  BYTE flagWhileOpen = 1;
};

// The flag starts enabled and disc at 2, so the checks after DoModal prove that the dialog
// restored the one and set the other to 1.
int RunDialog(const std::function<void(CNewDocDlg&)>& act, Seen* seen = nullptr) {
  BYTE flag = 1;
  int disc = 2;
  // Only these two pointers are replaced; whatever else a test connected to the context beforehand
  // stays in force while the dialog runs.
  TemplateContext().pFileNewOpenEnabled = &flag;
  TemplateContext().pCurrentDisc = &disc;
  CNewDocDlg dlg;
  // VINACLE_SHOWCASE_MS keeps the dialog on screen that long (screenshots);
  // the timers are objects of this call, so none outlives the dialog.
  const char* hold = std::getenv("VINACLE_SHOWCASE_MS");
  QTimer start, stop;
  start.setSingleShot(true);
  stop.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout, [&] {
    if (seen) {
      seen->count = dlg.m_list.GetCount();
      seen->selected = dlg.m_list.GetCurSel();
      dlg.m_list.GetText(0, seen->first);
      dlg.m_list.GetText(3, seen->last);
      seen->check = dlg.m_check.GetWindowText();
      seen->ticked = dlg.m_check.GetCheck() == BST_CHECKED;
      seen->title = dlg.GetWindowText();
      seen->flagWhileOpen = flag;
    }
    act(dlg);
  });
  QObject::connect(&stop, &QTimer::timeout, [&] { dlg.EndDialog(-99); });  // never hang
  start.start(hold ? std::atoi(hold) : 0);
  // With a hold of 3000 the action runs at 3 s and the forced end comes at 23 s.
  stop.start((hold ? std::atoi(hold) : 0) + 20000);
  const int result = static_cast<int>(dlg.DoModal());
  EXPECT_EQ(flag, 1) << "File > New and Open enabled again";
  EXPECT_EQ(disc, 1) << "Read CD results go to disc 1";
  // The context still points at the locals flag and disc, so it is reset before they go out of
  // scope.
  TemplateContext() = CTemplateContext();
  return result;
}

void Select(CNewDocDlg& d, int entry, BOOL tick) {
  d.m_list.SetCurSel(entry);
  d.m_check.SetCheck(tick ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

TEST(NewDocumentDlg, StartsOnTheFirstLayoutWithTheDefaultDesign) {
  Seen seen;
  EXPECT_EQ(RunDialog([](CNewDocDlg& d) { d.OnOK(); }, &seen), 11);
  EXPECT_EQ(seen.count, 4);
  EXPECT_EQ(seen.selected, 0);
  EXPECT_STREQ(seen.first, "  CD Jewel Case  (Single Disc)");
  EXPECT_STREQ(seen.last, "  DVD Case  (Double Disc)");
  EXPECT_STREQ(seen.check, "Use Default Template.");
  EXPECT_TRUE(seen.ticked);
  EXPECT_STREQ(seen.title, " New Document");
  EXPECT_EQ(seen.flagWhileOpen, 0) << "File > New and Open disabled while open";
}

// A code is (entry + 1) * 10, plus 1 with the box ticked: entry 2 ticked gives 31. The two
// combinations not listed, 11 and 30, are covered by the tests before and after this one.
TEST(NewDocumentDlg, Codes) {
  struct Case {
    int entry;
    BOOL tick;
    int code;
  };
  for (const Case& c : {Case{0, FALSE, 10}, Case{1, TRUE, 21}, Case{1, FALSE, 20}, Case{2, TRUE, 31},
                        Case{3, FALSE, 40}, Case{3, TRUE, 41}}) {
    EXPECT_EQ(RunDialog([&](CNewDocDlg& d) {
                Select(d, c.entry, c.tick);
                static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
              }),
              c.code);
  }
}

TEST(NewDocumentDlg, DoubleClickActsAsOK) {
  EXPECT_EQ(RunDialog([](CNewDocDlg& d) {
              Select(d, 2, FALSE);
              auto* list = qobject_cast<QListWidget*>(d.m_list.m_hWnd);
              // A failed ASSERT leaves only the lambda; the dialog then stays open until the stop
              // timer ends it.
              ASSERT_TRUE(list);
              emit list->itemDoubleClicked(list->item(2));
            }),
            30);
}

TEST(NewDocumentDlg, CancelAndEscape) {
  EXPECT_EQ(RunDialog([](CNewDocDlg& d) { static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click(); }), -1);
  // The key goes to the list, not to the dialog, so Escape has to cancel even when a child control
  // receives it.
  EXPECT_EQ(RunDialog([](CNewDocDlg& d) {
              QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
              QCoreApplication::sendEvent(d.m_list.m_hWnd, &e);
            }),
            -1);
}

TEST(NewDocumentDlg, DefaultDesignOfEachLayout) {
  EXPECT_STREQ(CNewDocDlg::DefaultDesignOf(11), "Default1.vnl");
  EXPECT_STREQ(CNewDocDlg::DefaultDesignOf(21), "Default2.vnl");
  EXPECT_STREQ(CNewDocDlg::DefaultDesignOf(31), "Default1_dvd.vnl");
  EXPECT_STREQ(CNewDocDlg::DefaultDesignOf(41), "Default2_dvd.vnl");
  EXPECT_TRUE(CNewDocDlg::DefaultDesignOf(-1).IsEmpty());
}

// Each layout shows the main frame's picture of its case, as the running
// program connects them.
TEST(NewDocumentDlg, ShowsTheMainFramesCasePictures) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadImageList(IDB_CASE_ICONS, frame.m_ilCaseIcons, 37, 32, 4));
  ConnectTemplateContext(&frame, nullptr);
  std::vector<QImage> shown, expected;
  RunDialog([&](CNewDocDlg& d) {
    auto* list = qobject_cast<QListWidget*>(d.m_list.m_hWnd);
    ASSERT_TRUE(list);
    const QImage view = list->viewport()->grab().toImage();
    // The expected pictures are drawn on the plain window colour, which a highlighted row would
    // not match.
    for (int entry = 1; entry < 4; ++entry) {  // entry 0 is selected
      CRect r;
      d.m_list.GetItemRect(entry, &r);
      // Each picture sits 4 pixels from the left and centred in its row: a row 40 high starting at
      // 40 puts it at 40 + (40 - 32) / 2 = 44.
      const QImage icon = view.copy(r.left + 4, r.top + (r.Height() - 32) / 2, 37, 32);
      // Both sides are converted to one format because QImage's comparison also compares formats.
      shown.push_back(icon.convertToFormat(QImage::Format_RGB32));
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap bitmap;
      bitmap.CreateCompatibleBitmap(&dc, 37, 32);
      CBitmap* old = dc.SelectObject(&bitmap);
      // A transparent draw leaves the pixels around the picture alone, so the background has to be
      // filled first.
      dc.FillSolidRect(0, 0, 37, 32, GetSysColor(COLOR_WINDOW));
      frame.m_ilCaseIcons.Draw(&dc, entry, CPoint(0, 0), ILD_TRANSPARENT);
      dc.SelectObject(old);
      expected.push_back(gdi::BitmapPicture(bitmap.GetSafeHandle()).convertToFormat(QImage::Format_RGB32));
    }
    d.OnCancel();
  });
  // Stops before the indexing below if the action returned early and left the vectors empty.
  ASSERT_EQ(shown.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown[i] == expected[i]) << "entry " << i + 1;
}
