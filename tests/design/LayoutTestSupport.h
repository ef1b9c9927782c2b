// A font of fixed metrics for layout tests: every character is half as wide
// as the size, the cell as tall as the size, the descent a fifth of it
// (lengths in thousandths of an inch, sizes in tenths of a point).
#pragma once

#include <string>

#include "DesignTestSupport.h"
#include "design/Tavrel6View.h"
#include "design/TextMeasurer.h"

namespace layouttest {

class FixedMetrics : public CTextMeasurer {
 public:
  void SelectFont(const LOGFONT& lf) override {
    size = lf.lfHeight;
    ++selections;
  }
  CSize GetCharExtent(char ch) override {
    const int w = ch == 'W' ? size : size / 2;  // 'W' is twice as wide
    return CSize(w, size);
  }
  int GetDescent() override { return size / 5; }
  int size = 0;
  int selections = 0;
};

inline LOGFONT Font(int height, const char* face = "Arial") {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfCharSet = 1;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  return lf;
}

// A view with the part items of a single jewel-case design and no window.
struct LayoutFixture {
  LayoutFixture() {
    host.shared = false;
    view.LoadTemplates();
    view.m_strDiscMode = "Single";
    view.m_strCaseType = "Jewel";
    view.CreatePages();
    view.SetTextMeasurer(&metrics);
  }
  // A Text or Track item at a position relative to its part.
  CRichChild* Add(const char* kind, const char* part, const std::string& text, int l, int t, int w, int h,
                  int size = 100) {
    CRichChild* p = view.FindItem(part);
    auto* item = new CRichChild;
    item->m_strName = kind == std::string("Track") ? "Track List" : "Text 1";
    item->m_strKind = kind;
    item->m_strPart = part;
    item->m_strSheet = p->m_strSheet;
    item->m_nLeft = p->m_nLeft + l;
    item->m_nTop = p->m_nTop + t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    item->m_strAngle = "0 degrees";
    item->m_strAlignment = "Left";
    item->m_strWrapStyle = "Multi-Line";
    item->m_strTrackNumbers = "Track Numbers && Times";
    item->m_strTextLayout = "1 Column";
    item->SetText(CString(text.c_str()));
    for (std::size_t i = 0; i < text.size(); ++i) {
      item->m_arFonts.Add(i == 0 ? new LOGFONT(Font(size)) : nullptr);
      item->m_arColors.Add(i == 0 ? new COLORREF(0) : nullptr);
      item->m_arUnderline.Add(0);
    }
    view.m_items.Add(item);
    return item;
  }
  static RECT CellOf(CRichChild* item, int i) { return *static_cast<RECT*>(item->m_arCharRects[i]); }
  static RECT BoxOf(CRichChild* item, int i) { return *static_cast<RECT*>(item->m_arCharBoxes[i]); }
  void Layout(CRichChild* item) {
    item->FreeLayout();
    view.MeasureItem(item);
  }

  designtest::FakeHost host;
  designtest::MessageBoxes boxes;
  CTavrel6View view{&host};
  FixedMetrics metrics;
};

// Track-list text: per track "n. ", title, time, each ended by 0x08.
inline std::string Tracks(int count, const char* titlePrefix = "T") {
  std::string s;
  for (int n = 1; n <= count; ++n)
    s += std::to_string(n) + ". \b" + titlePrefix + std::to_string(n) + "\b 0:0" + std::to_string(n % 10) + "\b";
  return s;
}

}  // namespace layouttest
