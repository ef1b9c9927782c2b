// The print preview: one page of the job at a time, drawn by the view's
// print overrides into a bitmap that stands for the printer's page (no
// calibration offsets, the parts clipped to the printable area), with
// Print, previous and next page, and Close.
#pragma once

#include <memory>

#include "controls/ShadeButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"
#include "print/PrintInfo.h"

class CTavrel6View;

class CPrintPreviewDlg : public CDialog {
 public:
  // The result when the preview's Print button closed it.
  static constexpr int kPrint = IDOK;

  explicit CPrintPreviewDlg(CTavrel6View& view, CWnd* parent = nullptr);
  ~CPrintPreviewDlg() override;

  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Draws page (a page number of the job) into a new bitmap at dpi; the
  // caller owns it. Null when the page cannot be drawn.
  CBitmap* RenderPreviewPage(UINT page, int dpi);
  void ShowPage(UINT page);
  UINT CurrentPage() const { return m_nPage; }

  CShadeButton m_btnPrint, m_btnPrev, m_btnNext, m_btnClose;

 private:
  CTavrel6View& m_view;
  UINT m_nPage = 1;
  std::unique_ptr<CBitmap> m_pPage;
};
