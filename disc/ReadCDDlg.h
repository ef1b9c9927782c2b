// The "Read CD" dialog: choose the drive and the sources, run the lookup
// worker and watch it with timer 1119, then list the matching disc records
// with a preview (audio discs) or the MP3 track list (data discs), and apply
// the choice to the label.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "controls/BackgroundStatic.h"
#include "controls/EmbossStatic.h"
#include "controls/GroupBox.h"
#include "controls/PaintListCtrl.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "disc/ReadCDHost.h"
#include "disc/ReadCDListBox.h"
#include "disc/ReadTrackListCtrl.h"
#include "platform/dialog/Dialog.h"

constexpr UINT kReadCDTimer = 1119;
constexpr UINT kReadTrackListId = 1135;

// Messages the worker asks the main thread to show.
struct CReadCDMessages {
  std::mutex lock;
  std::vector<CString> texts;
};

class CReadCDDlg : public CDialog {
 public:
  explicit CReadCDDlg(CReadCDHost& host, CWnd* parent = nullptr);
  ~CReadCDDlg() override;

  BOOL DestroyWindow() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  void OnSelchangeMatchList();
  void OnCDText();
  void OnCDPlayerIni();
  void OnFreedb();
  void OnMp3Files();
  void OnOnlyTrackTimes();
  void OnAdvancedSettings();
  void OnMoveRowUp();
  void OnMoveRowDown();
  void OnHelp();
  // F1: help at the same context as the Help button.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnHelpInfo();

  void StartLookup();
  void OnScanFinished();
  void ShowMatches();
  void PreviewMatch();
  void SwitchToMp3();
  void ShowMp3Results();
  void FinishMp3View();
  // The title with the progress dots; the width limit is the bold font's.
  void ShowProgressTitle();
  virtual int TitleWidth(const CString& title);

  CTransparentButton m_chkCDPlayer;
  CShadeButton m_btnOK;
  CShadeButton m_btnCancel;
  CShadeButton m_btnHelp;
  CReadCDListBox m_listMain;
  int m_nMode = 1;
  CString m_strDots;
  int m_nMatch = -1;
  CEmbossStatic m_stMatch;
  CEmbossStatic m_stPreview;
  CBackgroundStatic m_stNote;
  CGroupBox m_grpSearch;
  CTransparentButton m_chkCDText;
  CTransparentButton m_chkFreedb;
  CTransparentButton m_chkOnlyTimes;
  CTransparentButton m_chkMp3;
  CShadeButton m_btnAdvanced;
  CShadeButton m_btnRowUp;
  CShadeButton m_btnRowDown;
  CString m_strLastStatus;
  CFont m_fontBold;
  CPaintListCtrl m_listPreview;
  CReadTrackListCtrl m_listTracks;
  int m_nTagRowsShown = 0;
  int m_nTimeRowsShown = 0;

  // The running or last lookup and what it found.
  std::shared_ptr<CReadCDLookup> m_lookup;
  CArray<CFreedbRecord> m_matches;
  BYTE m_toc[kTOCSize] = {};

 private:
  CReadCDHost& m_host;
  CReadCDWorker m_worker;
  std::shared_ptr<CReadCDMessages> m_messages = std::make_shared<CReadCDMessages>();
  HICON m_hSmallIcon = nullptr;
  // The width of one dot-free title line that restarts the dots.
  static constexpr int kTitleLimit = 325;
  void SetSourcesEnabled(BOOL enable);
  void ShowWorkerMessages();
  BOOL CanOpen(const CString& path) const;
  void Close();
};
