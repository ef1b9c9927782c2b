// The state of one print job as the print loop and the view's print
// overrides share it: the page range, the current page, preview or print,
// and the job's device mode with the printer device context's reset.
#pragma once

#include <functional>
#include <vector>

#include "platform/Core.h"
#include "platform/print/DevMode.h"

struct CPrintInfo {
  UINT m_nFromPage = 1;
  UINT m_nToPage = 1;
  UINT m_nCurPage = 1;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nNumPreviewPages = 1;
  // The job's device mode; the page set-up changes it and resets the DC.
  std::vector<BYTE> m_devMode;
  std::function<BOOL(const DEVMODE*, std::size_t)> m_resetDC;
  DEVMODE* DevMode() { return m_devMode.empty() ? nullptr : reinterpret_cast<DEVMODE*>(m_devMode.data()); }
};
