/*
 * Measures characters with metrics read from GDI once per font and kept in a map. SelectFont must
 * come first: the queries answer from the entry it chose and give zero until then.
 */
#include "design/DCTextMeasurer.h"

#include <algorithm>
#include <cstring>

CDCTextMeasurer::CDCTextMeasurer() { m_dc.CreateCompatibleDC(nullptr); }

LOGFONT CDCTextMeasurer::MilFont(const LOGFONT& run) {
  LOGFONT lf = run;
  // Either sign of lfHeight is taken as a size. 120 becomes -166; the minimum of 1 avoids height
  // 0, which GDI takes as a default size.
  const long long h = run.lfHeight < 0 ? -static_cast<long long>(run.lfHeight) : run.lfHeight;
  lf.lfHeight = -static_cast<LONG>(std::max<long long>(1, h * 1000 / 720));
  lf.lfWidth = 0;
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  return lf;
}

void CDCTextMeasurer::SelectFont(const LOGFONT& run) {
  const LOGFONT lf = MilFont(run);
  std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (const LONG part : {lf.lfHeight, lf.lfWeight, static_cast<LONG>(lf.lfItalic)}) {
    key += '|';
    key += std::to_string(part);
  }
  auto it = m_cache.find(key);
  if (it == m_cache.end()) {
    // A font that cannot be created is cached with zero metrics and not tried again.
    Metrics m;
    CFont font;
    if (font.CreateFontIndirect(&lf)) {
      CFont* old = m_dc.SelectObject(&font);
      TEXTMETRIC tm{};
      if (m_dc.GetTextMetrics(&tm)) {
        m.height = tm.tmHeight;
        m.descent = tm.tmDescent;
      }
      m_dc.GetCharWidth(0, 255, m.widths.data());
      m_dc.SelectObject(old);
    }
    it = m_cache.emplace(key, m).first;
  }
  // Map entries do not move when others are added, so the pointer stays valid.
  m_pCurrent = &it->second;
}

CSize CDCTextMeasurer::GetCharExtent(char ch) {
  if (!m_pCurrent) return CSize(0, 0);
  return CSize(m_pCurrent->widths[static_cast<unsigned char>(ch)], m_pCurrent->height);
}

int CDCTextMeasurer::GetDescent() { return m_pCurrent ? m_pCurrent->descent : 0; }
