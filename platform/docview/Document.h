// The document framework: a document with its title, path and modified
// flag and the question whether it may be closed; the recent-file list of
// the profile; the command line; the single-document template that makes
// the frame, the document and the view's window together.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/strings/String.h"
#include "platform/collections/Arrays.h"
#include "platform/system/ProfileStore.h"
#include "platform/window/CmdTarget.h"

class CWnd;

class CDocument : public CCmdTarget {
 public:
  CDocument() = default;
  ~CDocument() override = default;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const CString& title) { m_strTitle = title; }
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path and, as title, the file-name part of it. bAddToMRU asks
  // the owner to put it at the top of the recent-file list.
  virtual void SetPathName(const CString& path, BOOL bAddToMRU = TRUE);
  void ClearPathName() { m_strPathName.Empty(); }
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // Empties the document (before a new one is started or one is read).
  virtual void DeleteContents() {}
  // A new, empty document: contents deleted, no path, not modified.
  virtual BOOL OnNewDocument();
  // Reads a named file into the document; FALSE when it could not.
  virtual BOOL OnOpenDocument(const char* /*path*/) { return FALSE; }
  // TRUE when the caller may go on (the document is saved or may be lost).
  virtual BOOL SaveModified() { return TRUE; }
  // Asked when the window holding the document is about to close.
  virtual BOOL CanCloseFrame() { return SaveModified(); }

  // Where SetPathName sends a path for the recent-file list (may be empty).
  void SetRecentFileHook(std::function<void(const CString&)> hook) { m_addToRecent = std::move(hook); }

  // The file-name part of a path: the text after its last "/".
  static CString FileNamePart(const CString& path);

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  std::function<void(const CString&)> m_addToRecent;
};

// The recent files, newest first, at most a fixed number, stored in the
// profile as "<section>/File1".."FileN". Names compare case-sensitively.
class CRecentFileList {
 public:
  explicit CRecentFileList(int size = 4, const char* section = "Recent File List", const char* entry = "File%d");
  int GetSize() const { return m_nSize; }
  // The number of names held.
  int GetCount() const { return static_cast<int>(m_names.size()); }
  CString operator[](int index) const;
  // Puts the path at the top; an equal name further down goes.
  void Add(const CString& path);
  void Remove(int index);
  // Takes the path out of the list (a file that could not be opened).
  void Remove(const CString& path);
  // The menu text of an entry: "&1 name" with the file-name part, "&" doubled.
  CString GetDisplayName(int index) const;
  void ReadList(const CProfileStore& profile);
  void WriteList(CProfileStore& profile) const;

 private:
  int m_nSize;
  CString m_strSection;
  CString m_strEntry;
  std::vector<CString> m_names;
};

// What the command line asks for: a file to open (the first argument that
// is not a flag) and the shell command the flags name.
class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, FileNothing };
  ShellCommand m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  BOOL m_bShowSplash = TRUE;
  // args: the arguments after the program's name. "-p"/"/p" prints the
  // file, "-pt"/"/pt" prints it to the printer named next, "-dde" is a
  // shell request, "-nologo" no splash; "--" ends the flags.
  void ParseCommandLine(const CStringArray& args);
};

// One document type of a single-document program: the factory makes the
// document, then the frame with the view's window in it. Only one document
// is open at a time; opening a new one reuses it.
class CSingleDocTemplate {
 public:
  struct Factory {
    std::function<CDocument*()> createDocument;                 // the program keeps it
    std::function<CWnd*(CDocument*)> createFrame;               // the created frame, or null
    std::function<void(CDocument*, CWnd*)> initialUpdate;       // the view's first showing (may be empty)
  };
  CSingleDocTemplate(UINT resourceId, Factory factory);
  ~CSingleDocTemplate();
  CSingleDocTemplate(const CSingleDocTemplate&) = delete;
  CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

  UINT GetResourceId() const { return m_nResourceId; }
  // On the first call makes the document and the frame. Then, without a
  // path, starts an empty document (after the open one's SaveModified);
  // with one, has the document open it. Null when anything failed.
  CDocument* OpenDocumentFile(const char* path);
  CDocument* GetDocument() const { return m_pDocument; }
  CWnd* GetFrame() const { return m_pFrame; }
  // Forgets the document and the frame (after the frame's window went).
  void CloseDocument();

 private:
  UINT m_nResourceId;
  Factory m_factory;
  CDocument* m_pDocument = nullptr;
  CWnd* m_pFrame = nullptr;
};
