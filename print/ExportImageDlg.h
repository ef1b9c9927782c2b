// CExportImageDlg: File > Export Label to Image File. Chooses the part, the
// file type, the resolution, the border and the background overlap, shows
// a preview and the image size, and exports through a CExportJob while the
// title counts dots. A failed save says so and keeps the dialog open with
// "Save Image" shown; Cancel stops the job and frees what it holds.
#pragma once

#include <memory>

#include "controls/BackgroundStatic.h"
#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "platform/dialog/Dialog.h"
#include "platform/gdi/Font.h"
#include "print/ExportJob.h"
#include "print/PreviewButton.h"

class CSettings;
class CTavrel6View;

class CExportImageDlg : public CDialog {
 public:
  static constexpr UINT kPreviewTimer = 1062;
  static constexpr UINT kProgressTimer = 1061;

  // The view and settings default to the print context's.
  explicit CExportImageDlg(CWnd* parent = nullptr, CTavrel6View* view = nullptr, CSettings* settings = nullptr);
  ~CExportImageDlg() override;

  // File > Export Label to Image File: the dialog without a parent, its
  // result ignored.
  static void RunCommand();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

  void OnSelchangeLabel();
  void OnSelchangeOption();
  void OnSelchangeResolution();
  void RestoreChoices();
  void FillBorderList(int index);
  CSize GetImageSize();
  void UpdateSizeText();
  void StoreChoices();

  // The path of the file: chosen with its extension kept, its case
  // normalised or the extension appended (Cover.PNG -> Cover.png, Cover.jpg
  // -> Cover.jpg.png for ".png").
  static CString FixExtension(const CString& chosen, const CString& ext);
  // Dots per inch of a resolution index (anything else counts as 150).
  static int DpiOf(int index);
  // Thousandths of an inch of an overlap index.
  static int OverlapOf(int index);

  // Runs the save dialog; TRUE with the chosen path. Tests replace it.
  virtual BOOL ChooseFile(const CString& ext, const CString& filter, CString& path);
  // The message dialog (text, icon kind, "OK`"); tests replace it.
  virtual int ShowMessage(const CString& text, int icon, const CString& buttons);

  CShadeButton m_btnSave;
  CShadeButton m_btnCancel;
  CGroupBox m_grpSettings, m_grpPreview, m_grpSize;
  CBackgroundStatic m_stLabel, m_stImageType, m_stResolution, m_stBorder, m_stOverlap;
  CBackgroundStatic m_stPixelSize, m_stPhysicalSize;
  CPreviewButton m_preview;
  CString m_strDots;
  CString m_strLastStatus;
  CFont m_fontTitle;
  CComboBox m_cbLabel, m_cbImageType, m_cbBorder, m_cbOverlap, m_cbResolution;

  // The export under way; null while idle.
  std::unique_ptr<CExportJob> m_pJob;
  int m_nExportPart = 0;
  int m_nExportResolution = 0;
  int m_nExportBorder = 0;
  int m_nExportOverlap = 0;

 private:
  CTavrel6View* View() const;
  CSettings* Settings() const;
  void EndExport();
  void Wait(BOOL on);
  BOOL m_bWaiting = FALSE;
  CTavrel6View* m_pView;
  CSettings* m_pSettings;
  HICON m_hSmallIcon = nullptr;
};
