/*
 * Runs a dialog over the settings and server list that a CReadCDHost holds. OnInitDialog fills the
 * controls from the host, and OnOK writes the path and the chosen server back. The tag box and a
 * browsed path go into the settings at once, without waiting for OK.
 */
#include "disc/AdvancedSettingsDlg.h"

#include "disc/ReadCDDlg.h"
#include "disc/ReadCDHost.h"
#include "platform/dialog/FileDialog.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

CAdvancedSettingsDlg::CAdvancedSettingsDlg(CReadCDHost& host, CReadCDDlg* parent)
    : CDialog(IDD_ADVANCEDSETTINGS, parent), m_host(host), m_pReadCD(parent) {
  RegisterProgramResources();
  // These numbers are the ids of the controls that OnInitDialog attaches, so the two places must
  // agree.
  MapCommand(1127, [this] { OnBrowse(); });
  MapCommand(1132, [this] { OnUseTag(); });
  MapCommand(1130, [this] { RunGuarded(1001, [&] { m_host.ShowHelp(this, 20); }); });
}

BOOL CAdvancedSettingsDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    RunGuarded(416, [&] { m_host.ShowHelp(this, 20); });
    // TRUE marks the key as handled, so it is not dispatched any further.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// The window goes while this class's members still exist and its own OnDestroy can still be
// reached; from a base destructor only the base version would run.
CAdvancedSettingsDlg::~CAdvancedSettingsDlg() {
  if (m_hWnd) DestroyWindow();
  // OnDestroy nulls the handle after freeing it, so the icon is not destroyed twice.
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

BOOL CAdvancedSettingsDlg::OnInitDialog() {
  RunGuarded(405, [&] {
    if (m_pReadCD && m_pReadCD->GetSafeHwnd()) {
      CRect r;
      m_pReadCD->GetWindowRect(&r);
      // Offset from the corner of the Read CD dialog: a parent at 200, 150 puts this one at 234,
      // 250. Size and stacking order stay as they are.
      SetWindowPos(nullptr, r.left + 34, r.top + 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    CDialog::OnInitDialog();
    LOGFONT lf{};
    // CreatePointFontIndirect takes tenths of a point, so this is 8.5 points.
    lf.lfHeight = 85;
    lf.lfWeight = 700;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s",
                  theApp.m_strUIFontName.IsEmpty() ? "Arial" : theApp.m_strUIFontName.GetString());
    m_fontBold.CreatePointFontIndirect(&lf);
    if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
    // SetIcon does not take the handle over; it stays in m_hSmallIcon to be destroyed with the
    // window.
    if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
    m_grpFreedb.SubclassDlgItem(1062, this);
    m_grpCDPlayer.SubclassDlgItem(1119, this);
    m_grpMp3.SubclassDlgItem(1173, this);
    for (CGroupBox* g : {&m_grpFreedb, &m_grpCDPlayer, &m_grpMp3}) g->SetFont(&m_fontBold);
    m_stServer.SubclassDlgItem(1120, this);
    m_stPath.SubclassDlgItem(1171, this);
    m_cmbServers.SubclassDlgItem(1038, this);
    m_editPath.SubclassDlgItem(1169, this);
    m_btnBrowse.SubclassDlgItem(1127, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnHelp.SubclassDlgItem(1130, this);
    m_chkUseTag.SubclassDlgItem(1132, this);
    for (CShadeButton* b : {&m_btnBrowse, &m_btnOK, &m_btnCancel, &m_btnHelp}) b->SetShade(6, 8, 10, 0, 0);
    for (CShadeButton* b : {&m_btnBrowse, &m_btnOK, &m_btnCancel}) b->m_bDialogFont = 0;
    if (theApp.m_imlDialog.IsCreated()) {
      HICON help = theApp.m_imlDialog.ExtractIcon(25);
      if (help) m_btnHelp.SetIcon(help, help);
    }
    CSettings& s = m_host.Settings();
    m_chkUseTag.SetCheck(s.m_bMp3Tag ? 1 : 0);
    const CString current = m_host.m_freedbSite.m_strHost;
    if (m_host.m_freedbSites.GetSize() > 0) {
      // The first host that begins with the current one, letter case
      // ignored; the same host itself comes before a longer one, so that
      // "a.example" does not pick "a.example.net" listed before it.
      int selected = -1, exact = -1;
      for (INT_PTR i = 0; i < m_host.m_freedbSites.GetSize(); ++i) {
        const CString& host = m_host.m_freedbSites[i].m_strHost;
        // Each site is added in list order with none skipped, because OnOK uses the combo box
        // index as the index into m_freedbSites.
        m_cmbServers.AddString(host);
        if (exact < 0 && host.CompareNoCase(current) == 0) exact = static_cast<int>(i);
        // An empty current host would be a prefix of every entry and pick the first one, so it is
        // kept out of this test.
        if (selected < 0 && !current.IsEmpty() && host.GetLength() >= current.GetLength() &&
            host.Left(current.GetLength()).CompareNoCase(current) == 0)
          selected = static_cast<int>(i);
      }
      if (exact >= 0) selected = exact;
      // No such host: nothing selected (OK then keeps the current server).
      m_cmbServers.SetCurSel(selected);
    } else {
      // With no site list the current host is the one entry shown, and OnOK leaves the server
      // alone.
      m_cmbServers.AddString(current);
      m_cmbServers.SetCurSel(0);
    }
    m_editPath.SetWindowText(s.m_strCDPlayerPath);
  });
  return TRUE;
}

void CAdvancedSettingsDlg::OnUseTag() {
  RunGuarded(419, [&] { m_host.Settings().m_bMp3Tag = m_chkUseTag.GetCheck() ? 1 : 0; });
}

void CAdvancedSettingsDlg::OnBrowse() {
  RunGuarded(413, [&] {
    CSettings& s = m_host.Settings();
    CString folder;
    CFile probe;
    // Browsing starts in the folder of the current file if that file opens, otherwise in the
    // Windows folder. "/music/cdplayer.ini" gives "/music", and a path without a slash gives an
    // empty folder.
    if (!s.m_strCDPlayerPath.IsEmpty() && probe.Open(s.m_strCDPlayerPath, CFile::modeRead)) {
      const int slash = s.m_strCDPlayerPath.ReverseFind('/');
      folder = slash >= 0 ? s.m_strCDPlayerPath.Left(slash) : CString();
    } else {
      folder = m_host.GetWindowsFolder();
    }
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "CDPlayer Files (*.ini)|*.ini|All Files (*.*)|*.*||", this);
    dlg.m_ofn.strTitle = "CDPlayer File";
    dlg.m_ofn.strInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    s.m_strCDPlayerPath = dlg.GetPathName();
    m_editPath.SetWindowText(s.m_strCDPlayerPath);
  });
}

void CAdvancedSettingsDlg::OnOK() {
  RunGuarded(411, [&] {
    CSettings& s = m_host.Settings();
    CString path;
    m_editPath.GetWindowText(path);
    // Stored before the check below, which tests the path in the settings and not the one in the
    // edit box.
    if (path != s.m_strCDPlayerPath) s.m_strCDPlayerPath = path;
    CFile probe;
    // A missing file does not keep the dialog open: after the message the option is switched off,
    // both in the settings and in the Read CD dialog's check box. With the option off the path is
    // not tested.
    if (s.m_bCDPlayer && (s.m_strCDPlayerPath.IsEmpty() || !probe.Open(s.m_strCDPlayerPath, CFile::modeRead))) {
      m_host.ShowMessage("The selected CDPlayer file does not exist.", 2, "OK`");
      if (m_pReadCD && m_pReadCD->m_chkCDPlayer.GetSafeHwnd()) m_pReadCD->m_chkCDPlayer.SetCheck(0);
      s.m_bCDPlayer = 0;
    }
    const int sel = m_cmbServers.GetCurSel();
    // Without a selection the index is -1 and the current server stays.
    if (m_host.m_freedbSites.GetSize() > 0 && sel >= 0 && sel < m_host.m_freedbSites.GetSize()) {
      const CFreedbSite& chosen = m_host.m_freedbSites[sel];
      m_host.m_freedbSite.m_strHost = chosen.m_strHost;
      m_host.m_freedbSite.m_nPort = chosen.m_nPort;
      m_host.m_freedbSite.m_strPath = chosen.m_strPath;
      m_host.m_freedbSite.m_strDescription = chosen.m_strDescription;
    }
    // Built after the site has been replaced, so that the string describes the server just chosen.
    s.m_strFreedbOptions = WriteFreedbOptions(m_host.m_freedbSite, m_host.m_freedbExtra);
  });
  EndDialog(IDOK);
}

BOOL CAdvancedSettingsDlg::OnEraseBkgnd(CDC* dc) {
  // Stays FALSE unless the background has been painted to the end.
  BOOL erased = FALSE;
  RunGuarded(410, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    erased = TRUE;
  });
  return erased;
}

void CAdvancedSettingsDlg::OnDestroy() {
  RunGuarded(498, [&] {
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
    // Tells the destructor that the icon is already gone.
    m_hSmallIcon = nullptr;
  });
  CDialog::OnDestroy();
}
