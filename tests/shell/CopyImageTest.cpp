// Copy Image in a thumbnail's menu of the running program's Images panel:
// the thumbnail's picture goes to the clipboard as a picture that other
// programs can paste.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "shell/ImageGallery.h"
#include "shell/MainFrame.h"
#include "shell/ThumbnailTile.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

class CopyImageTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = std::make_unique<DialogScript>();
    script->Add(Dismiss());  // the New Document dialog of a first run
    Start();
    frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
  }
  // A tile showing a picture of the Backgrounds folder, once drawn.
  CImageThumb* PictureTile() {
    CImageGallery& gallery = frame->m_wndImageBar.m_gallery;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      CWinApp::PumpMessages();
      for (CImageThumb* tile : gallery.m_cells)
        if (tile->IsWindowVisible() && tile->IsDraggable()) return tile;
    }
    return nullptr;
  }

  std::unique_ptr<DialogScript> script;
  CMainFrame* frame = nullptr;
};

TEST_F(CopyImageTest, CopyImagePutsTheThumbnailsPictureOnTheClipboard) {
  CImageThumb* tile = PictureTile();
  ASSERT_NE(tile, nullptr);
  const QImage picture(QString::fromLocal8Bit(tile->Entry()->m_strPath.GetString()));
  ASSERT_FALSE(picture.isNull());
  QGuiApplication::clipboard()->clear();

  // Right click, then "Copy Image" in the menu that comes up.
  static bool offered = false;
  CMenu::Chooser old = CMenu::SetChooser([](const CMenu& menu) {
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
      if (menu.GetMenuItemID(static_cast<int>(i)) == ID_EDIT_COPY_IMAGE) offered = true;
    return offered ? ID_EDIT_COPY_IMAGE : 0u;
  });
  tile->OnRButtonDown(0, CPoint(50, 50));
  CPoint at(50, 50);
  tile->ClientToScreen(&at);
  tile->OnContextMenu(tile, at);
  CMenu::SetChooser(old);
  for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
  ASSERT_TRUE(offered);

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.size(), picture.size());
  // The same picture, as decoded from its file.
  const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
  int far = 0;
  for (int y = 0; y < copied.height(); y += 7)
    for (int x = 0; x < copied.width(); x += 7) {
      const QRgb a = copied.pixel(x, y), b = expected.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8)
        ++far;
    }
  EXPECT_EQ(far, 0);
  // The design is as it was: no item was added for the copy.
  EXPECT_EQ(theApp.GetView()->FindItem("Image(1)"), nullptr);
  EXPECT_FALSE(theApp.GetDocument()->IsModified());
  EXPECT_TRUE(theApp.GetView()->m_strMenuImagePath.IsEmpty());
}

}  // namespace
