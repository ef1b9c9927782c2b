// Dragging on a canvas window with the mouse's own events: hovering over the
// selected item's band chooses Move, a press and moves show the inverted
// frame on the window (it stays through paints), the release moves the item
// as one undo step; a handle resizes it.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include "EditingTestSupport.h"
#include "design/RichChild.h"
#include "design/ScrollViewShell.h"
#include "platform/window/PaintDC.h"
#include "platform/window/ScrollView.h"
#include "shell/Tavrel6App.h"

using namespace edittest;

namespace {

// The canvas window as the program's: painting through the view, the
// cursor, mouse and timers through the editing input.
class DragWindow : public CScrollView {
 public:
  explicit DragWindow(CTavrel6View& view) : m_view(view) {}
  void OnPaint() override {
    CPaintDC dc(this);
    const CPoint scroll = GetDeviceScrollPosition();
    dc.SetViewportOrg(-scroll.x, -scroll.y);
    m_view.OnDraw(&dc);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) override {
    return m_view.CanvasInput()->OnSetCursor(wnd, hit, message) ? TRUE : CScrollView::OnSetCursor(wnd, hit, message);
  }
  void OnLButtonDown(UINT flags, CPoint p) override { m_view.CanvasInput()->OnLButtonDown(flags, p); }
  void OnLButtonUp(UINT flags, CPoint p) override { m_view.CanvasInput()->OnLButtonUp(flags, p); }
  void OnMouseMove(UINT flags, CPoint p) override { m_view.CanvasInput()->OnMouseMove(flags, p); }
  void OnTimer(UINT_PTR id) override {
    if (!m_view.CanvasInput()->OnTimer(id)) CScrollView::OnTimer(id);
  }

 private:
  CTavrel6View& m_view;
};

// The editing host of a window: capture, timers and repainting on it, the
// cursor where the last mouse event was.
class WindowHost : public FakeEditingHost {
 public:
  void SetTimer(UINT_PTR id, UINT ms) override {
    FakeEditingHost::SetTimer(id, ms);
    if (wnd) wnd->SetTimer(id, ms);
  }
  void KillTimer(UINT_PTR id) override {
    FakeEditingHost::KillTimer(id);
    if (wnd) wnd->KillTimer(id);
  }
  void SetCapture() override { wnd->SetCapture(); }
  void ReleaseCapture() override { CWnd::ReleaseCapture(); }
  BOOL Repaint(const CRect* clip) override {
    wnd->RedrawWindow(clip);
    return TRUE;
  }
  CWnd* wnd = nullptr;
};

void Mouse(QWidget* w, QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
           WindowHost& host) {
  host.m_ptCursor = p;
  const QPointF local(p.x, p.y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void Pump(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct DragFixture : CanvasFixture {
  DragFixture() : CanvasFixture(true), window(view) {
    // The canvas paints the sheet, not the first run's empty background.
    theApp.m_settings.m_bHelpScreen = 0;
    view.m_bCanPaint = 1;  // as the start-up's end leaves it
    view.SetEditingHost(&host);
    EXPECT_TRUE(window.CreateEx(0, nullptr, "canvas", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
    host.wnd = &window;
    shell = std::make_unique<CScrollViewShell>(&window);
    view.SetViewShell(shell.get());
    Show("Front Cover");
    text = Select(Add("Text", "Front Cover", "Drag me\b", 800, 800, 2000, 600, 240));
    view.SelectItem(text->m_strName, TRUE);
    Pump(30);
  }
  ~DragFixture() {
    view.StopSelectionAnimation();
    view.SetViewShell(nullptr);
  }
  QImage Shown() {
    return window.m_hWnd->screen()->grabWindow(window.m_hWnd->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  WindowHost host;
  DragWindow window;
  std::unique_ptr<CScrollViewShell> shell;
  CRichChild* text = nullptr;
};

TEST(CanvasDrag, AMoveShowsItsFrameOnTheWindowAndIsOneUndoStep) {
  DragFixture f;
  QWidget* w = f.window.m_hWnd;
  const CRect r = f.view.GetItemClientRect(f.text, TRUE, TRUE);
  const int left = f.text->m_nLeft, top = f.text->m_nTop;
  // Hovering in the band below the item.
  const CPoint press(r.left + 30, r.bottom + 6);
  Mouse(w, QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton, f.host);
  EXPECT_EQ(f.view.m_strMouseMode, CString("Move"));
  Mouse(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, f.host);
  Pump(30);
  const QImage pressed = f.Shown();
  const CPoint to(press.x + 60, press.y + 40);
  Mouse(w, QEvent::MouseMove, CPoint(press.x + 20, press.y + 10), Qt::NoButton, Qt::LeftButton, f.host);
  Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, f.host);
  // A paint of the window meanwhile leaves the frame as it is.
  f.window.InvalidateRect(CRect(0, 0, 20, 20), FALSE);
  Pump(60);
  const QImage dragged = f.Shown();
  const CRect frame(f.view.m_rcDrag);
  EXPECT_EQ(frame, CRect(r.left + 60, r.top + 40, r.right + 60, r.bottom + 40));
  // The frame's top row, just above it, is inverted where the first frame was not.
  const int x = frame.right - 2, y = frame.top - 1;
  const QColor was = pressed.pixelColor(x, y), now = dragged.pixelColor(x, y);
  EXPECT_EQ(now, QColor(255 - was.red(), 255 - was.green(), 255 - was.blue()));
  Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, f.host);
  Pump(30);
  EXPECT_GT(f.text->m_nLeft, left + 200);
  EXPECT_GT(f.text->m_nTop, top + 150);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  f.view.OnEditUndo();
  EXPECT_EQ(f.text->m_nLeft, left);
  EXPECT_EQ(f.text->m_nTop, top);
}

TEST(CanvasDrag, TheBottomRightHandleResizes) {
  DragFixture f;
  QWidget* w = f.window.m_hWnd;
  const int width = f.text->m_nWidth, height = f.text->m_nHeight, left = f.text->m_nLeft;
  const CPoint scroll = f.shell->GetScrollPosition();
  CRect handle(f.view.m_rcHandles[5]);
  handle.OffsetRect(-scroll.x - f.view.m_ptPageOffset.x, -scroll.y - f.view.m_ptPageOffset.y);
  const CPoint at = handle.CenterPoint();
  Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, f.host);
  EXPECT_EQ(f.view.m_strMouseMode, CString("BottomRight"));
  Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, f.host);
  Mouse(w, QEvent::MouseMove, CPoint(at.x + 50, at.y + 30), Qt::NoButton, Qt::LeftButton, f.host);
  Mouse(w, QEvent::MouseButtonRelease, CPoint(at.x + 50, at.y + 30), Qt::LeftButton, Qt::NoButton, f.host);
  Pump(30);
  EXPECT_GT(f.text->m_nWidth, width + 200);
  EXPECT_GT(f.text->m_nHeight, height + 100);
  EXPECT_EQ(f.text->m_nLeft, left);
}

// Undoing the move of an item that reaches beyond its part, with guides
// on: the window shows what painting it whole shows, no frame left behind.
TEST(CanvasDrag, AnUndoneMoveRepaintsAsThePaintingOfTheWholeWindow) {
  DragFixture f;
  f.shell.reset();
  struct GuideShell : CScrollViewShell {
    using CScrollViewShell::CScrollViewShell;
    BOOL Guides() override { return TRUE; }
  } shell(&f.window);
  f.view.SetViewShell(&shell);
  theApp.m_settings.m_bGuides = 1;
  f.view.m_nZoom = 6;  // the whole sheet in the window
  f.Show("Front Cover");
  CRichChild* cover = f.view.FindItem("Front Cover");
  f.text->m_nTop = cover->m_nTop - 400;  // above the cover, on the paper
  // On a cover sheet the selected item's frame shows; no ants, no handles.
  f.view.SelectItem(f.text->m_strName, FALSE);
  f.view.StopSelectionAnimation();
  f.view.BeginUndoStep();
  f.text->Top(f.text->m_nTop + 150);
  f.view.EndUndoStep();
  f.view.Editor().ClearLayout(f.text, TRUE);
  f.view.Redraw(nullptr, TRUE);
  Pump(30);
  f.view.OnEditUndo();
  f.view.FlushInvalidArea();
  Pump(30);
  const QImage undone = f.Shown();
  f.window.RedrawWindow();
  Pump(30);
  EXPECT_EQ(undone, f.Shown());
  theApp.m_settings.m_bGuides = 0;
  f.view.SetViewShell(nullptr);
}

}  // namespace
