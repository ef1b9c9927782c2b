// The thumbnails of the running program's Images panel: Copy Image in a
// thumbnail's menu puts its picture on the clipboard as a picture that
// other programs can paste; "[No Background]" takes a part's fill colour
// away as one undo step.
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
#include "shell/AppDesignHost.h"
#include "shell/ColorToolBar.h"
#include "shell/ImageGallery.h"
#include "shell/ImageGalleryWorkers.h"
#include "shell/MainFrame.h"
#include "shell/ThumbnailTile.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

class ThumbnailCommandsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartFirstRun();
  }
  // A tile showing a picture of the Backgrounds folder, or the "[No
  // Background]" one, once drawn.
  CImageThumb* Tile(bool noBackground) {
    CImageGallery& gallery = frame->m_wndImageBar.m_gallery;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      CWinApp::PumpMessages();
      for (CImageThumb* tile : gallery.m_cells) {
        const CImageEntry* entry = tile->Entry();
        if (!entry || !tile->IsWindowVisible()) continue;
        // A tile in sight is painted.
        if (entry->m_nState.load() == kEntryReady) tile->RedrawWindow();
        if (entry->m_nState.load() != kEntryDrawn) continue;
        if (entry->IsNoBackground() == noBackground) return tile;
      }
    }
    return nullptr;
  }
  CImageThumb* PictureTile() { return Tile(false); }

};

TEST_F(ThumbnailCommandsTest, CopyImagePutsTheThumbnailsPictureOnTheClipboard) {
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

TEST_F(ThumbnailCommandsTest, NoBackgroundOnAPartWithOnlyAFillColourMakesItWhiteAsOneUndoStep) {
  CTavrel6View* view = theApp.GetView();
  // A blank design: no background pictures.
  theApp.GetDesignHost()->m_runNewDocumentDialog = [] { return 10; };
  frame->SendMessage(WM_COMMAND, 57600, 0);
  theApp.GetDesignHost()->m_runNewDocumentDialog = nullptr;
  frame->SendMessage(WM_COMMAND, ID_VIEW_FRONT_COVER, 0);
  CRichChild* front = view->FindItem("Front Cover");
  ASSERT_NE(front, nullptr);
  ASSERT_EQ(view->GetSelectedItem(), front);
  auto fill = [&] { return *static_cast<const COLORREF*>(front->m_arColors[0]); };

  // Coloured from the colour tool bar's first cell.
  CColorToolBar& colours = frame->m_wndColorBar;
  const CPoint cell = colours.m_rcPalette.TopLeft() + CPoint(3, 3);
  colours.OnLButtonDown(MK_LBUTTON, cell);
  colours.OnLButtonUp(0, cell);
  ASSERT_NE(fill(), RGB(255, 255, 255));
  const COLORREF coloured = fill();
  const INT_PTR steps = view->m_undoSteps.GetSize();

  // The last tile: the panel scrolled to its end.
  for (int i = 0; i < 4; ++i) frame->m_wndImageBar.OnVScroll(SB_PAGEDOWN, 0, nullptr);
  CImageThumb* none = Tile(true);
  ASSERT_NE(none, nullptr);
  none->OnLButtonDown(MK_LBUTTON, CPoint(50, 50));
  none->OnLButtonUp(0, CPoint(50, 50));
  EXPECT_EQ(fill(), RGB(255, 255, 255));
  EXPECT_EQ(view->m_undoSteps.GetSize(), steps + 1);
  // Once white there is nothing more to take away.
  none->OnLButtonDown(MK_LBUTTON, CPoint(50, 50));
  none->OnLButtonUp(0, CPoint(50, 50));
  EXPECT_EQ(view->m_undoSteps.GetSize(), steps + 1);
  frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  EXPECT_EQ(fill(), coloured);
  theApp.GetDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
