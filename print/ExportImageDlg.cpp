/*
 * Runs the export dialog as a small state machine driven by two timers. Changes in the lists start
 * a one-shot preview timer, whose tick redraws the preview and the size text. OnOK asks for a
 * path, freezes the choices, creates the job and starts a polling timer; each tick reads the job's
 * state, renders the part on this thread once the image is allocated, hands the bitmap to the save
 * worker, and at the end closes the dialog or returns it to idle. Settings are read while the
 * dialog opens and written back in OnDestroy, while the controls still exist.
 */
#include "print/ExportImageDlg.h"

#include <algorithm>

#include "controls/MessageDlg.h"
#include "design/DesignHost.h"
#include "design/ViewShell.h"
#include "design/Tavrel6View.h"
#include "platform/dialog/FileDialog.h"
#include "platform/image/xImage.h"
#include "platform/system/KnownFolders.h"
#include "platform/window/PaintDC.h"
#include "print/PrintContext.h"
#include "print/TemplateContext.h"
#include "res/ExportIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

// Runs parallel to kExtensions: the selection in the image type list indexes both, so entries must
// be added or moved in pairs.
const char* const kTypes[4] = {"Bitmap File (*.bmp)", "JPEG File (*.jpg)", "PNG File (*.png)", "TIFF File (*.tif)"};
const char* const kExtensions[4] = {".bmp", ".jpg", ".png", ".tif"};

// Gives -1 both for a box without a window and for one without a selection, so callers clamp it or
// let a default case catch it.
int Index(const CComboBox& box) { return box.m_hWnd ? box.GetCurSel() : -1; }

}  // namespace

CExportImageDlg::CExportImageDlg(CWnd* parent, CTavrel6View* view, CSettings* settings)
    : CDialog(IDD_EXPORT_IMAGE, parent), m_pView(view), m_pSettings(settings) {
  RegisterProgramResources();
  MapControl(CBN_SELCHANGE, 1038, [this] { RunGuarded(1027, [&] { OnSelchangeLabel(); }); });
  MapControl(CBN_SELCHANGE, 1177, [this] { OnSelchangeOption(); });
  MapControl(CBN_SELCHANGE, 1178, [this] { OnSelchangeOption(); });
  MapControl(CBN_SELCHANGE, 1176, [this] { RunGuarded(1033, [&] { OnSelchangeResolution(); }); });
  // The preview's click records: nothing to do (the platform frees them).
  MapMessage(WM_PREVIEW_CLICK, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

CExportImageDlg::~CExportImageDlg() {
  // The job goes first, which joins its workers before the window is torn down.
  m_pJob.reset();
  if (m_hWnd) DestroyWindow();
  // Still set only if OnDestroy did not get as far as freeing it; OnDestroy nulls the handle so
  // that it is not destroyed twice.
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

void CExportImageDlg::RunCommand() {
  RunGuarded(1036, [] {
    CExportImageDlg dlg;
    dlg.DoModal();
  });
}

// The wait cursor through the view's window; each show has its restore.
void CExportImageDlg::Wait(BOOL on) {
  CTavrel6View* view = View();
  // A repeated request is dropped, so begin and end calls stay paired however many exit paths ask
  // for the restore.
  if (!view || on == m_bWaiting) return;
  m_bWaiting = on;
  if (on)
    view->Shell().BeginWaitCursor();
  else
    view->Shell().EndWaitCursor();
}

// Looked up on each call rather than stored, so a dialog built without a view follows the print
// context and callers must expect null.
CTavrel6View* CExportImageDlg::View() const { return m_pView ? m_pView : PrintContext().pView; }
CSettings* CExportImageDlg::Settings() const { return m_pSettings ? m_pSettings : PrintContext().pSettings; }

int CExportImageDlg::DpiOf(int index) {
  switch (index) {
    case 1: return 300;
    case 2: return 600;
    // Index 0 lands here too, as does the -1 of an empty selection.
    default: return 150;
  }
}

int CExportImageDlg::OverlapOf(int index) {
  switch (index) {
    case 1: return 50;
    case 2: return 100;
    case 3: return 150;
    default: return 0;
  }
}

CString CExportImageDlg::FixExtension(const CString& chosen, const CString& ext) {
  const int n = ext.GetLength();
  if (chosen.GetLength() >= n && chosen.Right(n) == ext) return chosen;
  // The lower-case copy serves only for the comparison; the name is cut from the original, so its
  // own letters keep their case.
  CString lower = chosen;
  lower.MakeLower();
  if (lower.GetLength() >= n && lower.Right(n) == ext) return chosen.Left(chosen.GetLength() - n) + ext;
  return chosen + ext;
}

BOOL CExportImageDlg::OnInitDialog() {
  BOOL ok = TRUE;
  Wait(TRUE);
  // A return inside a guarded lambda leaves only the lambda, so the code after the guard, here the
  // cursor's restore, still runs.
  if (!RunGuarded(1024, [&] {
        CDialog::OnInitDialog();
        if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);

        m_grpSettings.SubclassDlgItem(1062, this);
        m_grpPreview.SubclassDlgItem(1119, this);
        m_grpSize.SubclassDlgItem(1171, this);
        for (CGroupBox* g : {&m_grpSettings, &m_grpPreview, &m_grpSize}) g->m_bShadow = 1;
        const UINT captions[5] = {1120, 1121, 1166, 1168, 1170};
        CBackgroundStatic* statics[5] = {&m_stLabel, &m_stImageType, &m_stResolution, &m_stBorder, &m_stOverlap};
        for (int i = 0; i < 5; ++i) {
          statics[i]->SubclassDlgItem(captions[i], this);
          statics[i]->m_bCaption = 1;
        }
        m_stPixelSize.SubclassDlgItem(1173, this);
        m_stPhysicalSize.SubclassDlgItem(1201, this);
        m_btnSave.SubclassDlgItem(IDOK, this);
        m_btnCancel.SubclassDlgItem(IDCANCEL, this);
        for (CShadeButton* b : {&m_btnSave, &m_btnCancel}) {
          b->m_bDialogFont = 0;
          b->SetShade(6, 8, 10, 0, 0);
        }
        if (theApp.m_imlDialog.IsCreated()) {
          HICON save = theApp.m_imlDialog.ExtractIcon(23);
          m_btnSave.SetIcon(save, save);
        }
        m_preview.m_pView = View();
        m_preview.SubclassDlgItem(1126, this);
        m_preview.m_bCentered = 1;
        m_cbLabel.SubclassDlgItem(1038, this);
        m_cbImageType.SubclassDlgItem(1200, this);
        m_cbResolution.SubclassDlgItem(1176, this);
        m_cbBorder.SubclassDlgItem(1177, this);
        m_cbOverlap.SubclassDlgItem(1178, this);
        for (CComboBox* box : {&m_cbLabel, &m_cbImageType, &m_cbResolution, &m_cbBorder, &m_cbOverlap})
          FitDropDownHeight(this, *box);

        CTavrel6View* view = View();
        // The position in this list is passed on as the part number: 0 front, 1 back, 2 and 3 the
        // discs. The wording may change with the case type, the order may not; a single "Disc
        // Label" is part 2, the same as "Disc 1".
        const BOOL dvd = view && view->m_strCaseType == "DVD";
        m_cbLabel.AddString(dvd ? "Booklet" : "Front Cover");
        m_cbLabel.AddString(dvd ? "Case" : "Back Cover");
        if (view && view->m_strDiscMode == "Double") {
          m_cbLabel.AddString("Disc 1");
          m_cbLabel.AddString("Disc 2");
        } else {
          m_cbLabel.AddString("Disc Label");
        }
        for (const char* t : kTypes) m_cbImageType.AddString(t);
        for (const char* r : {"150 DPI", "300 DPI", "600 DPI"}) m_cbResolution.AddString(r);
        const BOOL inches = Settings() && Settings()->m_strUnits == "Inches";
        // These texts must match OverlapOf: index 1 is 50 thousandths of an inch, shown as 0.05
        // inch or 1.27 rounded to 1.3 mm.
        static const char* const inch[4] = {"0.00 ''", "0.05 ''", "0.10 ''", "0.15 ''"};
        static const char* const mm[4] = {"0.0 mm", "1.3 mm", "2.5 mm", "3.8 mm"};
        for (int i = 0; i < 4; ++i) m_cbOverlap.AddString(inches ? inch[i] : mm[i]);

        LOGFONT lf{};
        // Works out as -8520 / 720, truncated to -11. The 360 is half the divisor, for rounding,
        // and the minus sign asks for a character height instead of a cell height.
        lf.lfHeight = -(85 * 96 + 360) / 720;  // 8.5 points at 96 dots per inch
        lf.lfWeight = 700;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s",
                      theApp.m_strUIFontName.IsEmpty() ? "Arial" : theApp.m_strUIFontName.GetString());
        m_fontTitle.CreateFontIndirect(&lf);

        // The order matters: the border list depends on the selected label, so the label is
        // restored first, and the size text needs the label, resolution and overlap.
        RestoreChoices();
        FillBorderList(Settings() ? Settings()->m_nExportChoice[3] : 0);
        UpdateSizeText();
        // Drawing the first preview is left to a timer tick, so the dialog need not wait for it
        // here.
        SetTimer(kPreviewTimer, 1);
      }))
    ok = FALSE;
  Wait(FALSE);
  return ok;
}

void CExportImageDlg::RestoreChoices() {
  RunGuarded(1023, [&] {
    CSettings* s = Settings();
    if (!s) return;
    // A negative x stands for "no position stored". The dialog is then centred on the main window:
    // a frame from 100 to 1100 and a client width of 400 give 600 - 200 = 400.
    if (s->m_ptExportDlg.x < 0) {
      CRect main, client;
      if (CWnd* frame = PrintContext().pMainWnd ? PrintContext().pMainWnd : AfxGetMainWnd()) {
        frame->GetWindowRect(&main);
        GetClientRect(&client);
        s->m_ptExportDlg.x = (main.left + main.right) / 2 - client.Width() / 2;
        s->m_ptExportDlg.y = (main.top + main.bottom) / 2 - client.Height() / 2;
      }
    }
    // If x is still negative, for want of a main window or because the centring came out left of
    // zero, the dialog stays where it was created.
    if (s->m_ptExportDlg.x >= 0)
      SetWindowPos(nullptr, s->m_ptExportDlg.x, s->m_ptExportDlg.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (s->m_strExportPath.IsEmpty()) s->m_strExportPath = AfxGetKnownFolder(KnownFolder::Pictures);
    m_cbLabel.SetCurSel(s->m_nExportChoice[0]);
    m_cbImageType.SetCurSel(s->m_nExportChoice[1]);
    m_cbResolution.SetCurSel(s->m_nExportChoice[2]);
    // Choice 3, the border, is left out here because its list is not filled yet; OnInitDialog
    // passes it to FillBorderList.
    m_cbOverlap.SetCurSel(s->m_nExportChoice[4]);
  });
}

// Rebuilds the border choices for the selected label and selects index, or the nearest entry the
// new list has. A front cover offers fold lines only when its item is folded, a back cover does so
// in every case, and discs never do.
void CExportImageDlg::FillBorderList(int index) {
  int step = 1;
  RunGuardedSteps(1026, " - Step: ", step, [&] {
    m_cbBorder.ResetContent();
    m_cbBorder.AddString("No Border");
    m_cbBorder.AddString("Border");
    const int label = Index(m_cbLabel);
    if (label == 0) {
      CTavrel6View* view = View();
      CRichChild* front = view ? view->FindItem("Front Cover") : nullptr;
      if (!front) return;
      if (front->m_nFolded) {
        m_cbBorder.AddString("Fold Line");
        m_cbBorder.AddString("Border & Fold Line");
      }
    } else if (label == 1) {
      m_cbBorder.AddString("Fold Lines");
      m_cbBorder.AddString("Border & Fold Lines");
    }
    // Moving from a back cover with entry 3 to a disc leaves two entries, so 3 becomes 1,
    // "Border". An index of -1 becomes 0.
    m_cbBorder.SetCurSel(std::clamp(index, 0, m_cbBorder.GetCount() - 1));
  });
}

// Computes the size from the current selections, not from the values frozen for a running export.
// Without a view or a valid label it stays 0 x 0.
CSize CExportImageDlg::GetImageSize() {
  CSize size(0, 0);
  RunGuarded(1052, [&] {
    CTavrel6View* view = View();
    const int label = Index(m_cbLabel);
    if (!view || label < 0 || label > 3) return;
    size = ExportImageSize(*view, label, DpiOf(Index(m_cbResolution)), OverlapOf(Index(m_cbOverlap)));
  });
  return size;
}

void CExportImageDlg::UpdateSizeText() {
  RunGuarded(1032, [&] {
    const CSize size = GetImageSize();
    // Must be the same resolution GetImageSize used, since the physical size is the pixel count
    // divided by it: 1500 pixels at 300 DPI show as 5.000 inches or 127.0 millimeters.
    const int d = DpiOf(Index(m_cbResolution));
    CString pixels, physical;
    pixels.Format("%d x %d pixels ", static_cast<int>(size.cx), static_cast<int>(size.cy));
    if (Settings() && Settings()->m_strUnits == "Inches")
      physical.Format("%.3f x %.3f inches", static_cast<double>(size.cx) / d, static_cast<double>(size.cy) / d);
    else
      physical.Format("%.1f x %.1f millimeters", static_cast<double>(size.cx) / d * 25.4,
                      static_cast<double>(size.cy) / d * 25.4);
    for (auto [st, text] : {std::pair<CBackgroundStatic*, CString*>{&m_stPixelSize, &pixels},
                            std::pair<CBackgroundStatic*, CString*>{&m_stPhysicalSize, &physical}}) {
      if (!st->m_hWnd) continue;
      // Redrawing is held back while the text changes, then done once, which avoids a flicker
      // between the two.
      st->SetRedraw(FALSE);
      st->SetWindowText(*text);
      st->SetRedraw(TRUE);
      st->RedrawWindow();
    }
  });
}

void CExportImageDlg::OnSelchangeLabel() {
  // The argument is read before the call empties the list, so the border choice carries over to
  // the new label as far as it exists there.
  FillBorderList(Index(m_cbBorder));
  SetTimer(kPreviewTimer, 1);
}

// Setting a timer that is already running restarts it, so several quick changes end in one
// preview. The size text follows in the same tick.
void CExportImageDlg::OnSelchangeOption() { SetTimer(kPreviewTimer, 1); }

void CExportImageDlg::OnSelchangeResolution() { UpdateSizeText(); }

// The FALSE makes it a save dialog. On cancel, path is left untouched.
BOOL CExportImageDlg::ChooseFile(const CString& ext, const CString& filter, CString& path) {
  CFileDialog dlg(FALSE, nullptr, CString("Untitled") + ext, 0, filter, this);
  dlg.m_ofn.strTitle = "Save Image";
  dlg.m_ofn.nFilterIndex = 1;
  if (Settings()) dlg.m_ofn.strInitialDir = Settings()->m_strExportPath;
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  return TRUE;
}

int CExportImageDlg::ShowMessage(const CString& text, int icon, const CString& buttons) {
  // The view's host shows the message when there is a view; otherwise the application's message
  // fields are filled before the dialog is built.
  if (CTavrel6View* view = View()) return view->Host().ShowMessage(text, icon, buttons);
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  CMessageDlg dlg(this);
  return static_cast<int>(dlg.DoModal());
}

// Only starts the export and returns without closing the dialog; OnTimer closes it once the file
// is saved.
void CExportImageDlg::OnOK() {
  RunGuarded(1034, [&] {
    if (m_pJob) return;  // an export is under way
    const int type = Index(m_cbImageType);
    if (type < 0 || type > 3) return;
    const CString ext = kExtensions[type];
    const int code = theApp.GetImageType(CString("Untitled") + ext);
    CString filter;
    // For PNG this gives "PNG File (*.png)|*.png||", the description and pattern pair with its
    // closing bars.
    filter.Format("%s|*%s||", kTypes[type], ext.GetString());
    CString chosen;
    if (!ChooseFile(ext, filter, chosen)) return;
    // No part chosen, or one of no size, gives 0 x 0: its allocation fails
    // and the export ends in the memory message, the dialog kept open.
    const CSize size = GetImageSize();
    const int label = Index(m_cbLabel);
    Wait(TRUE);
    m_btnSave.ShowWindow(SW_HIDE);
    const CString path = FixExtension(chosen, ext);
    if (Settings()) Settings()->m_strExportPath = path;
    // An empty last status differs from the job's first one, so the first progress tick starts a
    // fresh row of dots.
    m_strLastStatus.Empty();
    // The choices are copied because rendering happens in a later tick and the lists can still be
    // changed until then. An unset resolution, border or overlap becomes 0, while the label may
    // stay -1.
    m_nExportPart = label;
    m_nExportResolution = std::clamp(Index(m_cbResolution), 0, 2);
    m_nExportBorder = std::max(0, Index(m_cbBorder));
    m_nExportOverlap = std::max(0, Index(m_cbOverlap));
    // The job keeps its own copy of the path.
    m_pJob = std::make_unique<CExportJob>(static_cast<int>(size.cx), static_cast<int>(size.cy),
                                          DpiOf(m_nExportResolution), code, path);
    SetWindowText(m_pJob->Status());
    SetTimer(kProgressTimer, 100);
    m_pJob->StartAllocation();
  });
}

// Back to idle after an export that did not finish: the job (and what it
// holds) is freed, "Save Image" shows again.
void CExportImageDlg::EndExport() {
  Wait(FALSE);
  KillTimer(kProgressTimer);
  m_pJob.reset();
  m_btnSave.ShowWindow(SW_SHOW);
}

void CExportImageDlg::OnTimer(UINT_PTR id) {
  RunGuarded(1031, [&] {
    if (id == kPreviewTimer) {
      KillTimer(kPreviewTimer);
      // OnOK leaves the wait cursor on for the whole export, so the flag tells that one is
      // running. The preview must then not switch the cursor off.
      const BOOL exporting = m_bWaiting;
      Wait(TRUE);
      const int label = Index(m_cbLabel);
      if (label >= 0 && label <= 3) {
        m_preview.ShowPart(label, Index(m_cbResolution), std::max(0, Index(m_cbBorder)),
                           std::max(0, Index(m_cbOverlap)));
      } else {
        // No part chosen: no preview rather than a part outside the list.
        delete m_preview.m_pPreview;
        m_preview.m_pPreview = nullptr;
      }
      if (!exporting) Wait(FALSE);
      m_preview.RedrawWindow();
      UpdateSizeText();
      return;
    }
    // A progress tick that was already queued when the job ended finds no job and does nothing.
    if (id != kProgressTimer || !m_pJob) return;
    const CString status = m_pJob->Status();
    if (status != m_strLastStatus) {
      m_strDots.Empty();
      m_strDots += ' ';
      m_strLastStatus = status;
    }
    m_strDots += ".";
    CString title = status + m_strDots;
    SetWindowText(title);
    {
      CClientDC dc(this);
      CFont* old = dc.SelectObject(&m_fontTitle);
      // The title has been set already; clearing the dots at 530 pixels makes the next tick begin
      // again with a single dot.
      if (dc.GetTextExtent(title).cx > 530) m_strDots.Empty();
      if (old) dc.SelectObject(old);
    }
    switch (m_pJob->State()) {
      case CExportJob::kAllocated: {
        // The state leaves kAllocated before anything else happens, so a tick arriving during the
        // work below cannot take the same allocation twice.
        m_pJob->TakeAllocation();
        if (!m_pJob->Allocated()) {
          // Ends the export before the message is shown, because a modal dialog's message loop
          // goes on delivering timer ticks.
          EndExport();
          ShowMessage(
              "Your computer does not have enough memory to complete this operation.\r\n\r\n"
              "Please choose a smaller resolution (300 DPI or below).",
              2, "OK`");
          return;
        }
        CTavrel6View* view = View();
        // Rendering runs on this thread, so the dialog does not respond until it is done. It uses
        // the frozen choices, which match the size the job was created with.
        CBitmap* bitmap = view ? RenderExportPart(*view, m_nExportPart, m_nExportResolution, m_nExportBorder,
                                                  m_nExportOverlap)
                               : nullptr;
        if (!bitmap) {
          EndExport();
          SetWindowText(" Export Label To Image File");
          ShowMessage("The label could not be drawn. No image file was written.", 2, "OK`");
          return;
        }
        m_pJob->StartSave(bitmap);
        break;
      }
      case CExportJob::kSaved:
        Wait(FALSE);
        KillTimer(kProgressTimer);
        m_pJob.reset();
        // Closing destroys the window, and OnDestroy then stores the choices.
        EndDialog(IDOK);
        break;
      case CExportJob::kFailed: {
        // Copied first, since EndExport frees the job that holds the reason.
        const CString why = m_pJob->Error();
        EndExport();
        SetWindowText(" Export Label To Image File");
        ShowMessage("The image file could not be saved (" + why + ").\r\n\r\nAny earlier file of that name is unchanged.",
                    2, "OK`");
        break;
      }
      default: break;
    }
  });
}

// Works with or without an export under way. With one, it can block until the worker reaches its
// next check for cancellation.
void CExportImageDlg::OnCancel() {
  Wait(FALSE);
  m_pJob.reset();  // stops and joins the workers, frees the image and bitmap
  KillTimer(kProgressTimer);
  EndDialog(IDCANCEL);
}

BOOL CExportImageDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(1020, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  // Reports the background as erased, so the default erase does not paint over it.
  return TRUE;
}

void CExportImageDlg::StoreChoices() {
  CSettings* s = Settings();
  if (!s) return;
  CRect r;
  GetWindowRect(&r);
  s->m_ptExportDlg.x = r.left;
  s->m_ptExportDlg.y = r.top;
  // The order fixes the meaning of each stored index and must match what RestoreChoices and
  // OnInitDialog read: label, type, resolution, border, overlap.
  CComboBox* boxes[5] = {&m_cbLabel, &m_cbImageType, &m_cbResolution, &m_cbBorder, &m_cbOverlap};
  for (int i = 0; i < 5; ++i) s->m_nExportChoice[i] = Index(*boxes[i]);
}

void CExportImageDlg::OnDestroy() {
  RunGuarded(1093, [&] {
    Wait(FALSE);
    m_pJob.reset();
    // Comes before the base class call, while the window and its lists can still be asked for
    // their position and selections.
    StoreChoices();
    if (m_hSmallIcon) {
      // The window lets go of the icon before it is destroyed, so it never refers to a freed
      // handle.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
    CDialog::OnDestroy();
  });
}
