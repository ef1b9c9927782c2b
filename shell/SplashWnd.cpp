/*
 * Puts a topmost, picture-shaped window on the screen and takes it off again when a timer runs
 * out. Create leads to OnCreate, which has PreparePicture load the bitmap, cut the window to its
 * shape and select the bitmap into a memory DC; both paint handlers copy from that DC. OnTimer
 * merely hides the window, so its owner still has to destroy it, and OnDestroy then releases the
 * drawing objects. A shared set of live objects lets IsAnyVisible answer without a pointer to the
 * splash.
 */
#include "shell/SplashWnd.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

#include "controls/DrawUtils.h"
#include "platform/window/PaintDC.h"

namespace {
std::set<CSplashDlg*>& Instances() {
  static std::set<CSplashDlg*> s;
  return s;
}
}  // namespace

CSplashDlg::CSplashDlg(CWnd*) { Instances().insert(this); }

CSplashDlg::~CSplashDlg() {
  Instances().erase(this);
  // Destroyed here, while the object is still a CSplashDlg, so that its OnDestroy override runs;
  // from the base destructor the call would no longer reach it.
  if (m_hWnd) DestroyWindow();
}

BOOL CSplashDlg::IsAnyVisible() {
  for (CSplashDlg* s : Instances())
    if (s->m_hWnd && s->IsWindowVisible()) return TRUE;
  return FALSE;
}

BOOL CSplashDlg::Create(UINT, CWnd* parent) {
  // The picture's size on the middle of the screen.
  const int cx = 300, cy = 300;
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  const CRect r((sx - cx) / 2, (sy - cy) / 2, (sx - cx) / 2 + cx, (sy - cy) / 2 + cy);
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, r, parent, 0);
}

void CSplashDlg::PreparePicture() {
  CBitmap picture;
  if (!picture.LoadBitmap(kBitmapId)) throw std::runtime_error("splash picture");
  // Detach stops the local CBitmap from deleting the bitmap at the end of this function; from here
  // on OnDestroy has to delete it.
  m_hBitmap = picture.Detach();
  // The shape: every pixel that is not magenta.
  m_hRgn = BitmapToRegion(m_hBitmap, RGB(255, 0, 255), 1);
  if (m_hRgn) {
    SetWindowRgn(m_hRgn, TRUE);  // the window owns it now
    m_hRgn = nullptr;
  }
  ::GetObject(m_hBitmap, sizeof(BITMAP), &m_bm);
  if (m_bm.bmWidth > 0 && m_bm.bmHeight > 0) MoveWindow(
      (GetSystemMetrics(SM_CXSCREEN) - m_bm.bmWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - m_bm.bmHeight) / 2,
      m_bm.bmWidth, m_bm.bmHeight, FALSE);
  m_hMemDC = new CDC;
  m_hMemDC->CreateCompatibleDC(nullptr);
  CBitmap* old = m_hMemDC->SelectObject(CBitmap::FromHandle(m_hBitmap));
  m_hOldBitmap = old ? old->GetSafeHandle() : nullptr;
}

int CSplashDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  RunGuarded(374, [&] { PreparePicture(); });
  // Always: without it the splash would never hide and the main window
  // would wait for it for ever.
  SetTimer(kTimerId, kShowMs);
  return 0;
}

BOOL CSplashDlg::OnEraseBkgnd(CDC* dc) {
  if (m_hMemDC && m_bm.bmWidth > 0) dc->BitBlt(0, 0, m_bm.bmWidth, m_bm.bmHeight, m_hMemDC, 0, 0, SRCCOPY);
  return FALSE;
}

void CSplashDlg::OnPaint() {
  CPaintDC dc(this);
  // This test comes after CPaintDC is made, because its constructor validates the update region;
  // without that, paint messages would keep coming.
  if (!m_hMemDC || m_bm.bmWidth <= 0) return;
  dc.BitBlt(0, 0, m_bm.bmWidth, m_bm.bmHeight, m_hMemDC, 0, 0, SRCCOPY);
  // The program's name on the card under the disc.
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  // Heights are in tenths of a point: 260 is 26 points, and the 95 below is 9.5.
  lf.lfHeight = 260;
  lf.lfWeight = FW_BOLD;
  CFont title;
  title.CreatePointFontIndirect(&lf, &dc);
  lf.lfHeight = 95;
  lf.lfWeight = FW_NORMAL;
  CFont line;
  line.CreatePointFontIndirect(&lf, &dc);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(&title);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect r(20, 228, m_bm.bmWidth - 20, 266);
  dc.DrawText("Vinacle", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(&line);
  dc.SetTextColor(RGB(240, 200, 80));
  CRect r2(20, 262, m_bm.bmWidth - 20, 280);
  dc.DrawText("Labels for CDs and DVDs", -1, &r2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old);
}

void CSplashDlg::OnTimer(UINT_PTR id) {
  RunGuarded(377, [&] {
    if (id != kTimerId) return;
    KillTimer(kTimerId);
    m_nResult = 1;
    ShowWindow(SW_HIDE);
  });
}

void CSplashDlg::OnDestroy() {
  RunGuarded(375, [&] {
    if (m_hMemDC) {
      // The DC goes before the bitmap, because a bitmap still selected into a DC cannot be
      // deleted.
      m_hMemDC->DeleteDC();
      delete m_hMemDC;
      m_hMemDC = nullptr;
    }
    m_hOldBitmap = nullptr;
    if (m_hBitmap) {
      ::DeleteObject(m_hBitmap);
      m_hBitmap = nullptr;
    }
    CWnd::OnDestroy();
  });
}
