// The print option pages in the Print dialog's tab control: the front
// cover, the back cover, the discs, and an empty page shown when no part is
// chosen. Each page picks its part's template, what is printed around the
// part and the background overlap (the disc page also the disc position);
// every choice takes effect at once and redraws the page's preview.
#pragma once

#include "controls/EmbossStatic.h"
#include "controls/ShadeButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"
#include "print/PreviewButton.h"

class CxImage;
class CPrintTabCtrl;
class CLabelPrintDlg;

class CPrintOptionPage : public CDialog {
 public:
  // kind: 0 front, 1 back, 2 disc.
  CPrintOptionPage(UINT templateId, int kind);
  ~CPrintOptionPage() override;

  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  BOOL DestroyWindow() override;

  CComboBox* TemplateCombo() const { return static_cast<CComboBox*>(GetDlgItem(1038)); }
  CComboBox* BorderCombo() const { return static_cast<CComboBox*>(GetDlgItem(1200)); }
  CComboBox* OverlapCombo() const { return static_cast<CComboBox*>(GetDlgItem(1176)); }
  CComboBox* PositionCombo() const { return static_cast<CComboBox*>(GetDlgItem(1205)); }

  // The tab control hands a new preview over; the page owns it.
  void SetPreviewBitmap(CBitmap* bitmap);
  void ClearPreview();
  void PlacePreview();
  BOOL HasPreview() const { return m_preview.m_pPreview != nullptr; }
  // Drops the cached content picture(s): the part renders again.
  void DropContent();

  void OnSelchangeTemplate();
  void OnSelchangeBorder();
  void OnSelchangeOverlap();
  void OnSelchangePosition();
  void OnDropdownTemplate();
  void OnEditTemplate();
  void OnPreviewClick(int x, int y);
  void FillBorderCombo();

  int m_nKind;
  CPreviewButton m_preview;
  CxImage* m_pContentImage = nullptr;  // front and back pages
  CxImage* m_pDiscImage1 = nullptr;    // disc page
  CxImage* m_pDiscImage2 = nullptr;
  CShadeButton m_btnEdit;
  CEmbossStatic m_stTemplate, m_stBorder, m_stOverlap, m_stPosition;
  BYTE m_bPlacePreview = 0;

 private:
  CPrintTabCtrl* Tabs() const;
  CLabelPrintDlg* PrintDialog() const;
  int ErrorNumber(int front, int back, int disc) const { return m_nKind == 0 ? front : m_nKind == 1 ? back : disc; }
  void AfterChange();
  void DrawOwnPreview();
};

class CPrintFrontPage : public CPrintOptionPage {
 public:
  CPrintFrontPage();
};
class CPrintBackPage : public CPrintOptionPage {
 public:
  CPrintBackPage();
};
class CPrintDiscPage : public CPrintOptionPage {
 public:
  CPrintDiscPage();
};
class CPrintBlankPage : public CDialog {
 public:
  CPrintBlankPage() = default;
  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
};

// Places a page in the tab control's display area.
void PlaceOptionPage(CDialog& page);
