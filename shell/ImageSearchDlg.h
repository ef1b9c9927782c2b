// The image search dialog: a modeless dialog on the main thread with a tree
// of the folders; every folder the user clicks starts a gallery search with
// the chosen file type and subfolder option. The title shows the progress
// and the number of pictures found; "Stop Search" stops a running search;
// "Set as default folder" makes the folder the one the gallery opens at the
// next start. The folder, the file type, the subfolder option and the
// window's place survive in the settings.
#pragma once

#include <memory>

#include "controls/BackgroundStatic.h"
#include "controls/BitmapCheckBox.h"
#include "controls/ShadeButton.h"
#include "platform/browse/FolderTree.h"
#include "platform/dialog/Dialog.h"
#include "platform/gdi/Font.h"

class CImageGallery;
class CSettings;

// A search request as the dialog posts it to the Images panel; the
// platform frees it once the panel's handler has run.
struct CSearchRequest : CMsgPayload {
  CString m_strFolder;
  CString m_strFilter;
  BYTE m_bSubfolders = 0;
};

class CImageSearchDlg : public CDialog {
 public:
  static constexpr int kFilterCount = 8;
  static const char* const kFileTypes[kFilterCount];
  static const char* const kAllPictures;

  // panel receives the requests (message 1100); gallery is polled for the
  // progress; browseFolder is the folder last searched (the application's),
  // read as the starting folder and written on every click.
  CImageSearchDlg(CWnd* panel, CImageGallery* gallery, CSettings* settings, CString* browseFolder);
  ~CImageSearchDlg() override;

  BOOL CreateSearchDialog(CWnd* owner);

  // The patterns of a file-type entry: between "(" and ")", or every
  // picture's for an entry without them.
  static CString PatternsOf(const CString& fileType);
  // " Searching Images (n)" and " n Image(s) Found" for n table entries.
  static CString SearchingTitle(int entries);
  static CString FoundTitle(int entries);

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  BOOL OnEraseBkgnd(CDC* dc) override;

  // The folder tree reported a folder.
  void OnSelChanged(const CString& folder);
  void OnClose();
  void OnFilterChange();
  void OnSubfolders();
  void OnSetDefault();
  // Starts a search of the current folder again with the changed options.
  void ReselectFolder();

  CFolderTree m_tree;
  CBackgroundStatic m_stFileTypes;
  CComboBox m_cbFilter;
  CBitmapCheckBox m_chkSubfolders;
  CBitmapCheckBox m_chkDefault;
  CShadeButton m_btnClose;
  int m_nCloseCount = 0;
  CString m_strDots;
  CFont m_fontBold;
  BYTE m_bSettingBrowseFolder = 0;

 private:
  void SetCloseButton(BOOL running);
  CWnd* m_pPanel;
  CImageGallery* m_pGallery;
  CSettings* m_pSettings;
  CString* m_pBrowseFolder;
  HICON m_hSmallIcon = nullptr;
};
