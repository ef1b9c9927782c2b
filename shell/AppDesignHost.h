// The design model's host in the program: the application's folders and
// settings, the message dialog, the file dialogs, the recent files, and the
// follow-ups that reach the view's window, the frame and the panels.
#pragma once

#include <functional>

#include "design/DesignHost.h"

class CTavrel6View;

class CAppDesignHost : public CDesignHost {
 public:
  CString DataFolder() override;
  CString ProgramFolder() override;
  CString SharedFolder() override;
  CString DefaultDesignFolder() override;
  int& LastJewelTemplate() override;
  int& LastDvdTemplate() override;
  int& DiscPosition() override;
  CString& OpenFolder() override;
  CString& SaveFolder() override;
  CString& DefaultTemplateName() override;
  CString CommandLineFile() override;
  int RunNewDocumentDialog() override;

  // The program's message dialog with the application's request fields.
  int ShowMessage(const CString& text, int icon, const CString& buttons) override;

  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void AddToRecentFileList(const CString& path) override;
  void RemoveFromRecentFileList(const CString& path) override;
  // The file dialogs start in the folder asked for when it is there, else
  // in the current design's folder (not the program's own folders), the
  // default-design folder, the documents folder or the home folder, the
  // first of them that is there.
  BOOL ChooseFile(BOOL bOpen, const CString& folder, const CString& name, CString& path) override;
  CString StartFolder(const CString& folder) const;
  void UpdateViewToolBar() override;
  void ResetViewState() override;
  void ApplyTemplate(BOOL bCheckPrintOnCD) override;
  void SelectCurrentPart() override;
  void UpdatePropertyBar() override;
  void CenterOnPageAndShow() override;
  void RefreshLinkedText() override;
  void LoadTextEditorField(const CString& cutName) override;

  void SetView(CTavrel6View* view) { m_pView = view; }

  // What other areas answer once they are there (each may stay empty).
  std::function<void()> m_updateViewToolBar;
  std::function<void()> m_updatePropertyBar;
  std::function<void()> m_refreshLinkedText;
  std::function<void(const CString&)> m_loadTextEditorField;
  std::function<int()> m_runNewDocumentDialog;

 private:
  CTavrel6View* m_pView = nullptr;
  int m_nDiscPosition = 1;
};
