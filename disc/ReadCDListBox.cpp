/*
 * Measures and draws the entries of an owner-drawn list. An entry's text lives in the list box and
 * its image index in a vector at the same position, and measuring and drawing look both up by item
 * id. Entries go in through AddEntry and out through ResetEntries, because these keep the two
 * stores in step.
 */
#include "disc/ReadCDListBox.h"

#include "platform/gdi/ImageList.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr int kGap = 6;

// Counts CR LF pairs, so a lone CR or LF starts no line: "a\r\nb" gives 2 and an empty text gives
// 1.
int LineCount(const CString& text) {
  int lines = 1;
  for (int i = 0; i + 1 < text.GetLength(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  return lines;
}

}  // namespace

int CReadCDListBox::AddEntry(const CString& text, int image) {
  const int index = AddString(text);
  if (index >= 0) {
    // Positions skipped on the way get -1, which draws no image.
    if (static_cast<int>(m_images.size()) <= index) m_images.resize(index + 1, -1);
    m_images[index] = image;
  }
  return index;
}

void CReadCDListBox::ResetEntries() {
  ResetContent();
  m_images.clear();
}

void CReadCDListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CString text;
  GetText(static_cast<int>(mis->itemID), text);
  int cx = 0, cy = 0;
  const int image = mis->itemID < m_images.size() ? m_images[mis->itemID] : -1;
  if (m_pImages && image >= 0) m_pImages->GetIconSize(&cx, &cy);
  // itemHeight comes in as the height of one line and goes out as that of the entry: two lines of
  // 16 beside an icon 32 high give 32 + 6 = 38.
  const int textHeight = LineCount(text) * static_cast<int>(mis->itemHeight);
  mis->itemHeight = static_cast<UINT>(std::max(cy, textHeight) + kGap);
  // As wide as the list shows, so that it never scrolls sideways.
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - GetSystemMetrics(SM_CXVSCROLL) - 4;
  if (width > 0) mis->itemWidth = static_cast<UINT>(width);
}

void CReadCDListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->pDC;
  CRect r(dis->rcItem);
  if (m_bBlank) {
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    return;
  }
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  dc->FillSolidRect(&r, GetSysColor(selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int x = r.left + 4;
  const int image = dis->itemID < m_images.size() ? m_images[dis->itemID] : -1;
  if (m_pImages && image >= 0) {
    int cx = 0, cy = 0;
    m_pImages->GetIconSize(&cx, &cy);
    m_pImages->Draw(dc, image, CPoint(x, r.top + (r.Height() - cy) / 2), ILD_TRANSPARENT);
    x += cx + 8;
  }
  CString text;
  GetText(static_cast<int>(dis->itemID), text);
  CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CRect textRect(x, r.top, r.right - 2, r.bottom);
  // DT_VCENTER works only with DT_SINGLELINE, so a text of several lines starts at the top of the
  // entry.
  dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | (LineCount(text) == 1 ? DT_SINGLELINE : 0));
  if (old) dc->SelectObject(old);
}
