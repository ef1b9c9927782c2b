/*
 * Shows Qt's own file and folder dialogs behind the class library's interface. DoModal turns the
 * filter string into Qt name filters, sets the folder, name and title, runs the dialog and stores
 * the chosen path and filter index. The name and folder getters take that stored path apart, so
 * they return empty strings until a DoModal has succeeded. AfxBrowseForFolder does the same job
 * for folders in one call.
 */
#include "platform/dialog/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"

namespace {
// Paths and patterns cross in the local 8-bit encoding, while titles and descriptions go through
// ToQt.
QString Local(const CString& s) { return QString::fromLocal8Bit(s.GetString()); }
CString FromLocal(const QString& s) { return CString(s.toLocal8Bit().toStdString()); }

// The toolkit's dialogs have no parent window of ours: their keys (Return,
// Escape, accelerators) stay theirs instead of reaching the owner's
// PreTranslateMessage through the widget tree. They are modal over the
// whole program and open centred over their owner.
void PlaceOver(QDialog& dlg, CWnd* owner) {
  dlg.setWindowModality(Qt::ApplicationModal);
  QWidget* over = owner && owner->m_hWnd ? owner->m_hWnd->window() : nullptr;
  if (!over) return;
  // The size has to be settled before the dialog is shown, because the centring below uses its
  // width and height.
  dlg.adjustSize();
  const QRect o = over->frameGeometry();
  dlg.move(o.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
}

// A start folder given as a file's path starts in that file's folder.
QString StartFolder(const QString& path) {
  const QFileInfo fi(path);
  // A path whose parent folder does not exist is passed on unchanged.
  if (fi.isDir() || !fi.absoluteDir().exists()) return path;
  return fi.absolutePath();
}

QString QtFilter(const CFileFilter& f) {
  QStringList pats;
  for (const CString& p : f.patterns) pats << Local(p);
  const QString desc = ToQt(f.description);
  // Qt reads the patterns from the parentheses at the end. "Text" with *.a and *.b becomes "Text
  // (*.a *.b)", while "All Files (*.*)" already ends that way and is kept.
  const QString tail = "(" + pats.join(' ') + ")";
  return desc.endsWith(tail) ? desc : desc + " " + tail;
}
}  // namespace

// Reads description and pattern pairs. For "Text|*.a;*.b||" the bars at 4 and 12 enclose the
// patterns, and the next round starts at 13, finds an empty description and stops. A description
// with no bar after it is dropped.
std::vector<CFileFilter> AfxParseFileFilter(const char* filter) {
  std::vector<CFileFilter> out;
  const CString f(filter ? filter : "");
  int pos = 0;
  while (pos < f.GetLength()) {
    const int bar = f.Find('|', pos);
    if (bar < 0) break;
    const CString desc = f.Mid(pos, bar - pos);
    if (desc.IsEmpty()) break;  // "||" ends the list
    const int bar2 = f.Find('|', bar + 1);
    const CString pats = bar2 < 0 ? f.Mid(bar + 1) : f.Mid(bar + 1, bar2 - bar - 1);
    CFileFilter entry;
    entry.description = desc;
    int p = 0;
    // Tokenize moves p past each piece and sets it to -1 when none is left; the empty string of
    // that last call is filtered out below.
    while (p >= 0) {
      CString one = pats.Tokenize(";", p);
      one.Trim();
      if (!one.IsEmpty()) entry.patterns.push_back(one);
    }
    // A pair without patterns is skipped, so nFilterIndex counts only the entries kept here.
    if (!entry.patterns.empty()) out.push_back(entry);
    if (bar2 < 0) break;
    pos = bar2 + 1;
  }
  return out;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_bOpen(openFileDialog),
      m_strDefExt(defExt ? defExt : ""),
      m_strFileName(fileName ? fileName : ""),
      m_strFilter(filter ? filter : ""),
      m_pParent(parent) {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  AfxEnsureGuiApp();
  QFileDialog dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(m_bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
  // The pointer fields win over the string fields, here for the title and below for the start
  // folder.
  const CString title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : m_ofn.strTitle;
  dlg.setWindowTitle(title.IsEmpty() ? (m_bOpen ? "Open" : "Save As") : ToQt(title));
  QStringList filters;
  for (const CFileFilter& f : AfxParseFileFilter(m_strFilter)) filters << QtFilter(f);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // The index is 1-based and 0 counts as 1; one past the end leaves Qt's own selection.
    const int index = std::max<int>(1, static_cast<int>(m_ofn.nFilterIndex)) - 1;
    if (index < filters.size()) dlg.selectNameFilter(filters[index]);
  }
  if (!m_strDefExt.IsEmpty()) dlg.setDefaultSuffix(Local(m_strDefExt));
  const CString initial = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : m_ofn.strInitialDir;
  QString proposed = Local(m_strFileName);
  if (!initial.IsEmpty()) dlg.setDirectory(StartFolder(Local(initial)));
  if (!proposed.isEmpty()) {
    const QFileInfo fi(proposed);
    // This comes after the initial folder is set, so the folder of an absolute proposed name wins.
    if (fi.isAbsolute()) dlg.setDirectory(fi.absolutePath());
    dlg.selectFile(fi.fileName());
  }
  PlaceOver(dlg, m_pParent);
  // On cancel the path and filter index keep their earlier values.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_strPath = FromLocal(dlg.selectedFiles().front());
  // With no filters indexOf gives -1, which ends up as index 1.
  m_ofn.nFilterIndex = static_cast<DWORD>(std::max<qsizetype>(0, filters.indexOf(dlg.selectedNameFilter())) + 1);
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  const int slash = m_strPath.ReverseFind('/');
  return slash >= 0 ? m_strPath.Mid(slash + 1) : m_strPath;
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Mid(dot + 1) : CString();
}

// Only the last dot splits the name: "a.tar.gz" has the title "a.tar" and the extension "gz".
CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
  const int slash = m_strPath.ReverseFind('/');
  // A file directly under the root has its slash at 0 and gives "/" instead of an empty string.
  return slash > 0 ? m_strPath.Left(slash) : CString(slash == 0 ? "/" : "");
}

BOOL AfxBrowseForFolder(CWnd* owner, LPCTSTR title, LPCTSTR initialFolder, CString& chosen) {
  AfxEnsureGuiApp();
  QFileDialog dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  dlg.setWindowTitle(ToQt(title ? title : "Browse for Folder"));
  if (initialFolder && *initialFolder) dlg.setDirectory(QString::fromLocal8Bit(initialFolder));
  PlaceOver(dlg, owner);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return FALSE;
  chosen = FromLocal(dlg.selectedFiles().front());
  chosen.TrimRight('/');
  // Trimming turns the root folder into an empty string, so it is put back.
  if (chosen.IsEmpty()) chosen = "/";
  return TRUE;
}
