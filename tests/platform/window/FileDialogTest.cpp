// The common file dialogs, driven by the test.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "WindowTestUtil.h"
#include "platform/dialog/FileDialog.h"
#include "platform/system/MessageBox.h"

namespace {

// Filter strings are split into descriptions and pattern lists, and file dialogs are run through
// to their result. AcceptWith is called before DoModal; its timer then acts inside the dialog's
// event loop, accepting the given name or rejecting when it is empty. The paths and names are read
// from the dialog object after DoModal has returned.
TEST(FileFilters, SplitTheClassLibrarysForm) {
  // The "Pictures" part has a blank after its first semicolon, which must not become part of
  // "*.jpg".
  const auto f = AfxParseFileFilter("Vinacle Files (*.vnl)|*.vnl|Pictures|*.bmp; *.jpg;*.png|All Files (*.*)|*.*||");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].description, "Vinacle Files (*.vnl)");
  EXPECT_EQ(f[0].patterns, (std::vector<CString>{"*.vnl"}));
  EXPECT_EQ(f[1].patterns, (std::vector<CString>{"*.bmp", "*.jpg", "*.png"}));
  EXPECT_EQ(f[2].patterns, (std::vector<CString>{"*.*"}));
  EXPECT_TRUE(AfxParseFileFilter("").empty());
  EXPECT_TRUE(AfxParseFileFilter("||").empty());
  EXPECT_EQ(AfxParseFileFilter("Text|*.txt").size(), 1u);
}

// Accepts the file dialog that is open with a name typed.
void AcceptWith(const QString& name, bool* sawFilter, int* filterCount) {
  // Captures by value, since the arguments are gone when the timer fires. The two pointers must
  // stay valid until then.
  QTimer::singleShot(50, [=] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dlg = d;
    }
    ASSERT_NE(dlg, nullptr);
    if (filterCount) *filterCount = static_cast<int>(dlg->nameFilters().size());
    if (sawFilter) *sawFilter = dlg->nameFilters().front().contains("*.vnl");
    if (name.isEmpty()) {
      dlg->reject();
      return;
    }
    dlg->selectFile(name);
    if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QFileInfo(name).fileName());
    // accept is protected in QFileDialog, so it is called by name; the direct connection runs it
    // before the call returns.
    QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
  });
}

TEST(FileDialogs, OpenAndSaveStartWhereTheyAreToldAndAddTheDefaultExtension) {
  EnsureTestApp();
  QTemporaryDir dir;
  const QString existing = dir.path() + "/cover.vnl";
  std::ofstream(existing.toStdString()) << "x";

  CFileDialog open(TRUE, "vnl", nullptr, OFN_FILEMUSTEXIST, "Vinacle Files (*.vnl)|*.vnl|All Files (*.*)|*.*||");
  const std::string initial = dir.path().toStdString();
  // initial stays in scope past DoModal, so the pointer is still good while the dialog runs.
  open.m_ofn.lpstrInitialDir = initial.c_str();
  bool sawFilter = false;
  int filters = 0;
  AcceptWith(existing, &sawFilter, &filters);
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_TRUE(sawFilter);
  EXPECT_EQ(filters, 2);
  EXPECT_EQ(open.GetPathName(), CString(existing.toStdString()));
  EXPECT_EQ(open.GetFileName(), "cover.vnl");
  EXPECT_EQ(open.GetFileExt(), "vnl");
  EXPECT_EQ(open.GetFileTitle(), "cover");

  CFileDialog save(FALSE, "vnl", (dir.path() + "/proposed").toStdString().c_str(), OFN_OVERWRITEPROMPT,
                   "Vinacle Files (*.vnl)|*.vnl||");
  AcceptWith(dir.path() + "/new label", nullptr, nullptr);
  ASSERT_EQ(save.DoModal(), IDOK);
  // The typed name had no extension, so "vnl" was added.
  EXPECT_EQ(save.GetPathName(), CString((dir.path() + "/new label.vnl").toStdString()));

  CFileDialog cancelled(TRUE);
  AcceptWith(QString(), nullptr, nullptr);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(cancelled.GetPathName().IsEmpty());
}

}  // namespace
