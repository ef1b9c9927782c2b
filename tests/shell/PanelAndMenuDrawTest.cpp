// The docking panels' frame (caption, sizes, sides, close box, the view
// re-centred after a resize) and the drawing of the program's menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "platform/gdi/QtBridge.h"
#include "platform/system/Clipboard.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/BackgroundDockBar.h"
#include "shell/MainFrame.h"
#include "shell/MenuDraw.h"
#include "tests/ProgramSession.h"
#include "shell/Tavrel6App.h"

namespace {

// Checks the docking panels and the menu drawing on a shown main frame, using mouse and key
// messages, pixel comparisons and grabbed pictures. The fixture builds frame, view window and
// design view in that order and takes them apart by hand, since the frame holds pointers to both.
// For drawing, an item or popup is painted into an image and compared block by block with one made
// from the background pattern and the expected pictures. The frame, the clipboard and the gradient
// switch are shared state, so tests put back what they change.
class ViewWindow : public CWnd {};

// A shown main frame with a view window and a design view.
class FrameFixture : public ::testing::Test {
 protected:
  // Loading comes first because the view window needs the frame as its parent, and showing comes
  // last so that the first layout already has everything in place. The pump then lets that layout
  // finish before a test measures anything.
  void SetUp() override {
    ASSERT_TRUE(m_session.IsValid());
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    // The pane id makes this the window that fills the space between the bars; the 10 by 10
    // rectangle is only a start until the layout runs.
    ASSERT_TRUE(viewWnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
    frame.SetViewWindow(&viewWnd);
    frame.SetDesignView(&view);
    WINDOWPLACEMENT wp{};
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = CRect(0, 0, 1100, 760);
    frame.ShowWithPlacement(wp);
    CWinApp::PumpMessages();
  }
  void TearDown() override {
    // The view is destroyed before the frame, as members go in reverse order, so the frame must
    // drop its pointer here.
    frame.SetDesignView(nullptr);
    frame.DestroyWindow();
    // Holds for every test of this fixture: whatever it did, no message box may have come up.
    EXPECT_TRUE(m_session.messages.empty());
  }
  // Declared first, so that the session stands before the frame is constructed and ends after the
  // frame is gone.
  programtest::ProgramSession m_session{"VinaclePanelTest", true};
  CMainFrame frame;
  ViewWindow viewWnd;
  CTavrel6View view{nullptr};
};

using DockPanelTest = FrameFixture;

TEST(CaptionGradient, RunsFromTheFirstColourToTheSecondAsTheFixedPointSumSays) {
  struct Case {
    COLORREF c1, c2;
    int k, n;
    COLORREF want;
  };
  // The wanted values fit k + 1 parts of n with the remainder cut off: from 0 to 200 with k = 1
  // and n = 4, two quarters would be 100 and come out as 99. A rising channel so ends one below
  // the second colour, as 165 for 166, while equal colours stay exact.
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(255, 255, 255), 0, 2, RGB(127, 127, 127)},
      {RGB(0, 0, 0), RGB(255, 255, 255), 1, 2, RGB(254, 254, 254)},
      {RGB(10, 20, 30), RGB(166, 202, 240), 0, 1, RGB(165, 201, 239)},
      {RGB(100, 0, 200), RGB(100, 0, 200), 17, 40, RGB(100, 0, 200)},
      {RGB(0, 0, 0), RGB(200, 100, 0), 3, 4, RGB(199, 99, 0)},
      {RGB(0, 0, 0), RGB(200, 100, 0), 1, 4, RGB(99, 49, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSizingControlBar::GradientColor(c.c1, c.c2, c.k, c.n), c.want) << c.k << "/" << c.n;
}

TEST_F(DockPanelTest, SidesSizesAndTheCaptionColours) {
  CTextEditorBar& left = frame.m_wndTextEditorBar;
  EXPECT_EQ(left.GetDockSideName(), "Left");
  EXPECT_EQ(frame.m_wndImageBar.GetDockSideName(), "Right");
  frame.FloatControlBar(&left, CPoint(50, 50));
  EXPECT_EQ(left.GetDockSideName(), "Float");
  frame.DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(left.GetDockSideName(), "Left");

  // Kept to show that a name in the wrong case changes neither the width nor the height.
  const CSize before = left.m_szVert;
  left.SetSizeWidth(300, "vert");  // names are exact
  EXPECT_EQ(left.m_szVert, before);
  left.SetSizeWidth(300, "Vert");
  EXPECT_EQ(left.m_szVert.cx, 300);
  left.SetSizeWidth(222, "Float");
  EXPECT_EQ(left.m_szFloat.cx, 222);
  CWinApp::PumpMessages();
  // The idle message carries out any delayed layout. Without it the width changes above might have
  // left one pending, and the check after SetSizeHeight would prove nothing.
  AfxCallWndProc(&frame, WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(frame.IsLayoutDelayed());
  left.SetSizeHeight(150, "anything");  // no size of that name, still a layout
  EXPECT_TRUE(frame.IsLayoutDelayed());

  // The caption: gradient from the caption colour to the second colour,
  // which is the fixed one when gradients are off.
  for (BOOL gradient : {TRUE, FALSE}) {
    // The switch is static and so holds for all panels, not just this one.
    CSizingControlBar::s_bGradientCaptions = gradient;
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // The DC lives in its own block and lets go of the image before the pixels are read.
      CDC dc;
      gdi::AttachImage(dc, &img);
      left.DrawCaption(&dc, CRect(0, 0, 300, 200));
      gdi::ReleaseSurface(dc);
    }
    const CRect cap = left.CaptionRect(CRect(0, 0, 300, 200));
    // From a 300 by 200 panel the caption takes 295 by 18 pixels, starting 4 below the top.
    EXPECT_EQ(cap, CRect(0, 4, 295, 22));
    const COLORREF c1 = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF c2 = gradient ? GetSysColor(COLOR_GRADIENTACTIVECAPTION) : CSizingControlBar::kCaptionColor2;
    // Row 20, near the caption's lower edge. The samples lie at x = 1 and x = 265, one for each
    // end of the gradient.
    const QColor first = img.pixelColor(cap.left + 1, cap.bottom - 2);
    const QColor last = img.pixelColor(cap.right - 30, cap.bottom - 2);  // left of the close box
    const COLORREF wantFirst = CSizingControlBar::GradientColor(c1, c2, 1, cap.Width());
    const COLORREF wantLast = CSizingControlBar::GradientColor(c1, c2, cap.Width() - 31, cap.Width());
    EXPECT_EQ(RGB(first.red(), first.green(), first.blue()), wantFirst) << gradient;
    EXPECT_EQ(RGB(last.red(), last.green(), last.blue()), wantLast) << gradient;
  }
  // The loop ends with gradients off; the static switch has to be on again for later tests.
  CSizingControlBar::s_bGradientCaptions = TRUE;
}

TEST_F(DockPanelTest, ClicksInsideLeaveThePanelWhereItIsAndTheCloseBoxHidesIt) {
  CImageBar& panel = frame.m_wndImageBar;
  CRect client;
  panel.GetClientRect(&client);
  // The middle of the panel lies well below the caption, where neither a drag nor the close box
  // may react.
  const CPoint mid = client.CenterPoint();
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
  AfxCallWndProc(&panel, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
  EXPECT_EQ(panel.GetDockSideName(), "Right");
  EXPECT_TRUE(panel.IsVisible());

  // Pressing the close box and leaving it keeps the panel.
  const CPoint box = panel.CloseBoxRect(client).CenterPoint();
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  // The close box acts on release, and only if the mouse is still over it; letting go in the
  // middle calls the press off.
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
  EXPECT_TRUE(panel.IsVisible());
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  EXPECT_FALSE(panel.IsVisible());
  // Closing by the box has to clear the Toolbars item just as the menu command would.
  EXPECT_EQ(frame.GetMenu()->GetSubMenu(2)->GetMenuState(ID_TOOLBARS_IMAGES, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(DockPanelTest, ResizingAPanelReCentresTheViewOnlyWhenTheEdgeMoved) {
  CTextEditorBar& panel = frame.m_wndTextEditorBar;
  CRect r;
  panel.GetWindowRect(&r);
  // The separator between the panel and the view.
  CPoint start(r.right + 2, r.top + r.Height() / 2);
  // The separator belongs to the frame, so the point goes from screen to the frame's client
  // coordinates and the messages go to the frame, not the panel.
  frame.ScreenToClient(&start);
  for (int dx : {0, 40}) {
    // Flag and timer are cleared in each round, so that what is found afterwards comes from this
    // drag alone.
    view.m_bSkipPaint = 0;
    viewWnd.KillTimer(1091);
    AfxCallWndProc(&frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    // The frame receives the press, but the panel keeps the state of the drag.
    EXPECT_TRUE(panel.IsTracking());
    AfxCallWndProc(&frame, WM_LBUTTONUP, 0, MAKELPARAM(start.x + dx, start.y));
    EXPECT_FALSE(panel.IsTracking());
    // A moved edge sets the flag and starts timer 1091 on the view window; a press and release on
    // one spot does neither, so the view does not jump at a mere click.
    EXPECT_EQ(view.m_bSkipPaint, dx ? 1 : 0) << dx;
    EXPECT_EQ(viewWnd.Private()->timers.count(1091), dx ? 1u : 0u) << dx;
  }
  // A press elsewhere starts no edge drag.
  AfxCallWndProc(&frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x + 200, start.y));
  EXPECT_FALSE(panel.IsTracking());
  AfxCallWndProc(&frame, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 200, start.y));
}

// --- Menu drawing ---------------------------------------------------------

class SelectionState : public CEditCommandState {
 public:
  // Null stands for no selection. The test owns the items; this only points at them.
  CRichChild* item = nullptr;
  CRichChild* SelectedItem() override { return item; }
};

using MenuDrawTest = FrameFixture;

TEST_F(MenuDrawTest, EditCaptionsFollowTheSelectionAndTheClipboard) {
  SelectionState state;
  frame.SetEditCommandState(&state);
  CRichChild image, text;
  image.m_strKind = "Image";
  text.m_strKind = "Text";
  CMenuDraw& draw = CMenuDraw::Instance();
  OpenClipboard();
  EmptyClipboard();
  // The program's own format without a picture, so Paste has to keep its plain caption in the
  // first table.
  SetClipboardData(RegisterClipboardFormat("Vinacle300"), std::vector<BYTE>{1, 2, 3});
  CloseClipboard();
  struct Case {
    CRichChild* selected;
    UINT id;
    const char* caption;
    const char* shown;
  };
  // Only a selected item of kind "Image" changes Cut, Copy and Delete. Paste goes by the
  // clipboard, so "Paste Object" stays even with an image selected, and Undo keeps its accelerator
  // after the tab.
  const Case cases[] = {
      {&image, ID_EDIT_CUT_OBJECT, "Cut Object", "Cut Image"},
      {&image, ID_EDIT_COPY_OBJECT, "Copy Object", "Copy Image"},
      {&image, ID_EDIT_DELETE_OBJECT, "Delete Object", "Delete Image"},
      {&image, ID_EDIT_PASTE_OBJECT, "Paste Object", "Paste Object"},
      {&text, ID_EDIT_CUT_OBJECT, "Cut Object", "Cut Object"},
      {&text, ID_EDIT_DELETE_OBJECT, "Delete Object", "Delete Object"},
      {nullptr, ID_EDIT_COPY_OBJECT, "Copy Object", "Copy Object"},
      {&image, ID_EDIT_UNDO, "Undo\tCtrl+Z", "Undo\tCtrl+Z"},
  };
  for (const Case& c : cases) {
    state.item = c.selected;
    EXPECT_EQ(CString(draw.DisplayText(c.id, c.caption)), CString(c.shown)) << c.caption;
  }
  // A picture on the clipboard: "Paste Image", whatever is selected.
  OpenClipboard();
  EmptyClipboard();
  // CF_DIB data starts with a 40-byte header, here for a picture of 1 by 1 pixel with 24 bits; its
  // one row takes 3 bytes and is padded to 4.
  std::vector<BYTE> dib(40 + 4, 0);
  dib[0] = 40;
  dib[4] = 1;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 24;
  SetClipboardData(CF_DIB, dib);
  CloseClipboard();
  // Neither a selected text nor an empty selection may matter, since the caption follows what
  // would be pasted.
  for (CRichChild* selected : {&text, static_cast<CRichChild*>(nullptr)}) {
    state.item = selected;
    EXPECT_EQ(CString(draw.DisplayText(ID_EDIT_PASTE_OBJECT, "Paste Object")), CString("Paste Image"));
  }
  // The clipboard outlives the test, and a picture left on it would change the Paste caption
  // elsewhere.
  OpenClipboard();
  EmptyClipboard();
  CloseClipboard();
  // The state is a local object, so the frame must not keep its address.
  frame.SetEditCommandState(nullptr);
}

// One item drawn on a patterned strip; the rest of the item compared with
// the pattern alone.
QImage DrawMenuItem(MenuItemDraw item) {
  QImage img(240, 22, QImage::Format_RGB32);
  img.fill(Qt::white);
  CDC dc;
  gdi::AttachImage(dc, &img);
  item.dc = &dc;
  item.rcItem = RECT{0, 0, 240, 22};
  CMenuDraw::Instance().DrawItem(item);
  gdi::ReleaseSurface(dc);
  return img;
}

// Builds the picture to compare with: the same size and pattern as a drawn item, then whatever the
// callback adds. The pattern starts at 0, 0 in both, otherwise even equal drawings would differ.
QImage Expected(const std::function<void(CDC&)>& draw) {
  QImage img(240, 22, QImage::Format_RGB32);
  img.fill(Qt::white);
  CDC dc;
  gdi::AttachImage(dc, &img);
  theApp.PaintBackground(&dc, 0, 0, 240, 22, 0, 0, 1);
  draw(dc);
  gdi::ReleaseSurface(dc);
  return img;
}

// Stops at the first pixel that differs. QRect counts its right and bottom edges as inside, so a
// block at x = 4 of width 16 runs from 4 to 19. An empty block counts as equal, and the block has
// to lie within both images.
bool SameBlock(const QImage& a, const QImage& b, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST_F(MenuDrawTest, PicturesComeFromTheListOfTheItemsState) {
  // A 16-pixel icon centred in a 22-pixel row starts at 3.
  const int top = (22 - 16) / 2;
  const QRect iconBlock(4, top, 16, 16);
  struct Case {
    UINT id;
    BOOL disabled, selected, checked;
    CImageList* list;
    int icon;
    int at;
  };
  // The list follows the state and the index follows the command: Undo is picture 8 in both, from
  // the frame's list when disabled and from the dialog list otherwise.
  const Case cases[] = {
      {ID_EDIT_UNDO, TRUE, FALSE, FALSE, &frame.m_ilMenuIcons, 8, 4},
      {ID_EDIT_UNDO, FALSE, FALSE, FALSE, &theApp.m_imlDialog, 8, 4},
      {ID_CONTEXT_DELETE_OBJECT, TRUE, FALSE, FALSE, &frame.m_ilMenuIcons, 7, 4},
      // An item without a picture shows icon 12 for its check mark.
      {ID_LAYOUT_SNAP_TO_GRID, FALSE, FALSE, TRUE, &theApp.m_imlDialog, 12, 4},
      {ID_LAYOUT_SNAP_TO_GRID, TRUE, FALSE, TRUE, &frame.m_ilMenuIcons, 12, 4},
  };
  for (const Case& c : cases) {
    MenuItemDraw item;
    item.id = c.id;
    item.text = "Item";
    item.bDisabled = c.disabled;
    item.bSelected = c.selected;
    item.bChecked = c.checked;
    const QImage got = DrawMenuItem(item);
    const QImage want = Expected([&](CDC& dc) { c.list->Draw(&dc, c.icon, CPoint(c.at, top), ILD_TRANSPARENT); });
    // Only the icon's block is compared, because the expected image has no caption.
    EXPECT_TRUE(SameBlock(got, want, iconBlock)) << c.id << " disabled " << c.disabled;
  }
  // The highlighted Undo takes the dialog list's picture over its highlight.
  MenuItemDraw item;
  item.id = ID_EDIT_UNDO;
  item.text = "Undo";
  item.bSelected = TRUE;
  const QImage got = DrawMenuItem(item);
  const QImage plain = Expected([&](CDC& dc) { theApp.m_imlDialog.Draw(&dc, 8, CPoint(4, top), ILD_TRANSPARENT); });
  EXPECT_FALSE(SameBlock(got, plain, QRect(0, 0, 240, 22)));  // highlighted
  // One pixel inside the icon, at (12, 11), against one of the highlight beside it: the picture
  // must not be hidden under the highlight.
  EXPECT_NE(got.pixel(4 + 8, top + 8), got.pixel(2, 1));
}

// A popup whose items carry pictures of their own (a drop-down button's
// options) and a blank side title: the title's strip runs down the left,
// each row beside it is tall enough for its picture, which is drawn before
// the caption over the pattern; the checked one has the mark at its end.
TEST_F(MenuDrawTest, APopupDrawsTheItemsOwnPicturesAndMarksTheCheckedOne) {
  CMenu menu;
  menu.CreatePopupMenu();
  const UINT ids[] = {32962, 32963, 32965};
  const int images[] = {6, 7, 8};
  for (int i = 0; i < 3; ++i) {
    menu.AppendMenu(MF_STRING, ids[i], i == 0 ? "0 degrees" : i == 1 ? "90 degrees" : "270 degrees");
    // Set by position, straight after the item is appended, so i is also the item's index.
    ASSERT_TRUE(menu.SetItemImage(static_cast<UINT>(i), MF_BYPOSITION, &theApp.m_imlTools, images[i]));
  }
  menu.SetIconSize(19, 15);
  menu.SetMenuTitle(" ", MFT_SIDE_TITLE | MFT_GRADIENT);
  menu.CheckMenuItem(32963, MF_BYCOMMAND | MF_CHECKED);
  QImage shot;
  std::vector<QRect> rows;
  // TrackPopupMenu returns only when the popup closes, so the grab has to be queued beforehand and
  // runs inside the popup's own event loop. Closing it there is what lets the test go on.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The row rectangles are taken while the popup is still open, in the same coordinates as the
    // grab.
    for (QAction* a : popup->actions()) rows.push_back(popup->actionGeometry(a));
    popup->close();
  });
  // With TPM_RETURNCMD the call returns the chosen command, and 0 when the popup closes without a
  // choice.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, &frame), 0);
  ASSERT_FALSE(shot.isNull());
  ASSERT_EQ(rows.size(), 3u);
  // The expected popup without captions, highlight or check mark: pattern, side title and pictures
  // only. The comparisons below therefore keep to blocks where nothing else is drawn.
  QImage want(shot.size(), QImage::Format_RGB32);
  {
    CDC dc;
    gdi::AttachImage(dc, &want);
    theApp.PaintBackground(&dc, 0, 0, want.width(), want.height(), 0, 0, 1);
    CMenuDraw::Instance().DrawSideTitle(&dc, RECT{0, 0, CMenuDraw::kSideTitleWidth, want.height()}, " ", TRUE);
    for (int i = 0; i < 3; ++i)
      theApp.m_imlTools.Draw(&dc, images[i], CPoint(rows[i].left() + 4, rows[i].top() + (rows[i].height() - 19) / 2),
                             ILD_TRANSPARENT);
    gdi::ReleaseSurface(dc);
  }
  // The block leaves out two pixels at the top, bottom and left, where the popup's own frame runs.
  EXPECT_TRUE(SameBlock(shot, want, QRect(2, 2, CMenuDraw::kSideTitleWidth - 2, shot.height() - 4)));
  EXPECT_NE(shot.pixel(8, 3), shot.pixel(8, shot.height() - 3));  // a gradient
  for (int i = 0; i < 3; ++i) {
    const QRect& r = rows[i];
    EXPECT_GE(r.left(), CMenuDraw::kSideTitleWidth) << i;
    // A 19-pixel picture with four pixels to spare.
    EXPECT_GE(r.height(), 23) << i;
    EXPECT_TRUE(SameBlock(shot, want, QRect(r.left() + 4, r.top() + (r.height() - 19) / 2, 19, 19))) << i;
    const QRect markArea(r.right() - 21, r.top() + 2, 18, r.height() - 4);
    // Row 1 is the checked one, 32963. There the mark has to break the pattern at the right end;
    // in the other two rows the pattern must be untouched.
    EXPECT_EQ(SameBlock(shot, want, markArea), i != 1) << i;
  }
}

TEST_F(MenuDrawTest, SaveAsDefaultDesignCarriesItsMarkWhileTheFlagIsSet) {
  MenuItemDraw item;
  item.id = ID_FILE_SAVE_AS_DEFAULT;
  item.text = "Save As Default Design";
  // The last 22 columns, 218 to 239, clear of the caption on the left.
  const QRect markArea(240 - 22, 0, 22, 22);
  const QImage pattern = Expected([](CDC&) {});
  view.m_bSavedAsDefault = 0;
  EXPECT_TRUE(SameBlock(DrawMenuItem(item), pattern, markArea));
  // The item itself is the same in all calls and is never marked as checked; the drawing takes the
  // mark from the design view's flag.
  view.m_bSavedAsDefault = 1;
  EXPECT_FALSE(SameBlock(DrawMenuItem(item), pattern, markArea));
  view.m_bSavedAsDefault = 0;
}

// Every drop-down is as wide as its items are drawn (picture, caption, gap,
// accelerator, margin) and has its own frame, not the window behind it.
TEST_F(MenuDrawTest, DropDownsAreAsWideAsTheirItemsAndFramed) {
  auto* main = static_cast<QMainWindow*>(static_cast<QWidget*>(frame.m_hWnd));
  QMenuBar* bar = main->menuBar();
  int menus = 0;
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    ++menus;
    // The menu has not been opened, so it gets its natural size here before the rows are measured
    // and the picture is grabbed.
    menu->resize(menu->sizeHint());
    const QFontMetrics fm(menu->font());
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      QString caption = a->text(), accel;
      // A tab parts caption and accelerator: "Undo\tCtrl+Z" needs room for "Undo" and "Ctrl+Z",
      // with the gap between them.
      if (const qsizetype tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
        accel = caption.mid(tab + 1);
        caption = caption.left(tab);
      }
      // The ampersand only marks the mnemonic and is not drawn as a character, so it must not
      // count towards the width.
      caption.remove(QLatin1Char('&'));
      int need = CMenuDraw::kTextLeft + fm.horizontalAdvance(caption) + CMenuDraw::kTextRight;
      if (!accel.isEmpty()) need += CMenuDraw::kAccelGap + fm.horizontalAdvance(accel);
      EXPECT_GE(menu->actionGeometry(a).width(), need) << a->text().toStdString();
    }
    const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // Halfway down, the outermost columns show the side edges of the frame without its corners.
    const int midY = shot.height() / 2;
    // COLORREF and QRgb keep red and blue in opposite places, so the channels are moved over one
    // by one.
    const QRgb shadow = qRgb(GetRValue(GetSysColor(COLOR_BTNSHADOW)), GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                             GetBValue(GetSysColor(COLOR_BTNSHADOW)));
    const QRgb dark = qRgb(GetRValue(GetSysColor(COLOR_3DDKSHADOW)), GetGValue(GetSysColor(COLOR_3DDKSHADOW)),
                           GetBValue(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(shot.pixel(0, midY), shadow) << top->text().toStdString();
    EXPECT_EQ(shot.pixel(shot.width() - 1, midY), dark) << top->text().toStdString();
  }
  // Keeps the test from passing when the menu bar has no drop-downs and the loop checks nothing.
  EXPECT_GE(menus, 5);
}

TEST_F(MenuDrawTest, TheMenuBarIsPatternedToItsRightEnd) {
  auto* main = static_cast<QMainWindow*>(static_cast<QWidget*>(frame.m_hWnd));
  QMenuBar* bar = main->menuBar();
  // The bar has to be wide enough to leave a stretch without titles, or there would be nothing to
  // compare.
  ASSERT_GT(bar->width(), 600);
  const QImage shot = bar->grab().toImage();
  QImage pattern(shot.size(), QImage::Format_RGB32);
  {
    CDC dc;
    gdi::AttachImage(dc, &pattern);
    // Tiled from the bar's own corner, so the comparison also fails when the pattern is right but
    // shifted.
    theApp.PaintBackground(&dc, 0, 0, pattern.width(), pattern.height(), 0, 0, 1);
    gdi::ReleaseSurface(dc);
  }
  // Past "&Help", to the very end: the pattern, not a plain colour.
  const QRect help = bar->actionGeometry(bar->actions().last());
  EXPECT_TRUE(SameBlock(shot.convertToFormat(QImage::Format_RGB32), pattern,
                        QRect(help.right() + 10, 0, shot.width() - help.right() - 11, shot.height())));
}

}  // namespace

namespace {

TEST_F(DockPanelTest, DraggingTheCaptionFloatsThePanelAndLettingItGoAtItsSideDocksIt) {
  CTextEditorBar& panel = frame.m_wndTextEditorBar;
  CRect client;
  panel.GetClientRect(&client);
  // Height 12 lies in the caption, and 60 from the left keeps well away from the close box at its
  // right end.
  const CPoint grip(client.left + 60, 12);
  CRect frameRect;
  frame.GetWindowRect(&frameRect);
  // A short wobble changes nothing.
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  // Two pixels across and one down are too little to count as a drag.
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(grip.x + 2, grip.y + 1));
  EXPECT_EQ(panel.GetDockSideName(), "Left");
  // Let go in the middle of the window: floating.
  const CPoint middle(frameRect.CenterPoint().x, frameRect.CenterPoint().y);
  // Mouse messages carry the panel's client coordinates, so a target on the screen is converted
  // first; it may well lie outside the panel.
  CPoint rel = middle;
  panel.ScreenToClient(&rel);
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(rel.x, rel.y));
  EXPECT_EQ(panel.GetDockSideName(), "Float");
  // Let go at the left edge of the main window: docked on the left again.
  CWinApp::PumpMessages();
  // Floating may have given the panel another size and place, so its client rectangle is read
  // afresh and the target converted again.
  panel.GetClientRect(&client);
  const CPoint edge(frameRect.left + 20, frameRect.CenterPoint().y);
  rel = edge;
  panel.ScreenToClient(&rel);
  AfxCallWndProc(&panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.left + 60, 12));
  AfxCallWndProc(&panel, WM_LBUTTONUP, 0, MAKELPARAM(rel.x, rel.y));
  EXPECT_EQ(panel.GetDockSideName(), "Left");
  // "Images" docks only on the right: the left edge floats it.
  CImageBar& images = frame.m_wndImageBar;
  images.GetClientRect(&client);
  rel = edge;
  images.ScreenToClient(&rel);
  AfxCallWndProc(&images, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.left + 60, 12));
  AfxCallWndProc(&images, WM_LBUTTONUP, 0, MAKELPARAM(rel.x, rel.y));
  // The same spot that docked the text editor panel only floats this one, because the side allowed
  // depends on the panel.
  EXPECT_EQ(images.GetDockSideName(), "Float");
}

TEST_F(DockPanelTest, TheFramesAcceleratorsBecomeCommandsWhereverTheFocusIs) {
  // A bare command target in place of a document: it notes the ids that reach it, in the order
  // they come.
  struct Doc : CCmdTarget {
    std::vector<UINT> got;
    Doc() {
      for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT})
        MapCommand(id, [this, id] { got.push_back(id); });
    }
  } doc;
  frame.SetActiveDocument(&doc);
  const std::pair<Qt::Key, const char*> keys[] = {
      {Qt::Key_S, "\x13"}, {Qt::Key_N, "\x0e"}, {Qt::Key_O, "\x0f"}, {Qt::Key_P, "\x10"}};
  for (const auto& [key, text] : keys) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    // Sent to the view window, not the frame, because the accelerators have to work while a child
    // window has the focus. The texts are the control characters that Ctrl gives with these
    // letters.
    QCoreApplication::sendEvent(viewWnd.m_hWnd, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(viewWnd.m_hWnd, &release);
  }
  // A plain letter is no command.
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
  QCoreApplication::sendEvent(viewWnd.m_hWnd, &plain);
  // Each command once and in the order of the keys: neither the releases nor the plain S may add
  // an entry.
  EXPECT_EQ(doc.got, (std::vector<UINT>{ID_FILE_SAVE, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_PRINT}));
  // The document is local to this test, so the frame has to forget it before the end.
  frame.SetActiveDocument(nullptr);
}

}  // namespace

// The four docking areas are the program's dock bars: each has the area of
// the bars docked at its side and tiles the background from the main
// window's client origin, so that the areas join the window's texture; not
// while the Images panel's edge is dragged.
TEST_F(DockPanelTest, TheDockingAreasTileTheBackgroundFromTheWindowsOrigin) {
  // The areas are derived from where the bars stand, so the layout has to be up to date before the
  // rectangles are.
  frame.RecalcLayout();
  frame.UpdateDockBarRects();
  CRect client;
  frame.GetClientRect(&client);
  // The bottom has no entry because no bar is docked there; its area is checked to be empty
  // further down.
  struct Side {
    UINT id;
    CControlBar* bar;
  } sides[] = {{AFX_IDW_DOCKBAR_TOP, &frame.m_wndMainBar},
               {AFX_IDW_DOCKBAR_LEFT, &frame.m_wndTextEditorBar},
               {AFX_IDW_DOCKBAR_RIGHT, &frame.m_wndImageBar}};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.id);
    CDockBar* dock = frame.GetDockBar(s.id);
    ASSERT_NE(dynamic_cast<CBackgroundDockBar*>(dock), nullptr);
    const CRect area = dock->GetDockRect();
    ASSERT_FALSE(area.IsRectEmpty());
    // The bar's host widget tells where the bar really stands, independent of the rectangle the
    // dock bar reports.
    const QRect host = static_cast<QWidget*>(s.bar->m_pHost)->geometry();
    EXPECT_TRUE(area.PtInRect(CPoint(host.center().x(), host.center().y())));
  }
  // The top area spans the whole width of the window, not just the length of its bars.
  EXPECT_EQ(frame.GetDockBar(AFX_IDW_DOCKBAR_TOP)->GetDockRect().Width(), client.Width());
  EXPECT_TRUE(frame.GetDockBar(AFX_IDW_DOCKBAR_BOTTOM)->GetDockRect().IsRectEmpty());

  // What the dock bars paint is the window's own tiling, pixel for pixel.
  CDC whole, docks;
  CBitmap wholeBmp, docksBmp;
  whole.CreateCompatibleDC(nullptr);
  docks.CreateCompatibleDC(nullptr);
  wholeBmp.CreateCompatibleBitmap(&whole, client.Width(), client.Height());
  docksBmp.CreateCompatibleBitmap(&docks, client.Width(), client.Height());
  CBitmap* oldWhole = whole.SelectObject(&wholeBmp);
  CBitmap* oldDocks = docks.SelectObject(&docksBmp);
  // The reference: the window's background tiled in one go from its client origin.
  theApp.PaintBackground(&whole, 0, 0, client.Width(), client.Height(), 0, 0, 1);
  // A colour chosen as a marker, so that spots the dock bars did not touch can be told from
  // painted ones.
  const COLORREF unpainted = RGB(1, 2, 3);
  docks.FillSolidRect(0, 0, client.Width(), client.Height(), unpainted);
  frame.PaintDockBars(&docks);
  for (const Side& s : sides) {
    const CRect a = frame.GetDockBar(s.id)->GetDockRect();
    // Two opposite corners, the centre and a point further in. The right and bottom of a CRect lie
    // outside it, hence the 1 taken off.
    for (const CPoint p : {a.TopLeft(), CPoint(a.right - 1, a.bottom - 1), a.CenterPoint(),
                           CPoint(a.left + 401, a.top + 7)}) {
      // The point 401 to the right falls outside an area narrower than that, such as a side
      // panel's, and is left out there.
      if (!a.PtInRect(p)) continue;
      EXPECT_EQ(docks.GetPixel(p.x, p.y), whole.GetPixel(p.x, p.y)) << s.id << " at " << p.x << "," << p.y;
    }
  }
  // Outside the areas nothing is painted; while the Images panel is being
  // resized, nothing at all.
  const CRect left = frame.GetDockBar(AFX_IDW_DOCKBAR_LEFT)->GetDockRect();
  EXPECT_EQ(docks.GetPixel(left.right + 20, left.CenterPoint().y), unpainted);
  docks.FillSolidRect(0, 0, client.Width(), client.Height(), unpainted);
  const QRect images = static_cast<QWidget*>(frame.m_wndImageBar.m_pHost)->geometry();
  // Four pixels left of the Images panel is on its separator, where a press starts to drag the
  // edge.
  const CPoint edge(images.left() - 4, images.center().y());
  frame.OnLButtonDown(MK_LBUTTON, edge);
  ASSERT_TRUE(frame.m_wndImageBar.IsTracking());
  frame.PaintDockBars(&docks);
  // Let go where it was pressed, so the drag ends and the panel keeps its width.
  frame.OnLButtonUp(0, edge);
  // Looked up in the left area, not beside the Images panel: the drag has to stop the painting of
  // all areas.
  EXPECT_EQ(docks.GetPixel(left.CenterPoint().x, left.CenterPoint().y), unpainted);
  // The bitmaps are destroyed before the DCs, so they must not still be selected then.
  whole.SelectObject(oldWhole);
  docks.SelectObject(oldDocks);
}
