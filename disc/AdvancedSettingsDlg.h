// "Advanced Settings" of Read CD: the CDDB server, the path of cdplayer.ini
// and whether MP3 names come from the ID3 tags.
#pragma once

#include "controls/EmbossStatic.h"
#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/controls/Controls.h"
#include "platform/dialog/Dialog.h"

class CReadCDHost;
class CReadCDDlg;

class CAdvancedSettingsDlg : public CDialog {
 public:
  // parent is the Read CD dialog (its "CDPlayer.ini" box is cleared when
  // the file is missing), or null.
  CAdvancedSettingsDlg(CReadCDHost& host, CReadCDDlg* parent);
  ~CAdvancedSettingsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  void OnBrowse();
  void OnUseTag();
  // F1: help at the same context as the Help button.
  BOOL PreTranslateMessage(MSG* msg) override;

  CGroupBox m_grpFreedb, m_grpCDPlayer, m_grpMp3;
  CEmbossStatic m_stServer, m_stPath;
  CComboBox m_cmbServers;
  CEdit m_editPath;
  CShadeButton m_btnBrowse, m_btnOK, m_btnCancel, m_btnHelp;
  CTransparentButton m_chkUseTag;

 private:
  CReadCDHost& m_host;
  CReadCDDlg* m_pReadCD;
  CFont m_fontBold;
  HICON m_hSmallIcon = nullptr;
};
