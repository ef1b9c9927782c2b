/*
 * Drives the Read CD dialog through three modes held in m_nMode: 1 chooses the drive and sources,
 * 2 shows the album matches, 3 shows the MP3 tracks. OK in mode 1 starts a lookup on a worker,
 * which shares the lookup object and a locked message list with the dialog. A timer on the main
 * thread polls that lookup and moves the dialog to mode 2 or 3 as results arrive. OK in those
 * modes hands the choice to CReadCDApply, and the dialog closes once it has been applied. Settings
 * and the window position go back to the host along the way.
 */
#include "disc/ReadCDDlg.h"

#include <algorithm>

#include "disc/AdvancedSettingsDlg.h"
#include "disc/Mp3TrackName.h"
#include "platform/window/Cursor.h"
#include "platform/window/PaintDC.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr const char* kNotFound = "The album information could not be found.\r\nThe track times will still be added.";

CString Trimmed(const CString& text) {
  CString t = text;
  t.Trim();
  return t;
}

}  // namespace

CReadCDDlg::CReadCDDlg(CReadCDHost& host, CWnd* parent) : CDialog(IDD_READCD, parent), m_host(host) {
  RegisterProgramResources();
  MapControl(LBN_SELCHANGE, 1125, [this] { OnSelchangeMatchList(); });
  // A double click on the list acts as OK, so it starts the scan in mode 1 and applies the clicked
  // match in mode 2.
  MapControl(LBN_DBLCLK, 1125, [this] { OnOK(); });
  MapCommand(1116, [this] { OnCDText(); });
  MapCommand(1132, [this] { OnCDPlayerIni(); });
  MapCommand(1133, [this] { OnFreedb(); });
  MapCommand(1134, [this] { OnOnlyTrackTimes(); });
  MapCommand(1172, [this] { OnMp3Files(); });
  MapCommand(1126, [this] { OnAdvancedSettings(); });
  MapCommand(1127, [this] { OnMoveRowUp(); });
  MapCommand(1128, [this] { OnMoveRowDown(); });
  MapCommand(1130, [this] { OnHelp(); });
}

CReadCDDlg::~CReadCDDlg() {
  // Called while the members still exist, because DestroyWindow below uses the track list, the
  // matches and the lookup. In a destructor the call runs this class's own version.
  if (m_hWnd) DestroyWindow();
  // A worker still waiting ends on its own; it holds its own share of the
  // lookup and touches nothing of the dialog.
  m_worker.Cancel(0);
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

BOOL CReadCDDlg::CanOpen(const CString& path) const {
  if (path.IsEmpty()) return FALSE;
  CFile file;
  return file.Open(path, CFile::modeRead);
}

BOOL CReadCDDlg::OnInitDialog() {
  RunGuarded(357, [&] {
    CDialog::OnInitDialog();
    CSettings& s = m_host.Settings();
    CRect client;
    GetClientRect(&client);
    // A negative x means that no position is stored yet. The dialog is then centred on the main
    // window by its client size: a window from 100 to 900 and a client 400 wide give (100 + 900) /
    // 2 - 200 = 300.
    if (s.m_ptReadCDDlg.x < 0) {
      CWnd* main = m_host.GetMainWindow() ? m_host.GetMainWindow() : AfxGetMainWnd();
      if (main) {
        CRect r;
        main->GetWindowRect(&r);
        s.m_ptReadCDDlg = POINT{(r.left + r.right) / 2 - client.Width() / 2, (r.top + r.bottom) / 2 - client.Height() / 2};
      } else {
        // No main window: the middle of the screen.
        CenterWindow(nullptr);
        CRect r;
        GetWindowRect(&r);
        s.m_ptReadCDDlg = POINT{r.left, r.top};
      }
    }
    SetWindowPos(nullptr, s.m_ptReadCDDlg.x, s.m_ptReadCDDlg.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_nMode = 1;
    m_nMatch = -1;

    LOGFONT lf{};
    // CreatePointFontIndirect takes the height in tenths of a point, so 85 is 8.5 points; weight
    // 700 is bold.
    lf.lfHeight = 85;
    lf.lfWeight = 700;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s",
                  theApp.m_strUIFontName.IsEmpty() ? "Arial" : theApp.m_strUIFontName.GetString());
    m_fontBold.CreatePointFontIndirect(&lf);
    SetWindowText(" Read CD");
    if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
    if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);

    m_chkCDPlayer.SubclassDlgItem(1132, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnHelp.SubclassDlgItem(1130, this);
    m_listMain.SubclassDlgItem(1125, this);
    m_stMatch.SubclassDlgItem(1062, this);
    m_stPreview.SubclassDlgItem(1119, this);
    m_stNote.SubclassDlgItem(1120, this);
    m_grpSearch.SubclassDlgItem(1166, this);
    m_chkCDText.SubclassDlgItem(1116, this);
    m_chkFreedb.SubclassDlgItem(1133, this);
    m_chkOnlyTimes.SubclassDlgItem(1134, this);
    m_chkMp3.SubclassDlgItem(1172, this);
    m_btnAdvanced.SubclassDlgItem(1126, this);
    m_btnRowUp.SubclassDlgItem(1127, this);
    m_btnRowDown.SubclassDlgItem(1128, this);
    m_listPreview.SubclassDlgItem(1104, this);
    for (CShadeButton* b : {&m_btnOK, &m_btnCancel, &m_btnAdvanced}) b->m_bDialogFont = 0;
    for (CShadeButton* b : {&m_btnOK, &m_btnCancel, &m_btnHelp, &m_btnAdvanced}) b->SetShade(6, 8, 10, 0, 0);
    if (theApp.m_imlDialog.IsCreated()) {
      HICON help = theApp.m_imlDialog.ExtractIcon(25);
      if (help) m_btnHelp.SetIcon(help, help);
    }
    m_listMain.SetImageList(m_host.GetReadCDIcons());
    for (CWnd* w : std::initializer_list<CWnd*>{&m_stMatch, &m_stPreview, &m_grpSearch}) w->SetFont(&m_fontBold);
    m_btnOK.SetFocus();

    for (int i = 0; i < m_host.GetDriveCount(); ++i)
      m_listMain.AddEntry("Drive [" + m_host.GetDriveString(i) + "]", 2);
    int index = -1;
    // The drive is remembered by its whole list text, such as "Drive [...]", so it is found again
    // when its place in the list has changed. If it isn't there, the host's present index stays in
    // force.
    if (!s.m_strLastDrive.IsEmpty()) index = m_listMain.FindStringExact(-1, s.m_strLastDrive);
    if (index >= 0) m_host.m_nDriveIndex = index;
    m_listMain.SetCurSel(m_host.m_nDriveIndex);
    m_stMatch.SetWindowText("Select the CD-Rom drive.");

    // cdplayer.ini: the Windows folder of the stand-in, else off.
    if (s.m_strCDPlayerPath.IsEmpty()) {
      const CString folder = m_host.GetWindowsFolder();
      // Both spellings are tried because a case-sensitive file system treats them as two different
      // files.
      for (const char* name : {"/cdplayer.ini", "/CDPLAYER.INI"}) {
        if (CanOpen(folder + name)) {
          s.m_strCDPlayerPath = folder + name;
          break;
        }
      }
      if (s.m_strCDPlayerPath.IsEmpty()) s.m_bCDPlayer = 0;
    }
    // A stored path that can't be opened switches the source off in the settings too, not just in
    // the check box, because StartLookup reads the settings.
    if (s.m_bCDPlayer && !CanOpen(s.m_strCDPlayerPath)) s.m_bCDPlayer = 0;
    m_chkFreedb.SetCheck(s.m_bFreedb ? 1 : 0);
    m_chkCDText.SetCheck(s.m_bCDText ? 1 : 0);
    m_chkCDPlayer.SetCheck(s.m_bCDPlayer ? 1 : 0);
    m_chkMp3.SetCheck(s.m_bMp3 ? 1 : 0);
  });
  // FALSE tells the dialog code to leave the focus alone, since it was given to the OK button
  // above.
  return FALSE;
}

void CReadCDDlg::OnCDText() {
  RunGuarded(406, [&] { m_host.Settings().m_bCDText = m_chkCDText.GetCheck() ? 1 : 0; });
}
void CReadCDDlg::OnFreedb() {
  RunGuarded(408, [&] { m_host.Settings().m_bFreedb = m_chkFreedb.GetCheck() ? 1 : 0; });
}
void CReadCDDlg::OnMp3Files() {
  RunGuarded(418, [&] { m_host.Settings().m_bMp3 = m_chkMp3.GetCheck() ? 1 : 0; });
}

// Clearing the tick is accepted at once. Setting it needs a cdplayer.ini that can be opened;
// otherwise the tick is taken back and the setting stays as it was.
void CReadCDDlg::OnCDPlayerIni() {
  RunGuarded(407, [&] {
    CSettings& s = m_host.Settings();
    if (!m_chkCDPlayer.GetCheck()) {
      s.m_bCDPlayer = 0;
      return;
    }
    if (CanOpen(s.m_strCDPlayerPath)) {
      s.m_bCDPlayer = 1;
      return;
    }
    m_host.ShowMessage("Please enter a vaild CDPlayer file in 'Advanced Settings'.", 2, "OK`");
    m_chkCDPlayer.SetCheck(0);
  });
}

void CReadCDDlg::OnSelchangeMatchList() {
  RunGuarded(360, [&] {
    const int sel = m_listMain.GetCurSel();
    if (m_nMode == 1) {
      if (sel < 0) return;
      m_host.m_nDriveIndex = sel;
      // This text is what OnInitDialog searches for the next time the dialog opens.
      m_listMain.GetText(sel, m_host.Settings().m_strLastDrive);
    } else if (m_nMode == 2 && !m_matches.IsEmpty() && sel >= 0) {
      // PreviewMatch empties and refills the preview, which loses the scroll position. Asking
      // first for a row 12 further down and then for the old top row brings the view back: with
      // top 5 and 20 rows, row 17 is made visible, then row 5. The minimum keeps the first request
      // inside a shorter list.
      const int top = m_listPreview.GetTopIndex();
      m_nMatch = sel;
      PreviewMatch();
      m_listPreview.EnsureVisible(std::min(m_listPreview.GetItemCount() - 1, top + 12), FALSE);
      m_listPreview.EnsureVisible(top, FALSE);
    }
  });
}

void CReadCDDlg::SetSourcesEnabled(BOOL enable) {
  for (CWnd* w : std::initializer_list<CWnd*>{&m_chkCDText, &m_chkCDPlayer, &m_chkFreedb, &m_chkMp3, &m_stNote})
    w->EnableWindow(enable);
}

// Copies the settings into an options object, so the lookup works from the values at the moment of
// starting. A retry comes through here as well and replaces the former lookup with a new one.
void CReadCDDlg::StartLookup() {
  CSettings& s = m_host.Settings();
  CReadCDOptions o;
  o.m_nDriveIndex = m_host.m_nDriveIndex;
  o.m_strDrive = m_host.GetDriveString(m_host.m_nDriveIndex);
  o.m_bFreedb = s.m_bFreedb;
  o.m_bCDText = s.m_bCDText;
  o.m_bCDPlayer = s.m_bCDPlayer;
  o.m_bMp3 = s.m_bMp3;
  o.m_strCDPlayerPath = s.m_strCDPlayerPath;
  o.m_site = m_host.m_freedbSite;
  o.m_fallbackSite = m_host.m_fallbackSite;
  // The callback holds its own share of the message list instead of a pointer to the dialog, so a
  // worker that outlives the dialog can still add a text without harm.
  std::shared_ptr<CReadCDMessages> messages = m_messages;
  m_lookup = std::make_shared<CReadCDLookup>(o, [messages](const CString& text) {
    std::lock_guard<std::mutex> guard(messages->lock);
    messages->texts.push_back(text);
  });
  m_lookup->SetStatusText(" Scanning CD ");
  m_strDots.Empty();
  m_strLastStatus = m_lookup->GetStatusText();
  SetWindowText(m_strLastStatus);
  SetTimer(kReadCDTimer, 100);
  // The worker starts last, when the lookup it shares with the timer is ready. The first timer
  // message is handled after this returns to the message loop, so it finds the work already
  // started.
  m_worker.Start(m_lookup, m_host.GetSources());
}

// What OK does depends on the mode: start the scan in 1, write the chosen record or the times in
// 2, write the MP3 rows in 3.
void CReadCDDlg::OnOK() {
  RunGuarded(361, [&] {
    if (m_nMode == 1) {
      // A double click or the Enter key can bring OK here again during a scan; a second lookup
      // must not start beside the first.
      if (m_lookup && m_lookup->m_nStatus.load() == kReadRunning && !m_lookup->IsFinished()) return;
      m_listMain.EnableWindow(FALSE);
      m_listMain.UpdateWindow();
      m_btnOK.ShowWindow(SW_HIDE);
      m_btnAdvanced.ShowWindow(SW_HIDE);
      SetSourcesEnabled(FALSE);
      StartLookup();
      return;
    }
    CReadCDApply apply(m_host.View(), m_host);
    if (m_nMode == 2) {
      // With no matches there is nothing but the times to write, so times only is forced whatever
      // the check box says. The record is also null when m_nMatch lies outside the matches, for
      // example -1.
      const bool timesOnly = m_matches.IsEmpty() || m_chkOnlyTimes.GetCheck();
      const CFreedbRecord* record = timesOnly || m_nMatch < 0 || m_nMatch >= m_matches.GetSize() ? nullptr
                                                                                                  : &m_matches[m_nMatch];
      // If the disc question is cancelled, nothing is written and the dialog stays open with the
      // choice intact.
      if (apply.ApplyRecord(m_toc, record, timesOnly)) Close();
      return;
    }
    if (m_nMode == 3) {
      CStringArray names, times;
      // The rows are read from the list on screen, not from the lookup, so the order the user gave
      // them and the names now in column 4 are what reaches the label. Column 3 holds the times.
      for (int r = 0; r < m_listTracks.GetItemCount(); ++r) {
        names.Add(m_listTracks.GetItemText(r, 4));
        times.Add(m_listTracks.GetItemText(r, 3));
      }
      if (apply.ApplyMp3List(names, times)) Close();
    }
  });
}

void CReadCDDlg::Close() {
  if (m_lookup) m_lookup->Cancel();
  EndDialog(IDOK);
}

void CReadCDDlg::OnCancel() {
  // Cancel ends every network wait at once; the worker ends at its next
  // check and never touches the dialog.
  if (m_lookup) m_lookup->Cancel();
  KillTimer(kReadCDTimer);
  CDialog::OnCancel();
}

// Takes the waiting texts out under the lock and shows them after releasing it. A message box
// waits for the user, and a worker adding another text would be stuck for that long. The swap also
// empties the shared list, so a timer tick during the box doesn't show the same text twice.
void CReadCDDlg::ShowWorkerMessages() {
  std::vector<CString> texts;
  {
    std::lock_guard<std::mutex> guard(m_messages->lock);
    texts.swap(m_messages->texts);
  }
  for (const CString& text : texts) m_host.ShowMessage(text, 0, "OK`");
}

int CReadCDDlg::TitleWidth(const CString& title) {
  CClientDC dc(this);
  CFont* old = m_fontBold.GetSafeHandle() ? dc.SelectObject(&m_fontBold) : nullptr;
  const int width = dc.GetTextExtent(title).cx;
  // The old font goes back into the device context before that is released, so the bold font isn't
  // left selected in it.
  if (old) dc.SelectObject(old);
  return width;
}

// Adds one dot per timer tick. A changed status starts again without dots, and a title wider than
// the limit clears them for the next tick. After " Scanning CD " come " Scanning CD .", " Scanning
// CD .." and so on until the width passes 325, then one dot again.
void CReadCDDlg::ShowProgressTitle() {
  m_strDots += ".";
  const CString status = m_lookup->GetStatusText();
  if (status != m_strLastStatus) {
    m_strDots.Empty();
    m_strLastStatus = status;
  }
  const CString title = status + m_strDots;
  SetWindowText(title);
  if (TitleWidth(title) > kTitleLimit) m_strDots.Empty();
}

// While the lookup runs, a tick shows messages, adds MP3 results and moves the title on. When the
// status has left kReadRunning, this tick is the last one and passes control to the view that fits
// the mode.
void CReadCDDlg::OnTimer(UINT_PTR id) {
  if (id != kReadCDTimer) return;
  RunGuarded(362, [&] {
    if (!m_lookup) return;
    ShowWorkerMessages();
    const int status = m_lookup->m_nStatus.load();
    if (status != kReadRunning) {
      // The timer stops before anything modal opens. A message box keeps handling timer messages,
      // and another tick would run the finishing steps a second time.
      KillTimer(kReadCDTimer);
      SetCursor(AfxLoadStandardCursor(IDC_ARROW));
      if (status == kReadFailed) return;  // the worker showed its error; Cancel closes
      // The TOC must be copied before OnScanFinished, which may write the track times from m_toc
      // straight away.
      m_lookup->GetTOC(m_toc);
      if (m_nMode == 1) OnScanFinished();
      else if (m_nMode == 3) FinishMp3View();
      const CString error = m_lookup->GetErrorText();
      // OnScanFinished may already have closed the dialog, hence the check for a window.
      if (!error.IsEmpty() && m_hWnd) m_host.ShowMessage(error, 1, "OK`");
      return;
    }
    // A count above zero during the run means that MP3 files were found. The first such tick
    // builds the track list, and later ones fill in what has arrived since.
    if (m_lookup->m_nCount.load() > 0) {
      if (m_nMode != 3)
        SwitchToMp3();
      else
        ShowMp3Results();
      // The main thread ends an MP3 lookup itself once the times for the whole list are shown.
      // With 12 files, the tick that brings m_nTimeRowsShown to 12 sets kReadDone, and the next
      // tick goes to FinishMp3View.
      if (m_nMode == 3 && m_nTimeRowsShown >= m_lookup->m_nCount.load()) m_lookup->m_nStatus.store(kReadDone);
    }
    SetCursor(AfxLoadStandardCursor(IDC_WAIT));
    ShowProgressTitle();
  });
}

void CReadCDDlg::OnScanFinished() {
  RunGuarded(366, [&] {
    CSettings& s = m_host.Settings();
    BOOL changed = FALSE;
    // The lookup may have settled on another freedb site; the host keeps it, so the next lookup
    // starts with that one.
    const CFreedbSite site = m_lookup->GetSite(&changed);
    if (changed) m_host.m_freedbSite = site;
    switch (m_lookup->m_nStatus.load()) {
      case kReadDone:
        m_btnOK.SetWindowText("OK");
        // With none of the three album sources switched on there is nothing to choose from, so the
        // track times are written at once. The dialog then closes even if the disc question was
        // cancelled.
        if (s.m_bFreedb || s.m_bCDText || s.m_bCDPlayer) {
          ShowMatches();
        } else {
          CReadCDApply apply(m_host.View(), m_host);
          apply.ApplyRecord(m_toc, nullptr, TRUE);
          Close();
        }
        break;
      case kReadNothing:
        m_host.ShowMessage("The CD does not contain any music tracks.", 1, "OK`");
        Close();
        break;
      case kReadNoTOC:
        if (m_host.ShowMessage("The CD-ROM drive is not ready.", 1, "Retry`Cancel`") == 1) {
          // The controls are still disabled and hidden from OnOK, so a retry needs no more than a
          // new lookup.
          StartLookup();
        } else {
          // Undoes what OnOK disabled and hid, which brings the dialog back to choosing a drive;
          // m_nMode is still 1.
          m_listMain.EnableWindow(TRUE);
          m_listMain.Invalidate();
          m_btnOK.ShowWindow(SW_SHOW);
          m_btnAdvanced.ShowWindow(SW_SHOW);
          SetSourcesEnabled(TRUE);
          SetWindowText(" Read CD");
        }
        break;
      default:
        break;
    }
  });
}

// Turns the dialog into the match view. Drawing is off while the controls are moved and filled, so
// the final Invalidate is needed to paint the result.
void CReadCDDlg::ShowMatches() {
  RunGuarded(364, [&] {
    m_nMode = 2;
    m_lookup->GetMatches(m_matches);
    SetRedraw(FALSE);
    const int n = static_cast<int>(m_matches.GetSize());
    SetWindowText(n >= 2 ? FormatC(" Found %d matches", n) : n == 1 ? FormatC(" Found %d match", n)
                                                                    : CString(" No matches were found"));
    for (CWnd* w : std::initializer_list<CWnd*>{&m_grpSearch, &m_chkCDText, &m_chkCDPlayer, &m_chkFreedb,
                                                 &m_chkMp3, &m_stNote})
      w->ShowWindow(SW_HIDE);
    m_btnOK.ShowWindow(SW_SHOW);
    m_listMain.ResetEntries();
    m_listMain.EnableWindow(TRUE);
    m_listMain.SetImageList(nullptr);
    m_listMain.ShowWindow(SW_SHOW);
    CRect list, preview;
    m_listMain.GetWindowRect(&list);
    ScreenToClient(&list);
    m_listPreview.GetWindowRect(&preview);
    ScreenToClient(&preview);
    if (n > 0) {
      CRect match;
      m_stMatch.GetWindowRect(&match);
      ScreenToClient(&match);
      m_stMatch.SetWindowText("Match:");
      m_stMatch.MoveWindow(match.left, match.top, 38, match.Height());
      m_stMatch.ShowWindow(SW_SHOW);
      // "Preview:" as wide as its text in the bold font.
      CRect label;
      m_stPreview.GetWindowRect(&label);
      ScreenToClient(&label);
      m_stPreview.MoveWindow(label.left, label.top, std::max(label.Width(), TitleWidth("Preview:") + 6), label.Height());
      m_stPreview.ShowWindow(SW_SHOW);
      m_chkOnlyTimes.ShowWindow(SW_SHOW);
      // The list is narrowed to end 2 pixels before the preview: with its left edge at 10 and the
      // preview at 160 it becomes 148 wide.
      m_listMain.MoveWindow(list.left, preview.top, preview.left - 2 - list.left, preview.Height());
      // Entries are added in the order of m_matches, so a list selection can serve directly as
      // m_nMatch.
      for (int i = 0; i < n; ++i) m_listMain.AddEntry(FormatC(" %d. [", i + 1) + m_matches[i].m_strSubmitted[2] + "]", -1);
      m_nMatch = 0;
      m_listPreview.ShowWindow(SW_SHOW);
      if (m_listPreview.GetColumnCount() == 0)
        for (int c = 0; c < 3; ++c) m_listPreview.InsertColumn(c, "", LVCFMT_LEFT, c == 0 ? 0 : c == 1 ? 58 : 100);
      PreviewMatch();
    } else {
      // Without a match the list keeps its full width and holds just the notice. m_nMatch isn't
      // set here, and OnOK writes the times alone.
      m_listMain.MoveWindow(list.left, preview.top, list.Width(), preview.Height());
      m_listMain.SetImageList(m_host.GetReadCDIcons());
      m_listMain.AddEntry(kNotFound, 3);
      m_stMatch.ShowWindow(SW_HIDE);
      m_stPreview.ShowWindow(SW_HIDE);
    }
    m_listMain.SetCurSel(0);
    SetRedraw(TRUE);
    Invalidate();
  });
}

void CReadCDDlg::PreviewMatch() {
  RunGuarded(365, [&] {
    if (m_nMatch < 0 || m_nMatch >= m_matches.GetSize()) return;
    const CFreedbRecord& r = m_matches[m_nMatch];
    m_listPreview.SetRedraw(FALSE);
    m_listPreview.DeleteAllItems();
    // OnOnlyTrackTimes disables the preview when its box is ticked. The rows are then left out and
    // the value column is folded to nothing.
    if (m_listPreview.IsWindowEnabled()) {
      const CString labels[4] = {"Artist:", "Title:", "Year:", "Genre:"};
      // A year of 0 counts as unknown and is shown as an empty value.
      const CString values[4] = {r.m_strArtist, r.m_strTitle, r.m_nYear ? FormatC("%d", r.m_nYear) : CString(),
                                 r.m_strGenre};
      for (int i = 0; i < 4; ++i) {
        m_listPreview.InsertItem(i, "");
        m_listPreview.SetItemText(i, 1, labels[i]);
        m_listPreview.SetItemText(i, 2, values[i]);
      }
      CClientDC dc(&m_listPreview);
      // A new device context starts with the system's default font, so the list's own font is
      // selected to make the measured widths match what is drawn.
      CFont* old = m_listPreview.GetFont() ? dc.SelectObject(m_listPreview.GetFont()) : nullptr;
      int widest = 0;
      for (const CString& v : values) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(v).cx));
      for (INT_PTR t = 0; t < r.m_arTrackTitles.GetSize(); ++t) {
        // The four album rows come first, so track 1 (t = 0) goes into row 4.
        const int row = m_listPreview.InsertItem(static_cast<int>(t) + 4, "");
        const CString title = Trimmed(r.m_arTrackTitles[t]);
        m_listPreview.SetItemText(row, 1, FormatC("Track %d:", static_cast<int>(t) + 1));
        m_listPreview.SetItemText(row, 2, title);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(title).cx));
      }
      // "Track 88:" stands in for a wide two-digit label, which saves measuring the label of each
      // track.
      m_listPreview.SetColumnWidth(1, dc.GetTextExtent("Track 88:").cx + 14);
      m_listPreview.SetColumnWidth(2, widest + 15);
      if (old) dc.SelectObject(old);
    } else {
      m_listPreview.SetColumnWidth(2, 0);
    }
    m_listPreview.SetRedraw(TRUE);
  });
}

void CReadCDDlg::OnOnlyTrackTimes() {
  RunGuarded(417, [&] {
    const BOOL ticked = m_chkOnlyTimes.GetCheck() != 0;
    m_listMain.m_bBlank = ticked ? 1 : 0;
    // The preview must be enabled or disabled before PreviewMatch runs, because that reads the
    // state to decide whether to fill the rows.
    m_listMain.EnableWindow(!ticked);
    m_listPreview.EnableWindow(!ticked);
    PreviewMatch();
    m_listMain.Invalidate();
  });
}

void CReadCDDlg::SwitchToMp3() {
  m_nMode = 3;
  // Both counters start at zero so that the ShowMp3Results call at the end fills in what the
  // worker has found so far.
  m_nTagRowsShown = m_nTimeRowsShown = 0;
  SetRedraw(FALSE);
  m_stMatch.SetWindowText("MP3 Track Information");
  for (CWnd* w : std::initializer_list<CWnd*>{&m_grpSearch, &m_chkCDText, &m_chkCDPlayer, &m_chkFreedb, &m_chkMp3,
                                               &m_stNote, &m_listPreview, &m_listMain})
    w->ShowWindow(SW_HIDE);
  CRect list, preview;
  m_listMain.GetWindowRect(&list);
  ScreenToClient(&list);
  m_listPreview.GetWindowRect(&preview);
  ScreenToClient(&preview);
  // The track list covers the place of both hidden lists, from the left top of the main list to
  // the right bottom of the preview. Hidden windows keep their rectangles, so these can still be
  // read here.
  m_listTracks.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                      CRect(list.left, list.top, preview.right, preview.bottom), this, kReadTrackListId);
  CStringArray names, tagNames, times;
  m_lookup->GetMp3Lists(names, tagNames, times);
  m_listTracks.Setup(names);
  m_listTracks.m_bLookupRunning = TRUE;
  SetRedraw(TRUE);
  Invalidate();
  ShowMp3Results();
}

// Adds the tag names and times that came in since the last call. The two counters remember how far
// each got: with 12 rows, 5 tag names and 3 times they become 5 and 3, and the next call goes on
// from there.
void CReadCDDlg::ShowMp3Results() {
  CStringArray names, tagNames, times;
  m_lookup->GetMp3Lists(names, tagNames, times);
  const BOOL useTag = m_host.Settings().m_bMp3Tag;
  m_listTracks.SetRedraw(FALSE);
  for (int i = m_nTagRowsShown; i < tagNames.GetSize() && i < m_listTracks.GetItemCount(); ++i) {
    // A file without a tag name keeps the name it has in column 4.
    if (tagNames[i].IsEmpty()) continue;
    if (useTag) {
      // Column 4 is the name in use, 6 the other one, and 5 tells whether the tag is in use. The
      // file name must move to 6 before the tag overwrites it. Doing this twice for a row would
      // put the tag name into both columns and lose the file name, which the counters prevent.
      m_listTracks.SetItemText(i, 6, m_listTracks.GetItemText(i, 4));
      m_listTracks.SetItemText(i, 4, tagNames[i]);
      m_listTracks.SetItemText(i, 5, "1");
    } else {
      m_listTracks.SetItemText(i, 6, tagNames[i]);
      m_listTracks.SetItemText(i, 5, "0");
    }
  }
  for (int j = m_nTimeRowsShown; j < times.GetSize() && j < m_listTracks.GetItemCount(); ++j)
    m_listTracks.SetItemText(j, 3, times[j]);
  m_nTagRowsShown = static_cast<int>(std::min<INT_PTR>(tagNames.GetSize(), m_listTracks.GetItemCount()));
  m_nTimeRowsShown = static_cast<int>(std::min<INT_PTR>(times.GetSize(), m_listTracks.GetItemCount()));
  m_listTracks.SetRedraw(TRUE);
  m_listTracks.ShowBlock();
}

void CReadCDDlg::FinishMp3View() {
  // Results may have arrived after the last running tick, so they are fetched once more before the
  // columns are sized.
  ShowMp3Results();
  m_listTracks.m_bLookupRunning = FALSE;
  SetRedraw(FALSE);
  // Width -1 fits a column to its contents. Column 6 is sized just to measure the other names and
  // is then hidden. If column 4 needs 120 and column 6 needs 180, column 4 gets 180, so either
  // name fits.
  for (int c : {3, 4, 6}) m_listTracks.SetColumnWidth(c, -1);
  const int otherNames = m_listTracks.GetColumnWidth(6);
  m_listTracks.SetColumnWidth(6, 0);
  if (m_listTracks.GetColumnWidth(4) < otherNames) m_listTracks.SetColumnWidth(4, otherNames);
  m_listTracks.PlaceRows();
  SetWindowText(FormatC(" Found %d Tracks", m_lookup->m_nCount.load()));
  m_btnOK.SetWindowText("OK");
  m_btnOK.ShowWindow(SW_SHOW);
  struct {
    CShadeButton* button;
    int icon;
    const char* tip;
  } buttons[] = {{&m_btnRowUp, 16, "Move Row Up"}, {&m_btnRowDown, 17, "Move Row Down"},
                 {&m_btnAdvanced, 19, "Sort Track Names"}};
  CRect up, down;
  m_btnRowUp.GetWindowRect(&up);
  ScreenToClient(&up);
  m_btnRowDown.GetWindowRect(&down);
  ScreenToClient(&down);
  // The Advanced button is reused as the sort button and placed one button step to the right of
  // Move Row Down: with the two at 300 and 330 the step is 30, so it goes to 360.
  const int step = down.left - up.left;
  m_btnAdvanced.MoveWindow(down.left + step, down.top, up.Width(), up.Height());
  m_btnAdvanced.SetWindowText("");
  for (auto& b : buttons) {
    b.button->SetShade(6, 8, 10, 0, 0);
    if (theApp.m_imlDialog.IsCreated()) {
      HICON icon = theApp.m_imlDialog.ExtractIcon(b.icon);
      if (icon) b.button->SetIcon(icon, icon);
    }
    b.button->SetTooltipText(b.tip);
    b.button->ShowWindow(SW_SHOW);
  }
  SetRedraw(TRUE);
  Invalidate();
}

// One button with two jobs: the settings dialog in mode 1, and sorting by name in mode 3, after
// FinishMp3View has given it a new icon and tip.
void CReadCDDlg::OnAdvancedSettings() {
  RunGuarded(409, [&] {
    if (m_nMode == 1) {
      CAdvancedSettingsDlg dlg(m_host, this);
      dlg.DoModal();
    } else if (m_nMode == 3) {
      m_listTracks.SortByName();
    }
  });
}

void CReadCDDlg::OnMoveRowUp() {
  RunGuarded(758, [&] { m_listTracks.MoveSelectedRows(TRUE); });
}
void CReadCDDlg::OnMoveRowDown() {
  RunGuarded(759, [&] { m_listTracks.MoveSelectedRows(FALSE); });
}

void CReadCDDlg::OnHelp() {
  RunGuarded(1000, [&] { m_host.ShowHelp(this, 20); });
}

BOOL CReadCDDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    OnHelpInfo();
    // TRUE marks the key as handled, so the base class doesn't process F1 again.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

BOOL CReadCDDlg::OnHelpInfo() {
  RunGuarded(404, [&] { m_host.ShowHelp(this, 20); });
  return FALSE;
}

BOOL CReadCDDlg::OnEraseBkgnd(CDC* dc) {
  BOOL erased = FALSE;
  RunGuarded(368, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    erased = TRUE;
  });
  // A nonzero result tells Windows that the background is done. It stays FALSE if the painting
  // didn't get to its end.
  return erased;
}

BOOL CReadCDDlg::DestroyWindow() {
  BOOL result = FALSE;
  RunGuarded(513, [&] {
    // The lookup is cancelled and the timer stopped while the window still exists, and the
    // position has to be read before the base class destroys it.
    if (m_lookup) m_lookup->Cancel();
    KillTimer(kReadCDTimer);
    if (m_listTracks.GetSafeHwnd()) m_listTracks.DestroyWindow();
    CRect r;
    GetWindowRect(&r);
    // Negative positions are raised to 0, since OnInitDialog takes a negative x as no stored
    // position: (-20, 50) is saved as (0, 50).
    m_host.Settings().m_ptReadCDDlg = POINT{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top)};
    m_matches.RemoveAll();
  });
  result = CDialog::DestroyWindow();
  return result;
}
