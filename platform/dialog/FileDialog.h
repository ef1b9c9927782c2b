// The common file dialogs: open and save with the class library's filter
// form ("Text|pattern;pattern|...||"), an initial folder, a proposed name
// and the overwrite prompt; and choosing a folder.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/window/Wnd.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct CFileFilter {
  CString description;
  std::vector<CString> patterns;
};
// The filters of "Text|*.a;*.b|All Files (*.*)|*.*||".
std::vector<CFileFilter> AfxParseFileFilter(const char* filter);

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with the chosen file, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_strPath; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

  struct {
    DWORD Flags = 0;
    CString strInitialDir;  // the folder shown first
    CString strTitle;
    DWORD nFilterIndex = 1;  // 1-based, as chosen
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
  } m_ofn;

 private:
  BOOL m_bOpen;
  CString m_strDefExt;
  CString m_strFileName;
  CString m_strFilter;
  CWnd* m_pParent;
  CString m_strPath;
};

// Lets the user choose a folder; TRUE with the folder in chosen.
BOOL AfxBrowseForFolder(CWnd* owner, LPCTSTR title, LPCTSTR initialFolder, CString& chosen);
