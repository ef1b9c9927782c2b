/*
 * Draws one picture of a shared image table as a button and turns mouse actions on it into actions
 * of the label. An entry goes from new to placeholder to ready to drawn: DrawItem takes the first
 * and last steps by atomic exchange, and the worker publishes ready in between. The finished cell
 * is kept as a bitmap in the entry, so later paints just copy it. Dragging, double clicks and the
 * menu wait until the entry is drawn. The tooltip, the inverted frame on the screen and the two
 * timers belong to the tile and are undone in OnDestroy or as they run out.
 */
#include "shell/ThumbnailTile.h"

#include <algorithm>
#include <cstdio>

#include "controls/MessageDlg.h"
#include "platform/controls/CommonControls.h"
#include "platform/dnd/DragDrop.h"
#include "platform/gdi/DC.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "shell/Tavrel6App.h"

namespace {
constexpr UINT_PTR kTimerImageTip = 1120;
constexpr UINT_PTR kTimerFrame = 1058;
constexpr UINT kDoubleClickTime = 500;  // the desktop's usual double-click time

// The image tip's message dialog. The dialog counts its text's lines before
// its text box has its width, which wraps them; the tip's lines never wrap
// at the width the dialog gives them, so the box is brought to their height
// and what stands below it moves up with the dialog's bottom.
class CImageTipDlg : public CMessageDlg {
 public:
  explicit CImageTipDlg(const CString& text) : m_strText(text) {}
  // The base class creates the controls, so they can be measured only after it has run.
  BOOL OnInitDialog() override {
    const BOOL result = CMessageDlg::OnInitDialog();
    RunGuarded(1116, [&] { FitTextToLines(); });
    return result;
  }

 private:
  // A control's rectangle in the dialog's client coordinates, which are what MoveWindow takes for
  // a child.
  CRect Place(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  }
  // Shrinks the text box to its line count times the font's line height and never enlarges it.
  // Nine breaks make 10 lines, so with 13-pixel lines the box becomes 130 high. Without a text box
  // or a line height the dialog stays as it was.
  void FitTextToLines() {
    if (!m_edit.m_hWnd) return;
    int lines = 1;
    for (int at = m_strText.Find("\r\n"); at >= 0; at = m_strText.Find("\r\n", at + 2)) ++lines;
    int lineHeight = 0;
    {
      CClientDC dc(&m_edit);
      CFont* old = m_edit.GetFont() ? dc.SelectObject(m_edit.GetFont()) : nullptr;
      lineHeight = dc.GetTextExtent(" ").cy;
      if (old) dc.SelectObject(old);
    }
    const CRect text = Place(m_edit);
    const int iconBottom = m_icon.m_hWnd ? Place(m_icon).bottom : 0;
    const int height = lines * lineHeight;
    if (lineHeight <= 0 || text.Height() <= height) return;
    // The lower of text and icon decides how far things may rise. With the text from 10 to 200,
    // now ending at 140, an icon ending at 60 gives 200 - 140 = 60; an icon ending at 160 gives
    // only 40.
    const int shift = std::max<int>(text.bottom, iconBottom) - std::max<int>(text.top + height, iconBottom);
    m_edit.MoveWindow(text.left, text.top, text.Width(), height);
    if (shift <= 0) return;
    for (UINT id : {1137u, 1110u, 1111u, 1112u}) {
      CWnd* w = GetDlgItem(id);
      if (!w) continue;
      const CRect r = Place(*w);
      // Only controls that stood below the old text box move; those beside it keep their place.
      if (r.top >= text.bottom) w->MoveWindow(r.left, r.top - shift, r.Width(), r.Height());
    }
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - shift, SWP_NOMOVE | SWP_NOZORDER);
  }
  CString m_strText;
};
}  // namespace

CImageThumb::CImageThumb() = default;

// The window goes while this is still a CImageThumb, so its own OnDestroy runs. From a base
// destructor the override would no longer be reached.
CImageThumb::~CImageThumb() {
  if (m_hWnd) DestroyWindow();
}

// Table and label are set first, because messages can arrive during Create. The tile is created
// hidden, without WS_VISIBLE.
BOOL CImageThumb::CreateTile(CWnd* parent, CImageTable* table, CThumbnailLabel* label) {
  m_pTable = table;
  m_pLabel = label;
  return Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, kCellWidth, kCellHeight), parent, 0);
}

void CImageThumb::PreSubclassWindow() {
  // The button type is a number in the low style bits, not a set of flags, so the old type is
  // cleared before owner draw is put in.
  RunGuarded(483, [&] { ModifyStyle(0x1F, BS_OWNERDRAW, SWP_FRAMECHANGED); });
}

// Frees the tile for another entry. The frame can still be erased after the index is gone, because
// ToggleFrame then uses only the rectangle it stored. The empty tip makes the next DrawItem build
// a new one.
void CImageThumb::Reset() {
  RunGuarded(485, [&] {
    m_strTip.Empty();
    m_nIndex = -999;
    m_bWaiting = 0;
    m_bDragging = 0;
    if (m_bFrameShown) ToggleFrame();
    m_bFrameShown = 0;
  });
}

// Changes a tooltip that exists; otherwise the text waits in m_strTip until OnMouseMove creates
// one.
void CImageThumb::SetTipText(const CString& text) {
  RunGuarded(486, [&] {
    m_strTip = text;
    if (m_pToolTip) m_pToolTip->UpdateTipText(text, this);
  });
}

CImageEntry* CImageThumb::Entry() const { return m_pTable ? m_pTable->GetAt(m_nIndex) : nullptr; }

// True once DrawItem has painted the final cell. A picture that failed to load gets there too, so
// callers that need a real picture also test m_bFailed.
bool CImageThumb::IsUsable() const {
  const CImageEntry* e = Entry();
  return e && e->m_nState.load(std::memory_order_acquire) == kEntryDrawn;
}

bool CImageThumb::IsDraggable() const {
  const CImageEntry* e = Entry();
  // IsUsable comes first, as it also rules out a null entry.
  return IsUsable() && !e->IsNoBackground() && !e->m_bFailed;
}

// Whole kilobytes are rounded down and megabytes start at 1000 KB: 1023 bytes give "0 KB", 1023999
// give "999 KB" and 1024000 give "0.98 MB".
CString CImageThumb::SizeText(DWORD bytes) {
  const DWORD k = bytes / 1024;
  CString s;
  if (k < 1000)
    s.Format("%d KB", static_cast<int>(k));
  else
    s.Format("%.2f MB", bytes / 1024.0 / 1024.0);
  return s;
}

// The path must stay last in the text, because the cut at the last '/' is what turns it into its
// folder: "/pics/sea.jpg" leaves "Folder: /pics". Dimensions read 0 x 0 until the entry is ready.
CString CImageThumb::BuildTipText(const CImageEntry& entry) {
  // The worker writes the picture's size until it publishes its state.
  const bool sized = entry.m_nState.load(std::memory_order_acquire) >= kEntryReady;
  CString tip;
  tip.Format("%s\r\nDimensions: %d x %d\r\nSize: %s\r\nFolder: %s", static_cast<const char*>(entry.m_strName),
             sized ? entry.m_nWidth : 0, sized ? entry.m_nHeight : 0, static_cast<const char*>(SizeText(entry.m_nFileSize)),
             static_cast<const char*>(entry.m_strPath));
  const int slash = tip.ReverseFind('/');
  if (slash >= 0) tip = tip.Left(slash);
  return tip;
}

// Centres the picture in the square of kPicture. In a square of 100, a width of 60 would run from
// 20 to 80. A size not yet known, zero or less, takes the whole square.
void CImageThumb::PictureRect(const CImageEntry& entry, CRect& rect) const {
  const int w = entry.m_nPicWidth > 0 ? entry.m_nPicWidth : kPicture;
  const int h = entry.m_nPicHeight > 0 ? entry.m_nPicHeight : kPicture;
  rect.left = (kPicture - w) / 2;
  rect.top = (kPicture - h) / 2;
  rect.right = rect.left + w;
  rect.bottom = rect.top + h;
}

// DrawItem copies a finished cell over the old one, so erasing first would only flicker.
BOOL CImageThumb::OnEraseBkgnd(CDC*) { return TRUE; }

// Paints a whole cell into the entry's bitmap. A new entry gets only background and name, a ready
// one its picture or the crossed frame as well. The name stands under the picture's real bottom
// edge, or under the full square when there is no picture.
void CImageThumb::DrawCell(CImageEntry& entry, CDC& dc, signed char state) {
  theApp.PaintBackground(&dc, 0, 0, kCellWidth, kCellHeight, 0, 0, 1);
  int pictureBottom = kPicture;
  if (state == kEntryReady) {
    CRect pic;
    PictureRect(entry, pic);
    if (entry.m_pThumb) {
      entry.m_pThumb->Draw(dc, pic.left, pic.top, pic.Width(), pic.Height(), nullptr, true);
      // The picture now lives in the cell's bitmap, so its own memory can go.
      entry.m_pThumb.reset();
      pictureBottom = pic.bottom;
    } else if (entry.m_bFailed) {
      // A picture that does not load: a crossed frame in its square.
      CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
      CPen* old = dc.SelectObject(&pen);
      const CRect box(20, 20, kPicture - 20, kPicture - 20);
      dc.MoveTo(box.left, box.top);
      dc.LineTo(box.right, box.top);
      dc.LineTo(box.right, box.bottom);
      dc.LineTo(box.left, box.bottom);
      dc.LineTo(box.left, box.top);
      // The frame closed at the top left corner, so this line is already the first diagonal.
      dc.LineTo(box.right, box.bottom);
      dc.MoveTo(box.right, box.top);
      dc.LineTo(box.left, box.bottom);
      dc.SelectObject(old);
    }
  }
  RunGuarded(1076, [&] {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = dc.SelectObject(&theApp.m_fontDialog);
    CRect text(0, pictureBottom + 2, kPicture, kCellHeight);
    const CSize extent = dc.GetTextExtent(entry.m_strName);
    // A name too wide is set from the left so that its beginning stays readable; centred, it would
    // lose both ends.
    if (extent.cx > kPicture)
      dc.DrawText(entry.m_strName, &text, DT_LEFT | DT_SINGLELINE);
    else
      dc.DrawText(entry.m_strName, &text, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    if (oldFont) dc.SelectObject(oldFont);
  });
}

// Brings the entry's bitmap up to its state, then copies it to the button. An entry already drawn
// takes neither branch below and is just copied.
void CImageThumb::DrawItem(LPDRAWITEMSTRUCT dis) {
  int step = 0;
  RunGuardedSteps(383, " - Step", step, [&] {
    CImageEntry* entry = Entry();
    if (!entry || !dis || !dis->pDC) return;
    signed char state = entry->m_nState.load(std::memory_order_acquire);
    // The tip is built again when the picture is ready, for only then are its dimensions known.
    if (m_strTip.IsEmpty() || state == kEntryReady) SetTipText(BuildTipText(*entry));
    step = 3;
    CDC* itemDC = dis->pDC;
    step = 4;
    CDC mem;
    mem.CreateCompatibleDC(itemDC);
    if (!entry->m_pTile) {
      entry->m_pTile = std::make_unique<CBitmap>();
      // Made to match the button's DC: a fresh memory DC holds a one-bit bitmap, and matching that
      // would give a black and white tile.
      entry->m_pTile->CreateCompatibleBitmap(itemDC, kCellWidth, kCellHeight);
    }
    CBitmap* old = mem.SelectObject(entry->m_pTile.get());
    step = 5;
    if (state < kEntryReady) m_bWaiting = 1;
    signed char expected = kEntryNew;
    // The exchange fails if the worker has moved the state on since it was read, and the other
    // branch then looks again. A placeholder thus never overwrites a newer state.
    if (state == kEntryNew && entry->m_nState.compare_exchange_strong(expected, kEntryPlaceholder)) {
      DrawCell(*entry, mem, kEntryNew);
    } else {
      // The worker may have published its picture meanwhile.
      state = entry->m_nState.load(std::memory_order_acquire);
      // A failed exchange writes the found state into expected, so it has to be set again.
      expected = kEntryReady;
      // Taking the state to drawn lets the picture be painted and released exactly once.
      if (state == kEntryReady && entry->m_nState.compare_exchange_strong(expected, kEntryDrawn))
        DrawCell(*entry, mem, kEntryReady);
      else if (state == kEntryPlaceholder)
        m_bWaiting = 1;
    }
    itemDC->BitBlt(0, 0, kCellWidth, kCellHeight, &mem, 0, 0, SRCCOPY);
    step = 7;
    if (entry->IsNoBackground()) {
      CRect client;
      GetClientRect(&client);
      if (client.right > kCellWidth)
        theApp.PaintBackground(itemDC, kCellWidth, 0, client.right, client.bottom, 0, 0, 1);
    }
    // The bitmap outlives this DC and can be selected into just one at a time, so it is taken out
    // before the DC goes.
    mem.SelectObject(old);
    step = 9;
  });
}

void CImageThumb::DestroyTip() {
  if (m_pToolTip) {
    m_pToolTip->DestroyWindow();
    m_pToolTip.reset();
  }
}

// Showing needs a usable entry and stores the frame's screen rectangle. Erasing inverts that
// stored rectangle again, so it must not be worked out anew in between, even if the tile has
// moved.
void CImageThumb::ToggleFrame() {
  RunGuarded(828, [&] {
    if (!m_bFrameShown) {
      const CImageEntry* entry = Entry();
      if (!entry || !IsUsable()) return;
      PictureRect(*entry, m_rcImage);
      m_rcFrame = m_rcImage;
      ClientToScreen(&m_rcFrame);
      m_rcFrame.InflateRect(3, 3);
    }
    // A frame 3 pixels thick around the picture, inverted on the screen;
    // the second toggle inverts the same place back.
    CWindowDC dc(nullptr);
    const CRect& r = m_rcFrame;
    // The side strips stop short of the top and bottom ones; an overlap would be inverted twice
    // and leave the corners blank.
    const CRect strips[4] = {{r.left, r.top, r.right, r.top + 3},
                             {r.left, r.bottom - 3, r.right, r.bottom},
                             {r.left, r.top + 3, r.left + 3, r.bottom - 3},
                             {r.right - 3, r.top + 3, r.right, r.bottom - 3}};
    for (const CRect& s : strips) dc.InvertRect(&s);
    m_bFrameShown = !m_bFrameShown;
  });
}

void CImageThumb::OnLButtonDown(UINT, CPoint point) {
  RunGuarded(489, [&] {
    if (m_pLabel && m_pLabel->TakeImageTip()) {
      // The tip is modal and would swallow the second click, so it waits until a double click has
      // had its time.
      SetTimer(kTimerImageTip, kDoubleClickTime);
    }
    if (m_pLabel) m_pLabel->SelectPartForThumbnail(TRUE);
    SetFocus();
    DestroyTip();
    if (IsDraggable()) {
      // With the capture, moves and the release still arrive when the pointer has left the tile.
      SetCapture();
      m_bDragging = 1;
      m_ptStart = point;
    }
  });
}

void CImageThumb::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(491, [&] {
    if (m_bDragging && (flags & MK_LBUTTON) && IsDraggable()) {
      const int dx = point.x - m_ptStart.x, dy = point.y - m_ptStart.y;
      // A drag starts 3 pixels from the press, compared as squares: (2, 2) gives 8 and is still a
      // click, (3, 0) gives 9 and drags.
      if (dx * dx + dy * dy < 9) return;
      // The toolkit's drag from here: the canvas follows it and takes the
      // drop (any modifier or second button held changes nothing).
      CImageEntry* entry = Entry();
      PictureRect(*entry, m_rcImage);
      CDragPicture picture;
      picture.m_strPath = entry->m_strPath;
      picture.m_size = CSize(m_rcImage.Width(), m_rcImage.Height());
      // The grab point is measured within the picture: a press at (50, 40) on a picture placed at
      // (20, 10) gives (30, 30).
      picture.m_ptGrab = CPoint(m_ptStart.x - m_rcImage.left, m_ptStart.y - m_rcImage.top);
      // Our own tracking ends before the toolkit's drag begins, so the two do not both follow the
      // mouse.
      m_bDragging = 0;
      ReleaseCapture();
      DoDragPicture(this, picture);
      return;
    }
    if (m_bDragging && !(flags & MK_LBUTTON)) {
      // The release went elsewhere: no drag.
      m_bDragging = 0;
      ReleaseCapture();
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      if (!m_pToolTip && !m_strTip.IsEmpty()) {
        RunGuarded(514, [&] {
          auto tip = std::make_unique<CToolTipCtrl>();
          tip->Create(this);
          tip->SetMaxTipWidth(400);
          tip->AddTool(this, m_strTip);
          tip->Activate(TRUE);
          // Stored only when fully set up, so a failure on the way leaves no half-made tooltip
          // behind.
          m_pToolTip = std::move(tip);
        });
      }
    } else {
      RunGuarded(515, [&] { DestroyTip(); });
      if (GetCapture() == this) ReleaseCapture();
    }
  });
}

void CImageThumb::OnMouseLeave() { DestroyTip(); }

void CImageThumb::OnLButtonUp(UINT, CPoint) {
  RunGuarded(490, [&] {
    if (GetCapture() == this) ReleaseCapture();
    m_bDragging = 0;
    CImageEntry* entry = Entry();
    if (!entry || !IsUsable()) return;
    // The entry for no background acts on a single click, at the release; pictures need the double
    // click.
    if (entry->IsNoBackground() && m_pLabel) m_pLabel->RemoveBackground();
  });
}

void CImageThumb::OnLButtonDblClk(UINT, CPoint) {
  RunGuarded(490, [&] {
    CImageEntry* entry = Entry();
    if (!entry || !IsUsable() || !m_pLabel) return;
    if (entry->IsNoBackground())
      m_pLabel->RemoveBackground();
    else if (!entry->m_bFailed)
      m_pLabel->SetBackgroundImage(entry->m_strPath);
  });
}

// The frame shows which picture was pressed. The timer takes it away after 700 ms unless
// OnContextMenu stops the timer first.
void CImageThumb::OnRButtonDown(UINT, CPoint) {
  RunGuarded(826, [&] {
    if (m_pLabel) m_pLabel->SelectPartForThumbnail(FALSE);
    SetFocus();
    ToggleFrame();
    SetTimer(kTimerFrame, 700);
  });
}

void CImageThumb::OnContextMenu(CWnd*, CPoint screenPoint) {
  RunGuarded(827, [&] {
    CImageEntry* entry = Entry();
    if (!entry || !IsUsable()) return;
    // Keeps the frame on the screen while the menu is open; it is erased below once the menu has
    // closed.
    KillTimer(kTimerFrame);
    // Set before the menu opens, so the label knows the picture by the time a command is chosen.
    if (m_pLabel) m_pLabel->SetMenuImagePath(entry->m_strPath);
    if (!entry->IsNoBackground() && !entry->m_bFailed) {
      // The first popup of the thumbnails' menu; its commands go to the
      // main frame.
      CMenu menu;
      CWnd* target = AfxGetMainWnd() ? AfxGetMainWnd() : this;
      if (menu.LoadMenu(IDR_THUMB_MENU) && menu.GetSubMenu(0)) {
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, target);
      } else {
        // Without the menu resource a popup with the one copy command takes its place.
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, ID_EDIT_COPY_IMAGE, "Copy Image");
        popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, target);
      }
    }
    // Only a frame still shown is erased.
    if (m_bFrameShown) ToggleFrame();
  });
}

// Both timers are stopped as soon as they fire, so each runs once; the image tip's would otherwise
// fire again behind its modal dialog.
void CImageThumb::OnTimer(UINT_PTR id) {
  RunGuarded(484, [&] {
    if (id == kTimerFrame) {
      KillTimer(kTimerFrame);
      if (m_bFrameShown) ToggleFrame();
    } else if (id == kTimerImageTip) {
      KillTimer(kTimerImageTip);
      if (GetAsyncKeyState(VK_LBUTTON) < 0) {
        // The button is still held, perhaps in a drag, so this looks again every 10 ms until it is
        // released.
        SetTimer(kTimerImageTip, 10);
        return;
      }
      RunGuarded(1116, [&] {
        // The message dialog's text, icon, buttons and title are handed over in members of theApp,
        // so they are filled in before it opens. The constructor gets the text as well, for
        // counting its lines.
        theApp.m_strMsgText =
            "There are 4 ways to add an image to the label:\r\n\r\n1. Drag and drop the image.\r\n\r\n2. Double "
            "click the image to set it as the background.\r\n\r\n3. Use the 'Insert' button on the main "
            "toolbar.\r\n\r\n4. Copy and paste an image from your web browser\r\n ";
        theApp.m_nMsgIcon = 3;
        theApp.m_strMsgButtons = "OK`";
        theApp.m_bMsgShowCheck = 1;
        theApp.m_strMsgTitle = " Vinacle Tip:";
        CImageTipDlg dlg(theApp.m_strMsgText);
        const INT_PTR result = dlg.DoModal();
        if (m_pLabel) m_pLabel->ImageTipShown(result > 3);
      });
    }
  });
}

void CImageThumb::OnDestroy() {
  RunGuarded(829, [&] {
    DestroyTip();
    // The frame is drawn on the screen itself, not in this window, and would stay behind after the
    // tile is gone.
    if (m_bFrameShown) ToggleFrame();
  });
  CButton::OnDestroy();
}
