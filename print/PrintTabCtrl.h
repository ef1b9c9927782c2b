// The tab control of the Print dialog: one tab per chosen label part, the
// four option pages it owns, and the previews of the sheet each page's part
// is printed on, drawn by the program's own rendering.
#pragma once

#include "platform/Core.h"
#include "controls/SkinTabCtrl.h"
#include "print/PrintOptionPages.h"

class CPrintTabCtrl : public CIconTabCtrl {
 public:
  static constexpr UINT kFrontTimer = 1104;
  static constexpr UINT kBackTimer = 1106;
  static constexpr UINT kDiscTimer = 1107;

  CPrintTabCtrl();
  ~CPrintTabCtrl() override;

  void CreateOptionPages();
  // Shows the page of the selected tab (also called after tabs are rebuilt).
  void OnSelchange();
  // name "front", "back" or "disc".
  void DrawPreview(const char* name);
  void DrawFrontContent(CDC* dc);
  void DrawBackContent(CDC* dc);
  void DrawDiscContent(CDC* dc);
  CString GetSelectedTabText();
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  CPrintBackPage m_backPage;
  CPrintFrontPage m_frontPage;
  CPrintDiscPage m_discPage;
  CPrintBlankPage m_blankPage;
  BYTE m_bPagesCreated = 0;

 private:
  void DrawCoverContent(CDC* dc, CPrintOptionPage& page, int part);
};
