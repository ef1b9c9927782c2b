// A tree of the file system's folders, the stand-in of the system's folder
// browser: it reports a folder the user selects, and can select a folder by
// its path with or without reporting it. Folders only; paths are the bytes
// the file system gives.
#pragma once

#include <functional>

#include "platform/window/Wnd.h"

struct FolderTreePrivate;

class CFolderTree : public CWnd {
 public:
  CFolderTree();
  ~CFolderTree() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Expands the tree to the folder and selects it; notify FALSE selects it
  // silently. FALSE when the folder does not exist.
  BOOL SelectPath(const CString& path, BOOL notify = TRUE);
  // The selected folder, "" when none.
  CString GetSelectedPath() const;
  // Called on the main thread with the folder the user (or a notifying
  // SelectPath) selected.
  std::function<void(const CString& path)> m_onSelChanged;

  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  FolderTreePrivate* m_p = nullptr;
};
