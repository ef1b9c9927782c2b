/*
 * Keeps a document's path and title, the recent-file list, the command-line request and the
 * pairing of one document with its frame. SetPathName derives the title through FileNamePart and
 * may pass the path on to the recent-file hook. The list changes only in memory until WriteList
 * stores it. The template calls its factory on the first open and reuses the pair until
 * CloseDocument clears both pointers.
 */
#include "platform/docview/Document.h"

#include <cstdio>

#include "platform/window/Wnd.h"

CString CDocument::FileNamePart(const CString& path) {
  const int slash = path.ReverseFind('/');
  // "/a/b.txt" has its last slash at 2, so Mid(3) gives "b.txt"; a path ending in a slash gives an
  // empty name.
  return slash < 0 ? path : path.Mid(slash + 1);
}

void CDocument::SetPathName(const CString& path, BOOL bAddToMRU) {
  m_strPathName = path;
  m_strTitle = FileNamePart(path);
  // The hook is tested because calling an empty std::function throws.
  if (bAddToMRU && m_addToRecent) m_addToRecent(path);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  m_bModified = FALSE;
  return TRUE;
}

// ---- Recent files ----

CRecentFileList::CRecentFileList(int size, const char* section, const char* entry)
    : m_nSize(size < 1 ? 1 : size), m_strSection(section), m_strEntry(entry) {}

CString CRecentFileList::operator[](int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return m_names[static_cast<std::size_t>(index)];
}

void CRecentFileList::Add(const CString& path) {
  if (path.IsEmpty()) return;
  // Names are unique in the list, so one erase is enough. With size 4 and A B C D, adding C gives
  // C A B D; adding E then gives E C A B.
  for (std::size_t i = 0; i < m_names.size(); ++i)
    if (m_names[i] == path) {
      m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  m_names.insert(m_names.begin(), path);
  if (static_cast<int>(m_names.size()) > m_nSize) m_names.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_names.erase(m_names.begin() + index);
}

void CRecentFileList::Remove(const CString& path) {
  // Counts down because each erase shifts the later names one place lower.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (m_names[static_cast<std::size_t>(i)] == path) Remove(i);
}

CString CRecentFileList::GetDisplayName(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  CString name = CDocument::FileNamePart(m_names[static_cast<std::size_t>(index)]);
  // A single "&" in menu text marks the shortcut key, so "R&D.txt" at index 0 becomes "&1
  // R&&D.txt".
  name.Replace("&", "&&");
  CString text;
  text.Format("&%d %s", index + 1, name.GetString());
  return text;
}

void CRecentFileList::ReadList(const CProfileStore& profile) {
  m_names.clear();
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    // m_strEntry is itself the format string and must take exactly one int.
    entry.Format(m_strEntry.GetString(), i + 1);
    CString name = profile.GetString(m_strSection, entry, "");
    // A gap does not end the reading: names in entries 1 and 3 become indexes 0 and 1.
    if (name.IsEmpty()) continue;
    bool seen = false;
    for (const CString& n : m_names) seen = seen || n == name;
    if (!seen) m_names.push_back(name);
  }
}

void CRecentFileList::WriteList(CProfileStore& profile) const {
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntry.GetString(), i + 1);
    profile.WriteString(m_strSection, entry, i < GetCount() ? m_names[static_cast<std::size_t>(i)].GetString() : nullptr);
  }
}

// ---- Command line ----

void CCommandLineInfo::ParseCommandLine(const CStringArray& args) {
  BOOL flagsEnded = FALSE;
  BOOL wantPrinter = FALSE;
  for (INT_PTR i = 0; i < args.GetSize(); ++i) {
    const CString& a = args[i];
    // A second slash marks a path: "/p" is a flag, "/home/a.txt" a file. A lone "-" is no flag
    // either.
    const bool isFlag = !flagsEnded && a.GetLength() > 1 && (a[0] == '-' || (a[0] == '/' && a.Find('/', 1) < 0));
    if (!isFlag) {
      // The file name comes first: in "-pt a.txt Laser" the file is still empty at "a.txt", so
      // only "Laser" reaches this branch.
      if (wantPrinter && m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty() && !m_strFileName.IsEmpty()) {
        m_strPrinterName = a;
        wantPrinter = FALSE;
      } else if (m_strFileName.IsEmpty()) {
        m_strFileName = a;
        // Only the default changes, so "-p a.txt" stays FilePrint.
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
      }
      continue;
    }
    CString flag = a.Mid(a[0] == '-' && a.GetLength() > 2 && a[1] == '-' ? 2 : 1);
    flag.MakeLower();
    if (a == "--") {
      flagsEnded = TRUE;
    } else if (flag == "p") {
      m_nShellCommand = FilePrint;
    } else if (flag == "pt") {
      m_nShellCommand = FilePrintTo;
      wantPrinter = TRUE;
    } else if (flag == "dde") {
      m_nShellCommand = FileDDE;
    } else if (flag == "nologo") {
      m_bShowSplash = FALSE;
    }
  }
}

// ---- Single-document template ----

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, Factory factory)
    : m_nResourceId(resourceId), m_factory(std::move(factory)) {}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::CloseDocument() {
  // Nothing is destroyed here; the next OpenDocumentFile calls the factory again.
  m_pDocument = nullptr;
  m_pFrame = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path) {
  const bool named = path && *path;
  if (!m_pDocument) {
    if (!m_factory.createDocument || !m_factory.createFrame) return nullptr;
    m_pDocument = m_factory.createDocument();
    if (!m_pDocument) return nullptr;
    m_pFrame = m_factory.createFrame(m_pDocument);
    if (!m_pFrame) {
      // Without this the next call would take the reuse path with no frame.
      m_pDocument = nullptr;
      return nullptr;
    }
    const BOOL ok = named ? m_pDocument->OnOpenDocument(path) : m_pDocument->OnNewDocument();
    if (m_factory.initialUpdate) m_factory.initialUpdate(m_pDocument, m_pFrame);
    return ok ? m_pDocument : nullptr;
  }
  if (named) return m_pDocument->OnOpenDocument(path) ? m_pDocument : nullptr;
  // A refusal leaves the open document as it was, since OnNewDocument has not run yet.
  if (!m_pDocument->SaveModified()) return nullptr;
  return m_pDocument->OnNewDocument() ? m_pDocument : nullptr;
}
