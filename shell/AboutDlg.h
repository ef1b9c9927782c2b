// The About box: the product and version line, the notice line, the thanks
// text and the web link, over the program's background pattern.
#pragma once

#include "controls/EmbossStatic.h"
#include "controls/ShadeButton.h"
#include "controls/StyleEdit.h"
#include "platform/controls/Controls.h"
#include "platform/dialog/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  ~CAboutDlg() override;

  CShadeButton m_btnOK;
  CEmbossStatic m_stVersion;
  CEmbossStatic m_stNotice;
  CShadeButton m_btnWebsite;
  CStyleEdit m_edThanks;

  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;

  // The web address of an Internet shortcut (its "URL=" line), "" when it
  // holds none; only http and https addresses, so that a shortcut cannot
  // make the desktop run a file.
  static CString ShortcutAddress(const CString& shortcutPath);
  // The address of the web shortcut in the program folder, or the built-in one.
  static CString WebsiteAddress(const CString& shortcutPath);
  static constexpr const char* kWebsite = "https://vinacle.example.org";

 private:
  HICON m_hSmallIcon = nullptr;
};
