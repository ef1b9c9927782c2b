// The export dialog driven on the offscreen platform: its lists, readouts
// and stored choices, an export to a real file, and the ways an export ends
// without a file (no memory, a failed save, Cancel).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "ExportSupport.h"
#include "TemplateSupport.h"
#include "design/DesignHost.h"
#include "platform/window/WndPrivate.h"
#include "print/ExportImageDlg.h"
#include "print/PrintContext.h"
#include "shell/Settings.h"

using namespace exporttest;

namespace {

// The dialog with the save dialog and the message dialog replaced.
class TestExportDlg : public CExportImageDlg {
 public:
  using CExportImageDlg::CExportImageDlg;
  BOOL ChooseFile(const CString& ext, const CString& filter, CString& path) override {
    seenExt = ext;
    seenFilter = filter;
    if (chosen.IsEmpty()) return FALSE;
    path = chosen;
    return TRUE;
  }
  int ShowMessage(const CString& text, int, const CString&) override {
    messages.push_back(text);
    if (onMessage) onMessage();
    return 1;
  }
  CString chosen;
  CString seenExt, seenFilter;
  std::vector<CString> messages;
  std::function<void()> onMessage;
};

struct DialogFixture : ExportFixture {
  // Runs the dialog; act runs once it is up (after the first preview).
  int Run(const std::function<void(TestExportDlg&)>& act) {
    TestExportDlg dlg(nullptr, &view, &settings);
    dialog = &dlg;
    const int result = templatetest::RunModal<TestExportDlg>(dlg, act);
    messages = dlg.messages;
    dialog = nullptr;
    return result;
  }
  static CString Text(CWnd& w) { return w.GetWindowText(); }
  static std::vector<CString> Entries(CComboBox& box) {
    std::vector<CString> out;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString s;
      box.GetLBText(i, s);
      out.push_back(s);
    }
    return out;
  }
  // The export's end: the timer closes the dialog or reports and goes idle.
  static void Later(int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); }

  CSettings settings;
  TestExportDlg* dialog = nullptr;
  std::vector<CString> messages;
};

}  // namespace

TEST(ExportImageDlg, FixExtension) {
  struct Case {
    const char* chosen;
    const char* ext;
    const char* path;
  };
  for (const Case& c : {Case{"/p/Cover.PNG", ".png", "/p/Cover.png"}, Case{"/p/Cover", ".png", "/p/Cover.png"},
                        Case{"/p/Cover.jpg", ".png", "/p/Cover.jpg.png"}, Case{"/P/Cover.png", ".png", "/P/Cover.png"},
                        Case{"/p/a.Tif", ".tif", "/p/a.tif"}, Case{"", ".bmp", ".bmp"}})
    EXPECT_STREQ(CExportImageDlg::FixExtension(c.chosen, c.ext), c.path) << c.chosen;
}

TEST(ExportImageDlg, ListsReadoutsAndStoredChoices) {
  DialogFixture fx;
  fx.settings.m_strUnits = "Inches";
  std::vector<CString> labels, types, overlaps, borders;
  CString pixels, physical;
  EXPECT_EQ(fx.Run([&](TestExportDlg& d) {
              labels = DialogFixture::Entries(d.m_cbLabel);
              types = DialogFixture::Entries(d.m_cbImageType);
              overlaps = DialogFixture::Entries(d.m_cbOverlap);
              borders = DialogFixture::Entries(d.m_cbBorder);
              pixels = DialogFixture::Text(d.m_stPixelSize);
              physical = DialogFixture::Text(d.m_stPhysicalSize);
              // The back cover offers fold lines; the choices are stored on the way out.
              d.m_cbLabel.SetCurSel(1);
              d.OnSelchangeLabel();
              d.m_cbBorder.SetCurSel(3);
              d.m_cbResolution.SetCurSel(2);
              d.OnCancel();
            }),
            IDCANCEL);
  EXPECT_EQ(labels, (std::vector<CString>{"Front Cover", "Back Cover", "Disc Label"}));
  EXPECT_EQ(types.size(), 4u);
  EXPECT_STREQ(types[2], "PNG File (*.png)");
  EXPECT_EQ(overlaps, (std::vector<CString>{"0.00 ''", "0.05 ''", "0.10 ''", "0.15 ''"}));
  EXPECT_EQ(borders, (std::vector<CString>{"No Border", "Border"}));  // the disc
  const CRichChild* disc = fx.view.FindItem("Disc 1");
  const int side = static_cast<int>(300 * disc->m_nWidth * 0.001);
  CString expect;
  expect.Format("%d x %d pixels ", side, side);
  EXPECT_STREQ(pixels, expect);
  expect.Format("%.3f x %.3f inches", side / 300.0, side / 300.0);
  EXPECT_STREQ(physical, expect);
  EXPECT_EQ(fx.settings.m_nExportChoice[0], 1);
  EXPECT_EQ(fx.settings.m_nExportChoice[1], 2);
  EXPECT_EQ(fx.settings.m_nExportChoice[2], 2);
  EXPECT_EQ(fx.settings.m_nExportChoice[3], 3);
  EXPECT_EQ(fx.settings.m_nExportChoice[4], 0);
  EXPECT_GE(fx.settings.m_ptExportDlg.x, 0) << "the position is stored";
  EXPECT_FALSE(fx.settings.m_strExportPath.IsEmpty()) << "the pictures folder";
}

TEST(ExportImageDlg, BorderListsOfEachPart) {
  DialogFixture fx;
  fx.view.m_strDiscMode = "Double";
  fx.view.CreatePages();
  std::vector<std::vector<CString>> lists;
  std::vector<CString> labels;
  int keptIndex = -1;
  fx.settings.m_nExportChoice[3] = 1;
  fx.view.FindItem("Front Cover")->m_nFolded = 0;
  fx.Run([&](TestExportDlg& d) {
    labels = DialogFixture::Entries(d.m_cbLabel);
    for (int label = 0; label < 4; ++label) {
      d.m_cbLabel.SetCurSel(label);
      d.OnSelchangeLabel();
      lists.push_back(DialogFixture::Entries(d.m_cbBorder));
      if (label == 2) keptIndex = d.m_cbBorder.GetCurSel();
    }
    // The folded front cover offers its fold line.
    fx.view.FindItem("Front Cover")->m_nFolded = 1;
    d.m_cbLabel.SetCurSel(0);
    d.OnSelchangeLabel();
    lists.push_back(DialogFixture::Entries(d.m_cbBorder));
    d.OnCancel();
  });
  EXPECT_EQ(labels, (std::vector<CString>{"Front Cover", "Back Cover", "Disc 1", "Disc 2"}));
  const std::vector<CString> plain{"No Border", "Border"};
  EXPECT_EQ(lists[0], plain);
  EXPECT_EQ(lists[1], (std::vector<CString>{"No Border", "Border", "Fold Lines", "Border & Fold Lines"}));
  EXPECT_EQ(lists[2], plain);
  EXPECT_EQ(lists[3], plain);
  EXPECT_EQ(lists[4], (std::vector<CString>{"No Border", "Border", "Fold Line", "Border & Fold Line"}));
  EXPECT_EQ(keptIndex, 1) << "the border index is kept";
}

// A stored part beyond the list (Disc 2 on a single design) selects nothing:
// the readouts show zero, and Save Image ends, as for a part of no size, in
// the memory message with the dialog open and no file written.
TEST(ExportImageDlg, NoPartOrAPartOfNoSize) {
  for (const bool beyond : {true, false}) {
    SCOPED_TRACE(beyond ? "no part chosen" : "a part of no size");
    DialogFixture fx;
    fx.settings.m_strUnits = "Millimeters";
    if (beyond)
      fx.settings.m_nExportChoice[0] = 3;
    else
      fx.view.FindItem("Disc 1")->m_nWidth = 0;
    CString pixels, physical;
    int label = 0;
    BOOL saveShown = FALSE;
    fx.Run([&](TestExportDlg& d) {
      label = d.m_cbLabel.GetCurSel();
      pixels = DialogFixture::Text(d.m_stPixelSize);
      physical = DialogFixture::Text(d.m_stPhysicalSize);
      d.chosen = "/tmp/vinacle-never-written.png";
      d.onMessage = [&] {
        DialogFixture::Later(0, [&] {
          saveShown = d.m_btnSave.IsWindowVisible();
          d.OnCancel();
        });
      };
      d.OnOK();
    });
    EXPECT_EQ(label, beyond ? -1 : 2);
    EXPECT_STREQ(pixels, "0 x 0 pixels ");
    EXPECT_STREQ(physical, "0.0 x 0.0 millimeters");
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_STREQ(fx.messages[0],
                 "Your computer does not have enough memory to complete this operation.\r\n\r\n"
                 "Please choose a smaller resolution (300 DPI or below).");
    EXPECT_TRUE(saveShown);
    EXPECT_NE(access("/tmp/vinacle-never-written.png", F_OK), 0);
  }
}

TEST(ExportImageDlg, SavesTheChosenPartAndCloses) {
  DialogFixture fx;
  const std::string folder = MakeTempFolder();
  CString ext, filter;
  const int result = fx.Run([&](TestExportDlg& d) {
    d.m_cbImageType.SetCurSel(1);  // JPEG
    d.m_cbResolution.SetCurSel(0);
    d.chosen = (folder + "/Disc.JPG").c_str();
    d.OnOK();
    ext = d.seenExt;
    filter = d.seenFilter;
    EXPECT_FALSE(d.m_btnSave.IsWindowVisible()) << "Save Image hidden during the export";
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(ext, ".jpg");
  EXPECT_STREQ(filter, "JPEG File (*.jpg)|*.jpg||");
  const std::string path = folder + "/Disc.jpg";
  EXPECT_STREQ(fx.settings.m_strExportPath, path.c_str());
  const int side = static_cast<int>(150 * fx.view.FindItem("Disc 1")->m_nWidth * 0.001);
  EXPECT_EQ(Identify(path, "%m %w %h %x"),
            "JPEG " + std::to_string(side) + " " + std::to_string(side) + " 150");
  EXPECT_TRUE(fx.messages.empty());
  Shell("rm -rf '" + folder + "'");
}

// A failed save says so; the dialog stays open with Save Image shown and
// the earlier file whole.
TEST(ExportImageDlg, FailedSaveIsReportedAndTheDialogStays) {
  DialogFixture fx;
  BOOL saveShown = FALSE;
  const int result = fx.Run([&](TestExportDlg& d) {
    d.chosen = "/nonexistent-folder/disc.png";
    d.onMessage = [&] {
      DialogFixture::Later(0, [&] {
        saveShown = d.m_btnSave.IsWindowVisible();
        EXPECT_FALSE(d.m_pJob);
        d.OnCancel();
      });
    };
    d.OnOK();
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(fx.messages.size(), 1u);
  EXPECT_NE(fx.messages[0].Find("could not be saved"), -1) << fx.messages[0].GetString();
  EXPECT_TRUE(saveShown);
}

TEST(ExportImageDlg, NotEnoughMemory) {
  DialogFixture fx;
  CExportJob::SetAllocationLimit(1000);
  BOOL saveShown = FALSE;
  int resolution = -1;
  fx.Run([&](TestExportDlg& d) {
    d.m_cbResolution.SetCurSel(2);
    d.chosen = "/tmp/vinacle-never-written.png";
    d.onMessage = [&] {
      DialogFixture::Later(0, [&] {
        saveShown = d.m_btnSave.IsWindowVisible();
        resolution = d.m_cbResolution.GetCurSel();
        d.OnCancel();
      });
    };
    d.OnOK();
  });
  CExportJob::SetAllocationLimit(0);
  ASSERT_EQ(fx.messages.size(), 1u);
  EXPECT_STREQ(fx.messages[0],
               "Your computer does not have enough memory to complete this operation.\r\n\r\n"
               "Please choose a smaller resolution (300 DPI or below).");
  EXPECT_TRUE(saveShown);
  EXPECT_EQ(resolution, 2) << "the choices stay";
  EXPECT_NE(access("/tmp/vinacle-never-written.png", F_OK), 0);
}

// Cancel while the workers run: the dialog closes at once and no file
// appears afterwards.
TEST(ExportImageDlg, CancelDuringTheExport) {
  DialogFixture fx;
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/disc.png";
  const int result = fx.Run([&](TestExportDlg& d) {
    d.m_cbResolution.SetCurSel(2);
    d.chosen = path.c_str();
    d.OnOK();
    ASSERT_TRUE(d.m_pJob);
    d.OnCancel();
    EXPECT_FALSE(d.m_pJob);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_EQ(CountEntries(folder), 0);
  Shell("rm -rf '" + folder + "'");
}

// The title counts dots while the export runs.
TEST(ExportImageDlg, TitleShowsTheProgress) {
  DialogFixture fx;
  const std::string folder = MakeTempFolder();
  std::vector<CString> titles;
  fx.Run([&](TestExportDlg& d) {
    d.m_cbResolution.SetCurSel(2);
    d.chosen = (folder + "/disc.tif").c_str();
    d.m_cbImageType.SetCurSel(3);
    d.OnOK();
    titles.push_back(d.GetWindowText());
    for (int i = 0; i < 3; ++i) {
      d.OnTimer(CExportImageDlg::kProgressTimer);
      if (d.m_pJob) titles.push_back(d.GetWindowText());
    }
  });
  ASSERT_GE(titles.size(), 2u);
  EXPECT_STREQ(titles[0], " Creating Image File");
  EXPECT_TRUE(titles[1] == " Creating Image File ." || titles[1] == " Saving Image File .") << titles[1].GetString();
  Shell("rm -rf '" + folder + "'");
}

// The real save dialog: Return in its file name box saves once, with the
// name typed there, and opens no second save dialog; Escape in it cancels
// the save dialog only.
TEST(ExportImageDlg, ReturnInTheSaveDialogSavesOnce) {
  ExportFixture fx;
  CSettings settings;
  const std::string folder = MakeTempFolder();
  settings.m_strExportPath = folder.c_str();
  settings.m_nExportChoice[1] = 2;  // PNG
  settings.m_nExportChoice[2] = 0;  // 150 DPI
  struct Seen {
    int dialogs = 0;
    QPointer<QFileDialog> current;  // null once that dialog is gone
    QElapsedTimer since;
  } seen;
  // Each save dialog that comes up: the first is given Escape, the second
  // a name and Return; any later one is a fault and is closed.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    if (dlg == seen.current) {
      // A key that did not reach it: the save dialog would stay forever.
      if (seen.since.elapsed() > 2000) dlg->reject();
      return;
    }
    seen.current = dlg;
    ++seen.dialogs;
    seen.since.start();
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    if (!name || seen.dialogs > 2) {
      dlg->reject();
      return;
    }
    name->setFocus();
    const bool first = seen.dialogs == 1;
    if (!first) name->setText("Typed");
    const int key = first ? Qt::Key_Escape : Qt::Key_Return;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, key, Qt::NoModifier, first ? "\x1b" : "\r");
      QApplication::sendEvent(name, &e);
    }
  });
  watch.start(20);
  CExportImageDlg dlg(nullptr, &fx.view, &settings);
  int afterEscape = -1;
  const int result = templatetest::RunModal<CExportImageDlg>(dlg, [&](CExportImageDlg& d) {
    d.OnOK();  // Escape: back in the export dialog, still open
    afterEscape = d.m_btnSave.IsWindowVisible() ? 1 : 0;
    if (!d.m_pJob) d.OnOK();  // Return: the export runs and closes the dialog
  });
  watch.stop();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(afterEscape, 1);
  EXPECT_EQ(seen.dialogs, 2) << "one save dialog for each Save Image";
  const std::string path = folder + "/Typed.png";
  EXPECT_EQ(Identify(path, "%m"), "PNG");
  EXPECT_EQ(CountEntries(folder), 1);
  Shell("rm -rf '" + folder + "'");
}
