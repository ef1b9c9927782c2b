/*
 * Runs the About dialog and finds the web address that its link button shows. The address comes
 * from website.url in the program folder, with kWebsite as the fallback. OnInitDialog attaches the
 * controls to their members, then styles them and sets the link; it also extracts the small window
 * icon, which the dialog owns until OnDestroy or the destructor destroys it.
 */
#include "shell/AboutDlg.h"

#include <fstream>
#include <string>

#include "res/AppIds.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

CAboutDlg::~CAboutDlg() {
  // OnDestroy clears the handle, so the icon is destroyed here only if that did not happen.
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

CString CAboutDlg::ShortcutAddress(const CString& shortcutPath) {
  std::ifstream in(shortcutPath.GetString());
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first line that starts with URL= decides. If its address is neither http nor https the
    // result is empty, and later lines are not read.
    if (line.rfind("URL=", 0) != 0) continue;
    const std::string url = line.substr(4);
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return CString(url.c_str());
    return CString();
  }
  return CString();
}

CString CAboutDlg::WebsiteAddress(const CString& shortcutPath) {
  const CString url = ShortcutAddress(shortcutPath);
  return url.IsEmpty() ? CString(kWebsite) : url;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RunGuarded(197, [&] {
    m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
    if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
    const CString address = WebsiteAddress(theApp.m_strFolders[CTavrel6App::kProgram] + "/website.url");
    m_btnWebsite.m_bDialogFont = 0;
    m_btnWebsite.SubclassDlgItem(IDC_ABOUT_WEBSITE, this);
    m_btnWebsite.SetShade(6, 8, 10, 0, 0);
    m_btnWebsite.SetIconIds(IDR_MAINFRAME, 0);
    m_btnWebsite.SetHoverCursor(286);
    m_btnOK.m_bDialogFont = 0;
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnOK.SetShade(6, 8, 10, 0, 0);
    m_stVersion.SubclassDlgItem(IDC_ABOUT_VERSION, this);
    m_stNotice.SubclassDlgItem(IDC_ABOUT_NOTICE, this);
    m_edThanks.SubclassDlgItem(IDC_ABOUT_THANKS, this);
    // The thanks text stands on the dialog's background.
    m_edThanks.m_nStyle = 0;
    m_edThanks.ApplyStyle();
    m_stVersion.SetFont(&theApp.m_fontUI);
    m_stNotice.SetFont(&theApp.m_fontUI);
    m_stVersion.m_bCentred = 1;
    m_stNotice.m_bCentred = 1;
    m_btnWebsite.SetLink(address);
    SetWindowText(" About Vinacle");
    m_btnWebsite.SetWindowText(address);
    m_btnWebsite.SetTooltipText(address, TRUE);
  });
  return TRUE;
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* dc) {
  BOOL result = 1;
  RunGuarded(196, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    // Reached only after the background is painted; until then the result stays 1.
    result = 0;
  });
  return result;
}

void CAboutDlg::OnDestroy() {
  RunGuarded(503, [&] {
    if (m_hSmallIcon) {
      // Takes the icon off the window first, so that the window does not keep a destroyed handle.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
  });
  // The base destruction runs whatever happened above.
  CDialog::OnDestroy();
}
