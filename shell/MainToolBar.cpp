/*
 * Turns a release of the left button on the Insert button into a popup menu and passes the chosen
 * kind to the main frame as a string. OnLButtonUp finds the button and shows its open picture
 * around the call to ShowInsertMenu, which returns only when the menu has closed. The two share
 * m_bSkipNextRelease, set when a press on the button closed the menu, so that the release of that
 * press does not open it again.
 */
#include "shell/MainToolBar.h"

#include "platform/window/MenuResource.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {
constexpr int kInsertImage = 7;
constexpr int kInsertOpenImage = 15;
}  // namespace

CMainToolBar::CMainToolBar() {
  RunGuarded(857, [&] {
    m_menuInsert.CreatePopupMenu();
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_ARTIST, "Artist");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_TITLE, "Title");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_TRACK, "Track List");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_YEAR, "Year");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_TIME, "Total Time");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_GENRE, "Genre");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_TEXT, "Text");
    m_menuInsert.AppendMenu(MF_STRING, ID_INSERT_IMAGE, "Image");
  });
}

CMainToolBar::~CMainToolBar() = default;

CString CMainToolBar::InsertKind(UINT id) {
  switch (id) {
    case ID_INSERT_ARTIST: return "Artist";
    case ID_INSERT_TITLE: return "Title";
    case ID_INSERT_TRACK: return "Track List";
    case ID_INSERT_YEAR: return "Year";
    // The kind is "Time" although the menu reads "Total Time", so a caption cannot stand in for
    // the kind.
    case ID_INSERT_TIME: return "Time";
    case ID_INSERT_GENRE: return "Genre";
    case ID_INSERT_TEXT: return "Text";
    case ID_INSERT_IMAGE: return "Image";
    default: return "";
  }
}

void CMainToolBar::PaintBackground() {
  CClientDC dc(this);
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom + 2, 0, 0, 1);
}

BOOL CMainToolBar::OnEraseBkgnd(CDC* dc) {
  RunGuarded(390, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom + 2, 0, 0, 1);
  });
  return FALSE;
}

void CMainToolBar::OnWindowPosChanged(WINDOWPOS* pos) {
  RunGuarded(391, [&] {
    // Plain moves and resizes carry neither flag and leave the menu's check mark alone; a hide
    // passes FALSE.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      if (CMainFrame* frame = GetMainFrame())
        frame->CheckToolbarsItem(ID_TOOLBARS_MAIN, (pos->flags & SWP_SHOWWINDOW) != 0);
    CToolBar::OnWindowPosChanged(pos);
  });
}

void CMainToolBar::OnLButtonUp(UINT flags, CPoint point) {
  RunGuarded(859, [&] {
    CToolBar::OnLButtonUp(flags, point);
    const int index = CommandToIndex(ID_INSERT_MENU);
    CRect r;
    if (index >= 0) GetItemRect(index, &r);
    if (index < 0 || !r.PtInRect(point)) {
      // The index is negative when the bar has no Insert button. A release elsewhere also drops a
      // pending skip, so the next click on Insert opens the menu.
      m_bSkipNextRelease = 0;
      return;
    }
    UINT id, style;
    int image;
    GetButtonInfo(index, id, style, image);
    SetButtonInfo(index, id, style, kInsertOpenImage);
    // Paints the open picture now, before the menu's modal loop takes over.
    UpdateWindow();
    ClientToScreen(&r);
    ShowInsertMenu(r);
    // A chosen command has already run by now, so the window may be gone or its buttons moved; the
    // picture is put back only where it was changed.
    if (m_hWnd && CommandToIndex(ID_INSERT_MENU) == index) SetButtonInfo(index, id, style, kInsertImage);
  });
}

BOOL CMainToolBar::ClosedByClickOn(const CRect& screenRect) {
  CPoint cursor;
  GetCursorPos(&cursor);
  // The high bit of the key state means that the button is down.
  return (GetKeyState(VK_LBUTTON) & 0x8000) && screenRect.PtInRect(cursor);
}

void CMainToolBar::ShowInsertMenu(const CRect& rect) {
  RunGuarded(858, [&] {
    if (m_bSkipNextRelease) {
      m_bSkipNextRelease = 0;
      return;
    }
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when nothing was chosen, so the
    // insertion is done here and not by a command message.
    const UINT chosen = static_cast<UINT>(
        m_menuInsert.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, rect.left,
                                    rect.bottom, this));
    if (chosen) {
      const CString kind = InsertKind(chosen);
      if (!kind.IsEmpty())
        if (CMainFrame* frame = GetMainFrame()) frame->InsertItem(kind);
      return;
    }
    // Only a click on the Insert button itself that closed the menu is
    // swallowed; Esc or a click elsewhere leaves the next click alone.
    if (ClosedByClickOn(rect)) m_bSkipNextRelease = 1;
  });
}

void CMainToolBar::OnDestroy() {
  RunGuarded(860, [&] {
    m_menuInsert.DestroyMenu();
    CToolBar::OnDestroy();
  });
}
