/*
 * Lets the user pick a folder in a tree to start a picture search, and shows its progress in the
 * title bar. The dialog does not search itself: OnSelChanged posts a request to the panel, and a
 * timer then reads the gallery's state and entry count until the search has settled. Changing the
 * file type or the subfolder box sends the current folder through the same path again. The close
 * button has two roles, stopping a search or closing the dialog. Choices go into the shared
 * settings, the window's position when it is destroyed.
 */
#include "shell/ImageSearchDlg.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/system/Guard.h"
#include "platform/system/KnownFolders.h"
#include "platform/window/PaintDC.h"
#include "res/GalleryIds.h"
#include "shell/ImageGallery.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

// The text in parentheses is used as the search pattern, and the position in the list is what the
// settings store. Reordering would change the meaning of a saved choice.
const char* const CImageSearchDlg::kFileTypes[kFilterCount] = {
    "All Image Files",        "JPEG Files (*.jpg;*.jpeg)", "Bitmap Files (*.bmp;*.dib)", "GIF Files (*.gif)",
    "TIFF Files (*.tif;*.tiff)", "PNG Files (*.png)",      "Icon Files (*.ico)",         "MetaFiles (*.wmf;*.emf)"};
const char* const CImageSearchDlg::kAllPictures = "*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.png;*.ico;*.wmf;*.emf";

namespace {
constexpr int kWidth = 335, kHeight = 400;
constexpr int kIconStop = 20, kIconClose = 21, kIconSearch = 23;
}  // namespace

CImageSearchDlg::CImageSearchDlg(CWnd* panel, CImageGallery* gallery, CSettings* settings, CString* browseFolder)
    : m_pPanel(panel), m_pGallery(gallery), m_pSettings(settings), m_pBrowseFolder(browseFolder) {
  MapCommand(IDC_SEARCH_CLOSE, [this] { OnClose(); });
  MapCommand(IDC_SEARCH_SUBFOLDERS, [this] { OnSubfolders(); });
  MapCommand(IDC_SEARCH_DEFAULT, [this] { OnSetDefault(); });
}

CImageSearchDlg::~CImageSearchDlg() {
  // OnDestroy runs from here and writes the position through m_pSettings, so the settings must
  // outlive an open dialog.
  if (m_hWnd) DestroyWindow();
}

BOOL CImageSearchDlg::CreateSearchDialog(CWnd* owner) { return Create(IDD_IMAGE_SEARCH, owner); }

CString CImageSearchDlg::PatternsOf(const CString& fileType) {
  // "JPEG Files (*.jpg;*.jpeg)" yields "*.jpg;*.jpeg"; a text without parentheses, such as "All
  // Image Files" or an empty one, yields kAllPictures.
  const int open = fileType.Find('('), close = fileType.ReverseFind(')');
  if (open < 0 || close <= open) return kAllPictures;
  return fileType.Mid(open + 1, close - open - 1);
}

CString CImageSearchDlg::SearchingTitle(int entries) {
  CString s;
  s.Format(" Searching Images (%d)", entries > 0 ? entries - 1 : 0);
  return s;
}

CString CImageSearchDlg::FoundTitle(int entries) {
  // Without the special entry (a failed search) the count stays 0.
  const int n = entries > 0 ? entries - 1 : 0;
  CString s;
  s.Format(" %d%s", n, n == 1 ? " Image Found" : " Images Found");
  return s;
}

void CImageSearchDlg::SetCloseButton(BOOL running) {
  // More than a label: OnClose compares this text to decide whether a click stops the search or
  // closes the dialog.
  m_btnClose.SetWindowText(running ? "Stop Search" : "Close");
  if (theApp.m_imlDialog.IsCreated())
    m_btnClose.SetIcon(theApp.m_imlDialog.ExtractIcon(running ? kIconStop : kIconClose), nullptr);
  m_btnClose.Invalidate();
}

BOOL CImageSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RunGuarded(447, [&] {
    // Placement: centred on the main window the first time, then where it
    // was closed.
    POINT& place = m_pSettings->m_ptImageSearchDlg;
    // A negative x means no position was saved. For a main window of 1024 x 768 at the origin the
    // centre is 512, 384 and the place 512 - 167 = 345, 384 - 200 = 184.
    if (place.x < 0) {
      CRect main(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
      if (CWnd* frame = AfxGetMainWnd()) frame->GetWindowRect(&main);
      place.x = std::max(0L, static_cast<long>(main.CenterPoint().x - kWidth / 2));
      place.y = std::max(0L, static_cast<long>(main.CenterPoint().y - kHeight / 2));
    }
    MoveWindow(place.x, place.y, kWidth, kHeight);
    if (theApp.m_imlDialog.IsCreated()) {
      m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(kIconSearch);
      SetIcon(m_hSmallIcon, FALSE);
    }
    SetWindowText(" Click on a folder to start your search.");
    CRect R;
    GetClientRect(&R);
    R.DeflateRect(12, 12);
    m_tree.Create(WS_VISIBLE | WS_TABSTOP, CRect(R.left, 11, R.right, 11 + 268), this, IDC_SEARCH_TREE);
    m_tree.m_onSelChanged = [this](const CString& folder) { OnSelChanged(folder); };
    m_stFileTypes.Create("File Types:", WS_CHILD | WS_VISIBLE, CRect(R.left, 285, R.right - 1, 297), this,
                         IDC_SEARCH_FILE_TYPES);
    m_cbFilter.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                      CRect(R.left, 299, R.right, 299 + 22), this, IDC_SEARCH_FILTER);  // the list drops below on its own
    m_cbFilter.SetFont(&theApp.m_fontDialog);
    for (const char* type : kFileTypes) m_cbFilter.AddString(type);
    // A saved index past the end of the list falls back to the last type.
    m_cbFilter.SetCurSel(std::min<int>(m_pSettings->m_nBrowseFilter, kFilterCount - 1));
    m_chkSubfolders.Create("Search Subfolders", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                           CRect(R.left, R.bottom - 31, 120, R.bottom - 18), this, IDC_SEARCH_SUBFOLDERS);
    m_chkSubfolders.SetFont(&theApp.m_fontDialog);
    m_chkSubfolders.SetCheck(m_pSettings->m_bBrowseSubfolder ? 1 : 0);
    m_chkDefault.Create("Set as default folder", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                        CRect(R.left, R.bottom - 11, 170, R.bottom + 2), this, IDC_SEARCH_DEFAULT);
    m_chkDefault.SetFont(&theApp.m_fontDialog);
    if (*m_pBrowseFolder == m_pSettings->m_strBrowseDefaultPath) {
      m_chkDefault.SetCheck(1);
      m_chkDefault.EnableWindow(FALSE);
    }
    m_btnClose.Create("Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(R.right - 100, R.bottom - 23, R.right, R.bottom),
                      this, IDC_SEARCH_CLOSE);
    m_btnClose.SetShade(6, 8, 10, 0, 0);
    SetCloseButton(FALSE);
  });
  RunGuarded(456, [&] {
    // The bold face that measures the progress title.
    LOGFONT lf{};
    const CString face = theApp.m_strUIFontName.IsEmpty() ? CString("Arial") : theApp.m_strUIFontName;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", static_cast<const char*>(face));
    // CreatePointFontIndirect reads this height in tenths of a point, so the face is 8.5 point.
    lf.lfHeight = 85;
    lf.lfWeight = FW_BOLD;
    CClientDC dc(this);
    m_fontBold.CreatePointFontIndirect(&lf, &dc);
    // The starting folder is shown without starting a search.
    m_bSettingBrowseFolder = 1;
    if (!m_pBrowseFolder->IsEmpty()) m_tree.SelectPath(*m_pBrowseFolder, FALSE);
    m_bSettingBrowseFolder = 0;
  });
  return TRUE;
}

void CImageSearchDlg::OnSelChanged(const CString& folder) {
  RunGuarded(457, [&] {
    // The flag is up while OnInitDialog selects the starting folder, so a callback from the tree
    // at that time ends here.
    if (m_bSettingBrowseFolder || folder.IsEmpty()) return;
    // The request is posted, so it carries its own copies: the panel handles it after this method
    // has returned.
    auto request = std::make_unique<CSearchRequest>();
    request->m_strFolder = folder;
    CString type;
    const int sel = m_cbFilter.GetCurSel();
    if (sel >= 0) m_cbFilter.GetLBText(sel, type);
    // Without a selection in the list type stays empty, which searches for all picture types.
    request->m_strFilter = PatternsOf(type);
    request->m_bSubfolders = m_chkSubfolders.GetCheck() ? 1 : 0;
    *m_pBrowseFolder = folder;
    // Paths are compared exactly: /a/Pics and /a/pics are two folders.
    const BOOL isDefault = folder == m_pSettings->m_strBrowseDefaultPath;
    m_chkDefault.EnableWindow(!isDefault);
    m_chkDefault.SetCheck(isDefault ? 1 : 0);
    if (m_pPanel) m_pPanel->PostMessage(WM_IMAGE_SEARCH_REQUEST, 0, std::move(request));
    KillTimer(IDT_SEARCH_PROGRESS);
    m_nCloseCount = 0;
    m_strDots = " ";
    SetCloseButton(TRUE);
    SetTimer(IDT_SEARCH_PROGRESS, 100);
  });
}

void CImageSearchDlg::OnTimer(UINT_PTR id) {
  if (id == IDT_SEARCH_STOPPING) {
    RunGuarded(449, [&] {
      if (!m_pGallery || !m_pGallery->IsSearching()) {
        KillTimer(IDT_SEARCH_STOPPING);
        // Lowered only once the search has ended; any earlier, the search could miss the stop
        // request and carry on.
        if (m_pGallery) m_pGallery->Workers().m_bStopSearch.store(false);
      }
    });
    return;
  }
  if (id != IDT_SEARCH_PROGRESS) return;
  RunGuarded(459, [&] {
    const int n = m_pGallery ? m_pGallery->Images().GetCount() : 0;
    // A request waiting for the old search to end counts as searching.
    const bool searching = m_pGallery && (m_pGallery->IsSearching() || m_pGallery->IsRestartPending());
    if (searching) {
      m_strDots += ".";
      CString title = SearchingTitle(n) + m_strDots;
      CClientDC dc(this);
      CFont* old = dc.SelectObject(&m_fontBold);
      // Over 260 pixels the dots start again with the next tick; this title is still shown in
      // full.
      if (dc.GetTextExtent(title).cx > 260) m_strDots = " ";
      if (old) dc.SelectObject(old);
      SetWindowText(title);
    } else {
      ++m_nCloseCount;
      SetWindowText(FoundTitle(n));
      // The request was only posted, so the first ticks may come before the gallery has begun.
      // Five idle ticks, about half a second, have to pass before the search counts as over.
      if (m_nCloseCount >= 5) {
        KillTimer(IDT_SEARCH_PROGRESS);
        SetCloseButton(FALSE);
      }
    }
  });
}

void CImageSearchDlg::OnClose() {
  RunGuarded(448, [&] {
    // While the button says "Stop Search" a press only stops the search. The progress timer runs
    // on, so the title goes over to the number found.
    if (m_btnClose.GetWindowText() != "Close") {
      SetCloseButton(FALSE);
      if (m_pGallery && (m_pGallery->IsSearching() || m_pGallery->IsRestartPending())) {
        m_pGallery->Workers().m_bStopSearch.store(true);
        SetTimer(IDT_SEARCH_STOPPING, 100);
      }
      return;
    }
    DestroyWindow();
  });
}

// A dialog made with Create is destroyed, not ended with EndDialog. A search in progress goes on.
void CImageSearchDlg::OnCancel() { DestroyWindow(); }

BOOL CImageSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SEARCH_FILTER) {
    if (HIWORD(wParam) == CBN_SELCHANGE) OnFilterChange();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CImageSearchDlg::ReselectFolder() {
  RunGuarded(450, [&] {
    // The tree's selection has not changed and so reports nothing; calling the handler directly
    // searches the same folder with the new options.
    if (!m_pBrowseFolder->IsEmpty()) OnSelChanged(*m_pBrowseFolder);
  });
}

void CImageSearchDlg::OnFilterChange() {
  RunGuarded(453, [&] {
    ReselectFolder();
    // No selection gives -1, which is stored as 0, the entry for all image files.
    m_pSettings->m_nBrowseFilter = static_cast<BYTE>(std::max(0, m_cbFilter.GetCurSel()));
    m_btnClose.SetFocus();
  });
}

void CImageSearchDlg::OnSubfolders() {
  RunGuarded(454, [&] {
    ReselectFolder();
    m_pSettings->m_bBrowseSubfolder = m_chkSubfolders.GetCheck() ? 1 : 0;
  });
}

void CImageSearchDlg::OnSetDefault() {
  RunGuarded(451, [&] {
    // The default can be set here but not cleared: the box stays disabled until OnSelChanged meets
    // another folder.
    m_chkDefault.EnableWindow(FALSE);
    m_pSettings->m_strBrowseDefaultPath = *m_pBrowseFolder;
  });
}

BOOL CImageSearchDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(446, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

void CImageSearchDlg::OnDestroy() {
  RunGuarded(496, [&] {
    CRect r;
    GetWindowRect(&r);
    // Kept at zero or more because OnInitDialog takes a negative x for "no position": a window at
    // -20 is saved as 0.
    m_pSettings->m_ptImageSearchDlg.x = std::max(0L, static_cast<long>(r.left));
    m_pSettings->m_ptImageSearchDlg.y = std::max(0L, static_cast<long>(r.top));
    KillTimer(IDT_SEARCH_PROGRESS);
    KillTimer(IDT_SEARCH_STOPPING);
    // The window lets go of the icon before the icon is destroyed, so it is not left with a dead
    // handle.
    SetIcon(nullptr, FALSE);
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
    m_hSmallIcon = nullptr;
  });
  RunGuarded(499, [&] { m_fontBold.DeleteObject(); });
  CDialog::OnDestroy();
}
