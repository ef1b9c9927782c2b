// The view's selection: the selected item and its linked twins, hit testing
// with cycling through stacked items, the handles and the marching ants,
// limits on dragged rectangles, repainting, the flash of a clicked part and
// the command flags that follow the selected item.
#include <algorithm>

#include "design/DesignHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"

namespace {

// OnEditingTimer dispatches on these ids. The menu point and invalid area timers are started in
// other files with their own constants, so the values must agree.
constexpr UINT_PTR TIMER_ANTS = 1121;
constexpr UINT_PTR TIMER_FLASH = 1077;
constexpr UINT_PTR TIMER_MENU_POINT = 1090;
constexpr UINT_PTR TIMER_INVALID_AREA = 1123;

bool IsPartKind(const CRichChild* item) {
  return item->m_strKind == "Cover" || item->m_strKind == "Page" || item->m_strKind == "Boundary";
}

// "Title (Front)" and "Title (Back)" both give "Title ", which is how SelectItem finds linked
// twins. A name without a parenthesis is returned whole.
CString CutAtParen(const CString& name) {
  const int p = name.Find('(');
  return p < 0 ? name : name.Left(p);
}

}  // namespace

// Entry 0 of m_selection is the index of the selected item in m_items; linked twins may follow it.
// More selected entries than items, or an index past the end, is treated as no selection, so
// callers must expect null.
CRichChild* CTavrel6View::GetSelectedItem() {
  const INT_PTR n = m_selection.GetSize(), m = m_items.GetSize();
  if (n < 1 || n > 32000 || m < 1 || m > 32000 || n > m) return nullptr;
  const unsigned index = m_selection[0];
  return index <= static_cast<unsigned>(m - 1) ? GetItem(index) : nullptr;
}

CRichChild* CTavrel6View::SelectItem(const CString& name, BOOL bRedraw) {
  CRichChild* result = nullptr;
  RunGuarded(682, [&] {
    CObjectEditor& editor = Editor();
    // Must run before the list is emptied, since GetSelectedItem could not find the previous item
    // afterwards.
    if (CRichChild* previous = GetSelectedItem(); previous && previous->IsTextKind())
      editor.ClearItemSelection(previous);
    m_selection.RemoveAll();
    INT_PTR index = -1;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
      if (GetItem(i)->m_strName == name) {
        index = i;
        break;
      }
    // An unknown name leaves nothing selected and returns null. With duplicate names the first
    // item in m_items is taken.
    if (index < 0) return;
    CRichChild* item = GetItem(index);
    // Added before the twins, because GetSelectedItem reads only the first entry.
    m_selection.Add(static_cast<WORD>(index));
    // A selected page leaves m_strPart at the previous part. HitTestItems later uses it to choose
    // between the discs.
    if (item->m_strKind != "Page") m_strPart = item->m_strPart;
    m_strSheet = item->m_strSheet;
    EditingHost().UpdateColor(item);
    EditingHost().UpdateCustomColorDlg();
    EnableItemCommands(item);
    if (item->IsTextKind()) {
      editor.ResetCharStates();
      if (item->LinkText(READ_VALUE)) {
        const CString cut = CutAtParen(name);
        // Linked text items whose names match up to the parenthesis join the selection. Both sides
        // must have LinkText on, and an item with the very same name is left out.
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
          CRichChild* other = GetItem(i);
          if (i == index || !other->LinkText(READ_VALUE) || other->m_strName == name) continue;
          if (CutAtParen(other->m_strName) == cut) m_selection.Add(static_cast<WORD>(i));
        }
      }
    }
    if (bRedraw) {
      StartSelectionAnimation();
      Redraw(nullptr, FALSE);
    }
    result = item;
  });
  return result;
}

// A null item means the selected one, and the result is empty when there is none or the call
// fails. With bScroll FALSE the rectangle is in canvas coordinates, which scrolling does not
// change; with bOuter FALSE a disc gives its hole.
CRect CTavrel6View::GetItemClientRect(CRichChild* item, BOOL bScroll, BOOL bOuter) {
  CRect result;
  RunGuarded(683, [&] {
    if (!item) item = GetSelectedItem();
    if (!item) return;
    RECT r = item->GetDeviceRect(!bOuter, 0, 0, 0, 1.0f, 0, 0);
    MilToClient(r, TRUE, bScroll);
    result = CRect(r);
  });
  return result;
}

// Gives the name of the smallest item under the point that is not yet in m_arPrevHits, or an empty
// string. HitTestItems calls it repeatedly, adding each name, to peel a stack from the smallest
// item up.
CString CTavrel6View::FindSmallestItemAt(CPoint point) {
  CString best;
  RunGuarded(92, [&] {
    double bestArea = 10000000000.0;
    auto seen = [this](const CString& name) {
      for (const CString& s : m_arPrevHits)
        if (s == name) return true;
      return false;
    };
    // A design without one of the discs still hit-tests the other items.
    for (const char* discName : {"Disc 1", "Disc 2"}) {
      CRichChild* disc = FindItem(discName);
      if (!disc || disc->m_strSheet != m_strSheet || seen(disc->m_strName)) continue;
      // The disc is tested as a ring, outer ellipse minus hole, so a press in the hole or a corner
      // of its square does not hit it.
      const CRect outer = GetItemClientRect(disc, TRUE, TRUE), hole = GetItemClientRect(disc, TRUE, FALSE);
      CRgn ring, inner;
      ring.CreateEllipticRgn(outer.left, outer.top, outer.right, outer.bottom);
      inner.CreateEllipticRgn(hole.left, hole.top, hole.right, hole.bottom);
      ring.CombineRgn(&ring, &inner, RGN_DIFF);
      if (!ring.PtInRegion(point)) continue;
      // The full circle counts, hole included: a width of 4000 gives 2000 * 2000 * 3.14159 =
      // 12566360. Items on the disc win below when their area is no larger.
      const double half = disc->m_nWidth / 2;
      bestArea = half * half * 3.14159;
      best = disc->m_strName;
    }
    POINT p = point;
    ClientPointToMil(p, TRUE);
    // A point off the sheet hits nothing, and a disc found above is dropped too.
    if (p.x < 0 || p.y < 0 || p.x > m_rcSheet.right - m_rcSheet.left || p.y > m_rcSheet.bottom - m_rcSheet.top) {
      best.Empty();
      return;
    }
    CRichChild* front = FindItem("Front Cover");
    const bool flatFront = front && !front->m_nFolded;
    for (CObject* obj : m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      if (item->m_strSheet != m_strSheet || item->m_strName == "Disc 1" || item->m_strName == "Disc 2") continue;
      if (seen(item->m_strName)) continue;
      // The edges are held in 64 bits so that adding position and size can't overflow.
      const long long l = item->m_nLeft, t = item->m_nTop, r = l + item->m_nWidth, b = t + item->m_nHeight;
      // The right and bottom edges are excluded, so two items that touch never both claim the
      // shared edge.
      if (p.x < l || p.x >= r || p.y < t || p.y >= b) continue;
      if (flatFront && item->m_strPart == "Front Cover") {
        if (item->m_strKind == "Boundary") continue;
        // With the front cover not folded, items that reach at most 50 past its left edge are
        // passed over. If the cover starts at 1000, a right edge at 1050 is skipped and one at
        // 1051 is kept.
        if (item->m_strKind != "Cover" && r - 50 <= front->m_nLeft) continue;
      }
      const double area = static_cast<double>(item->m_nWidth) * static_cast<double>(item->m_nHeight);
      // At equal area the later item in m_items wins.
      if (area <= bestArea) {
        bestArea = area;
        best = item->m_strName;
      }
    }
  });
  return best;
}

CRichChild* CTavrel6View::HitTestItems(CPoint point) {
  CRichChild* result = nullptr;
  RunGuarded(680, [&] {
    CStringArray kept;
    // The last result is saved before it is rebuilt; finding the same list again means a repeated
    // press on the same stack.
    kept.Copy(m_arHits);
    m_arPrevHits.RemoveAll();
    m_arHits.RemoveAll();
    // Each name found goes into m_arPrevHits and is skipped by the next search, so the loop ends
    // once nothing is left. m_arHits is a separate list because it is trimmed below.
    for (;;) {
      const CString name = FindSmallestItemAt(point);
      if (name.IsEmpty()) break;
      m_arPrevHits.Add(name);
      m_arHits.Add(name);
    }
    if (m_arHits.IsEmpty()) m_arHits.Add("Page " + m_strSheet);
    auto indexOf = [this](const char* name) -> INT_PTR {
      for (INT_PTR i = 0; i < m_arHits.GetSize(); ++i)
        if (m_arHits[i] == name) return i;
      return -1;
    };
    // Starting at 1 keeps a page that is the first hit. Behind another item it is removed, so
    // cycling does not stop at it.
    for (INT_PTR i = 1; i < m_arHits.GetSize(); ++i)
      if (m_arHits[i] == "Page 1" || m_arHits[i] == "Page 2" || m_arHits[i] == "Page 3") {
        m_arHits.RemoveAt(i);
        break;
      }
    const INT_PTR inside = indexOf("Front Cover (Inside)"), front = indexOf("Front Cover");
    // A smaller index means a smaller item. When the inside panel comes before the whole front
    // cover, the press belongs to the panel and the cover is dropped.
    if (front >= 0 && inside >= 0 && inside < front) m_arHits.RemoveAt(front);
    // These indexes are looked up only now, because the removal above may have shifted the list.
    const INT_PTR back = indexOf("Back Cover"), leftTab = indexOf("Left Tab"), rightTab = indexOf("Right Tab");
    if (back >= 0 && ((leftTab >= 0 && leftTab < back) || (rightTab >= 0 && rightTab < back))) m_arHits.RemoveAt(back);
    if (m_rcSheet.bottom - m_rcSheet.top == 5500 && (m_strPart == "Disc 1" || m_strPart == "Disc 2")) {
      const CString other = m_strPart == "Disc 1" ? "Disc 2" : "Disc 1";
      // Going backwards keeps a removal from shifting entries not yet visited.
      for (INT_PTR i = m_arHits.GetSize() - 1; i >= 0; --i) {
        CRichChild* item = FindItem(m_arHits[i]);
        if (item && item->m_strPart == other) m_arHits.RemoveAt(i);
      }
    }
    if (m_arHits.IsEmpty()) return;
    CString chosen = m_arHits[0];
    // With hits A, B, C and B selected, a repeated press gives C, and the modulo leads from C back
    // to A. If the list differs, or the selected item is not in it, the first hit is taken.
    if (m_arHits == kept) {
      CRichChild* selected = GetSelectedItem();
      for (INT_PTR i = 0; selected && i < m_arHits.GetSize(); ++i)
        if (m_arHits[i] == selected->m_strName) {
          chosen = m_arHits[(i + 1) % m_arHits.GetSize()];
          break;
        }
    }
    result = FindItem(chosen);
  });
  return result;
}

void CTavrel6View::DrawSelectionHandles(CDC* dc, CRichChild* item) {
  RunGuarded(685, [&] {
    if (!m_bAntsRunning) return;
    if (!item) item = GetSelectedItem();
    // Parts have no handles, so selecting one also ends the animation.
    if (!item || IsPartKind(item)) {
      StopSelectionAnimation();
      return;
    }
    // Taken without scrolling, which is why OnSetCursor subtracts the scroll position before it
    // tests the handles.
    const CRect r = GetItemClientRect(item, FALSE, TRUE);
    const CRect f(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    // For an item from 100 to 200 across, the frame runs from 99 to 201 and the middle is 150, so
    // the top handle covers 145 to 155, just above the frame.
    const int mx = (f.left + f.right) / 2, my = (f.top + f.bottom) / 2;
    const RECT handles[8] = {
        {mx - 5, f.top - 10, mx + 5, f.top},
        {mx - 5, f.bottom, mx + 5, f.bottom + 10},
        {f.left - 10, my - 5, f.left, my + 5},
        {f.right, my - 5, f.right + 10, my + 5},
        {f.left - 10, f.top - 10, f.left, f.top},
        {f.right, f.bottom, f.right + 10, f.bottom + 10},
        {f.left - 10, f.bottom, f.left, f.bottom + 10},
        {f.right, f.top - 10, f.right + 10, f.top},
    };
    for (int k = 0; k < 8; ++k) {
      // Stored even with a null dc, so such a call only refreshes the areas OnSetCursor tests.
      m_rcHandles[k] = handles[k];
      if (dc) dc->InvertRect(&handles[k]);
    }
  });
}

CRect CTavrel6View::SelectionMarksArea() {
  CRichChild* item = GetSelectedItem();
  // Empty when there is nothing to mark: no item, a part, or an item on another sheet.
  if (!item || IsPartKind(item) || item->m_strSheet != m_strSheet) return CRect();
  CRect r = GetItemClientRect(item, FALSE, TRUE);
  // The frame one pixel out, the handles ten beyond it.
  r.InflateRect(12, 12);
  return r;
}

void CTavrel6View::StartSelectionAnimation() {
  RunGuarded(688, [&] {
    m_bAntsRunning = 1;
    OnAntsTick();
    // The first tick stops the animation when nothing or a part is selected, so the timer is set
    // only if the flag survived it.
    if (m_bAntsRunning) EditingHost().SetTimer(TIMER_ANTS, 75);
  });
}

void CTavrel6View::StopSelectionAnimation() {
  m_bAntsRunning = 0;
  EditingHost().KillTimer(TIMER_ANTS);
}

void CTavrel6View::OnAntsTick() {
  CRichChild* item = GetSelectedItem();
  if (!item || IsPartKind(item)) {
    StopSelectionAnimation();
    return;
  }
  CDC* dc = m_pShell->GetBackBufferDC();
  // A missing back buffer or pattern strip skips this tick but leaves the timer running, so
  // drawing resumes once they exist.
  if (!dc || !m_pdcAntsH || !m_pdcAntsV) return;
  const CRect r = GetItemClientRect(item, TRUE, TRUE);
  auto lines = [&](CRect f) {
    // Opposite sides read the pattern in opposite directions, which makes the ants walk round the
    // frame: at phase 2 the top starts at 6 - 2 = 4 and the bottom at 2. The phase wraps at 6, so
    // the pattern has to repeat every six pixels to run smoothly.
    const int w = f.right - f.left, h = f.bottom - f.top, phase = m_nAntsPhase;
    dc->BitBlt(f.left, f.top, w, 1, m_pdcAntsH.get(), 6 - phase, 0, SRCCOPY);
    dc->BitBlt(f.left, f.bottom, w, 1, m_pdcAntsH.get(), phase, 0, SRCCOPY);
    dc->BitBlt(f.left, f.top, 1, h, m_pdcAntsV.get(), 0, phase, SRCCOPY);
    dc->BitBlt(f.right, f.top, 1, h, m_pdcAntsV.get(), 0, 6 - phase, SRCCOPY);
  };
  // The right and bottom lines are drawn at these coordinates themselves, which are already one
  // pixel beyond the item, so only the left and top need moving out.
  const CRect f(r.left - 1, r.top - 1, r.right, r.bottom);
  lines(f);
  if (item->m_strKind == "Image") lines(CRect(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1));
  m_nAntsPhase = (m_nAntsPhase + 1) % 6;
  // The extra pixel takes in the right and bottom lines, since a rectangle's far edges are
  // exclusive.
  m_pShell->UpdateRect(CRect(f.left, f.top, f.right + 1, f.bottom + 1));
}

void CTavrel6View::Redraw(CRichChild* item, BOOL bRender) {
  // A whole part shown again needs only its own page rendered (the idle
  // redraw asks for each part of the sheet in turn).
  if (bRender && item && item->m_strSheet == m_strSheet &&
      (item->m_strName == "Front Cover" || item->m_strName == "Back Cover" || item->m_strName == "Disc 1" ||
       item->m_strName == "Disc 2") &&
      item->m_strKind == "Cover") {
    RedrawArea(ItemDrawnArea(item));
    return;
  }
  RunGuarded(687, [&] {
    CEditingHost& host = EditingHost();
    // A repaint of everything also wipes the frame left by FlashPage, so its timer has nothing
    // more to do.
    if (!item) host.KillTimer(TIMER_FLASH);
    if (bRender) {
      RenderPages(1044);
      RenderPages(1045);
    }
    auto paint = [&](CRichChild* which) {
      if (!which) {
        if (!host.Repaint(nullptr)) m_pShell->Invalidate();
        return;
      }
      const CRect clip = GetItemClientRect(which, TRUE, TRUE);
      m_bBlitOnly = 1;
      if (!host.Repaint(&clip)) m_pShell->Invalidate();
      m_bBlitOnly = 0;
    };
    paint(item);
    // A duplicated disc shows the first disc's content, so whatever is repainted must be repainted
    // at the second disc as well.
    if (item && item->m_strSheet == "1" && m_strDiscMode == "Single" && m_pHost->DiscPosition() == 3 &&
        item->m_strName != "Disc 2")
      if (CRichChild* disc2 = FindItem("Disc 2")) paint(disc2);
  });
}

void CTavrel6View::LimitItemRect(CRichChild* item, CRect& rect) {
  RunGuarded(106, [&] {
    if (!item) return;
    CRichChild* part = FindItem(item->m_strPart);
    if (!part) return;
    CRect P = GetItemClientRect(part, TRUE, TRUE);
    if (P.IsRectEmpty()) return;
    // One pixel is kept free on each side, so a limited item stays just inside the edge of its
    // part.
    P.DeflateRect(1, 1);
    const double z = m_nZoom * 0.1;
    // The least size is 100 in item units, turned into pixels at the current zoom. With m_nZoom at
    // 5 and 10 units per pixel, 0.5 * 100 / 10 gives 5 pixels.
    const int minW = static_cast<int>(z * 100 / m_fMilsPerPixelX);
    const int minH = static_cast<int>(z * 100 / m_fMilsPerPixelY);
    const CString& mode = m_strMouseMode;
    if (mode == "Move") {
      // A move shifts the rectangle and never changes its size. If it is wider or taller than the
      // part, the later tests win and it ends against the right and bottom edges.
      if (rect.left < P.left) rect.OffsetRect(P.left - rect.left, 0);
      if (rect.right > P.right) rect.OffsetRect(-(rect.right - P.right), 0);
      if (rect.top < P.top) rect.OffsetRect(0, P.top - rect.top);
      if (rect.bottom > P.bottom) rect.OffsetRect(0, -(rect.bottom - P.bottom));
      return;
    }
    int w = std::max<int>(rect.Width(), minW), h = std::max<int>(rect.Height(), minH);
    const bool aspect = item->m_strKind == "Image" && item->AspectRatio(READ_VALUE);
    if (aspect) {
      // The side not being dragged is made huge so that only the dragged one counts. For an image
      // twice as wide as high, a width of 200 with a height of 12000 comes back as 200 by 100.
      if (mode == "Right" || mode == "Left") h = 12000;
      if (mode == "Top" || mode == "Bottom") w = 12000;
      w = std::max(w, minW);
      h = std::max(h, minH);
      // Without a usable image the ratio can't be kept, and the size stays as dragged.
      if (!ConstrainAspect(item, w, h, TRUE)) {
        w = rect.Width();
        h = rect.Height();
      }
    }
    auto is = [&mode](std::initializer_list<const char*> names) {
      for (const char* n : names)
        if (mode == n) return true;
      return false;
    };
    // The edge opposite to the dragged one stays fixed, so a minimum size or ratio pushes the
    // dragged edge instead.
    if (is({"Top", "TopLeft", "TopRight"})) rect.top = rect.bottom - h;
    if (is({"Bottom", "BottomLeft", "BottomRight"})) rect.bottom = rect.top + h;
    if (is({"Left", "BottomLeft", "TopLeft"})) rect.left = rect.right - w;
    if (is({"Right", "BottomRight", "TopRight"})) rect.right = rect.left + w;
    if (aspect) {
      if (mode == "Right" || mode == "Left") {
        // When a single side is dragged, the other dimension changes evenly about its middle. A
        // height of 80 that should be 100 gives d = -10, moving the top up by 10 and the bottom
        // down by 10.
        const int d = ((rect.bottom - rect.top) - h) / 2;
        rect.top += d;
        rect.bottom -= d;
      } else if (mode == "Top" || mode == "Bottom") {
        const int d = ((rect.right - rect.left) - w) / 2;
        rect.left += d;
        rect.right -= d;
      }
    }
    // An image may be larger than its part. Other items are cut at the edges below, and this comes
    // last, so the part's limit wins over the minimum size.
    if (item->m_strKind == "Image") return;
    rect.left = std::max(rect.left, P.left);
    rect.right = std::min(rect.right, P.right);
    rect.top = std::max(rect.top, P.top);
    rect.bottom = std::min(rect.bottom, P.bottom);
  });
}

BOOL CTavrel6View::ConstrainAspect(CRichChild* item, int& width, int& height, BOOL bPixels) {
  BOOL ok = FALSE;
  RunGuarded(7, [&] {
    // On this and the next early return, width and height are left as they came and the result is
    // FALSE.
    if (!item || !item->m_pImage || !item->m_pImage->IsValid()) return;
    const long long pw = item->m_pImage->GetWidth(), ph = item->m_pImage->GetHeight();
    // The zero tests must come first, because the divisions after them would fail. The divisions
    // are whole-number ones, so a ratio is refused from 501 to 1.
    if (pw == 0 || ph == 0 || pw / ph > 500 || ph / pw > 500) return;
    const double z = m_nZoom * 0.1;
    double w = width, h = height;
    if (bPixels) {
      // The added 1 makes up for the truncation here and on the way back: 50 pixels at 10 units
      // each and z = 1 give 501, which returns as 50.1 and so 50.
      w = static_cast<int>(w * m_fMilsPerPixelX / z + 1);
      h = static_cast<int>(h * m_fMilsPerPixelY / z + 1);
    }
    // The given size is treated as a box, and one side is reduced to fit. For a 400 by 200 image
    // in a box of 300 by 300, q is 2 and b is 1, so the height becomes 150.
    const double q = static_cast<double>(pw) / static_cast<double>(ph), b = w / h;
    if (q > b)
      h = static_cast<double>(static_cast<long long>(w * static_cast<double>(ph) / static_cast<double>(pw)));
    else if (q < b)
      w = static_cast<double>(static_cast<long long>(h * static_cast<double>(pw) / static_cast<double>(ph)));
    if (bPixels) {
      w = w * z / m_fMilsPerPixelX;
      h = h * z / m_fMilsPerPixelY;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    ok = TRUE;
  });
  return ok;
}

void CTavrel6View::FlashPage(CRichChild* item) {
  // The frame is inverted in the back buffer only, not in the rendered pages. The Redraw after 700
  // ms therefore removes it without rendering.
  RunGuarded(692, [&] {
    if (!item) item = GetSelectedItem();
    if (!item) return;
    if (item->m_strName == "Disc 2" && m_strDiscMode == "Single") return;
    CDC* dc = m_pShell->GetBackBufferDC();
    if (!dc) return;
    CRgn region;
    CRect bounds;
    if (item->m_strName == "Disc 1" || item->m_strName == "Disc 2") {
      const CRect o = GetItemClientRect(item, TRUE, TRUE), h = GetItemClientRect(item, TRUE, FALSE);
      CRgn a, b, c, d;
      // Two bands of 7 pixels are flashed, one inside the outer edge and one around the hole.
      a.CreateEllipticRgn(o.left, o.top, o.right, o.bottom);
      b.CreateEllipticRgn(o.left + 7, o.top + 7, o.right - 7, o.bottom - 7);
      c.CreateEllipticRgn(h.left - 7, h.top - 7, h.right + 7, h.bottom + 7);
      d.CreateEllipticRgn(h.left, h.top, h.right, h.bottom);
      a.CombineRgn(&a, &b, RGN_DIFF);
      c.CombineRgn(&c, &d, RGN_DIFF);
      // CombineRgn needs a destination region that already exists, so an empty one is created
      // first.
      region.CreateRectRgn(0, 0, 0, 0);
      region.CombineRgn(&a, &c, RGN_OR);
      bounds = o;
    } else {
      CRect r = GetItemClientRect(item, TRUE, TRUE);
      if (item->m_strName == "Left Tab" || item->m_strName == "Front Cover (Inside)") r.right += 1;
      // The tabs lie over the ends of the back cover, so its frame is narrowed to the space
      // between them.
      if (item->m_strName == "Back Cover") {
        CRichChild* lt = FindItem("Left Tab");
        CRichChild* rt = FindItem("Right Tab");
        if (lt) r.left = GetItemClientRect(lt, TRUE, TRUE).right;
        if (rt) r.right = GetItemClientRect(rt, TRUE, TRUE).left + 1;
      }
      // When folded, the left of the front cover belongs to the inside panel, so the frame starts
      // where that panel ends.
      if (item->m_strName == "Front Cover" && item->m_nFolded)
        if (CRichChild* inside = FindItem("Front Cover (Inside)")) r.left = GetItemClientRect(inside, TRUE, TRUE).right;
      if (item->m_strKind == "Page") r.DeflateRect(1, 1);
      CRect view = GetViewRect();
      view.DeflateRect(1, 1);
      // Clipping to the view before the frame is built keeps all four sides visible for a part
      // that runs beyond the window.
      r.IntersectRect(&r, &view);
      CRgn outer, inner;
      outer.CreateRectRgn(r.left, r.top, r.right, r.bottom);
      inner.CreateRectRgn(r.left + 6, r.top + 6, r.right - 6, r.bottom - 6);
      region.CreateRectRgn(0, 0, 0, 0);
      region.CombineRgn(&outer, &inner, RGN_DIFF);
      bounds = r;
    }
    dc->InvertRgn(&region);
    m_pShell->UpdateRect(bounds);
    EditingHost().SetTimer(TIMER_FLASH, 700);
  });
}

void CTavrel6View::EnableItemCommands(CRichChild* item) {
  RunGuarded(693, [&] {
    // A null item gives false, so the commands are switched off when nothing is selected.
    const bool on = item && (item->m_strKind == "Image" || item->IsTextKind());
    EditingHost().SetItemCommandFlags(FALSE, on, on, on, on);
  });
}

void CTavrel6View::CenterItem(BOOL bHorizontal) {
  // No undo step is opened here; the caller has to wrap the call, as the Layout commands do.
  RunGuarded(694, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item || IsPartKind(item)) return;
    CRichChild* part = FindItem(item->m_strPart);
    if (!part) return;
    long long left = part->m_nLeft, top = part->m_nTop, right = left + part->m_nWidth;
    // On sheet "1", parts other than the front cover are treated as square, with the width
    // standing in for the height.
    long long bottom = top + (part->m_strSheet == "1" && part->m_strName != "Front Cover" ? part->m_nWidth
                                                                                           : part->m_nHeight);
    // On a folded cover the item is centred in the half that holds its own middle. With a cover
    // from 0 to 1000 and an item 200 wide whose middle is at 700, the left limit becomes 500, the
    // new middle 750 and the item's left 650. A middle exactly on the fold counts as the left
    // half.
    if (part->m_strName == "Front Cover" && part->m_nFolded) {
      const long long centre = item->m_nLeft + item->m_nWidth / 2;
      if (centre > (left + right) / 2)
        left += (right - left) / 2;
      else
        right -= (right - left) / 2;
    }
    if (bHorizontal)
      item->Left(static_cast<int>((left + right) / 2 - item->m_nWidth / 2));
    else
      item->Top(static_cast<int>((top + bottom) / 2 - item->m_nHeight / 2));
    Editor().ClearLayout(item, TRUE);
    // The item has moved, so the pages are rendered again before the window is painted.
    Redraw(nullptr, TRUE);
  });
}

// TRUE means the id was one of the editing timers; for other ids the caller gets FALSE and can
// handle them itself.
BOOL CTavrel6View::OnEditingTimer(UINT_PTR id) {
  CEditingHost& host = EditingHost();
  switch (id) {
    case TIMER_ANTS: RunGuarded(108, [&] { OnAntsTick(); }); return TRUE;
    case TIMER_FLASH:
      // Windows timers repeat until killed, so the ones meant to fire once are killed first. Only
      // the ants timer keeps running.
      host.KillTimer(TIMER_FLASH);
      Redraw(nullptr, FALSE);
      return TRUE;
    case TIMER_MENU_POINT:
      host.KillTimer(TIMER_MENU_POINT);
      m_ptContextMenu = POINT{-1, -1};
      return TRUE;
    // FlushInvalidArea kills its own timer, then redraws all the areas gathered since the last
    // flush in one go.
    case TIMER_INVALID_AREA: FlushInvalidArea(); return TRUE;
    default: return FALSE;
  }
}
