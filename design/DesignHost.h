// What the design model asks of the rest of the program: the folders, the
// settings fields it reads and writes, the message dialog, and the follow-ups
// of a read (tool bars, panels, linked texts, templates, showing the part).
// The application object provides it; tests give a fake.
#pragma once

#include "platform/Core.h"

class CDesignHost {
 public:
  virtual ~CDesignHost() = default;

  // Folders, without a trailing "/"; the shared folder may be empty.
  virtual CString DataFolder() = 0;
  virtual CString ProgramFolder() = 0;
  virtual CString SharedFolder() = 0;
  virtual CString DefaultDesignFolder() = 0;

  // Settings fields.
  virtual int& LastJewelTemplate() = 0;
  virtual int& LastDvdTemplate() = 0;
  virtual int& DiscPosition() = 0;

  // The message dialog: text, icon kind (1 stop, 2 exclamation, 3
  // information), captions each ended by "`"; the number of the button.
  virtual int ShowMessage(const CString& text, int icon, const CString& buttons) = 0;

  // The file commands' settings: the last Open and Save As folders, the
  // default design's name, and the file named on the command line.
  virtual CString& OpenFolder() { return m_strOpenFolder; }
  virtual CString& SaveFolder() { return m_strSaveFolder; }
  virtual CString& DefaultTemplateName() { return m_strTemplate; }
  virtual CString CommandLineFile() { return CString(); }
  // The New Document dialog: 10, 20, 30 or 40 for the line chosen, plus 1
  // with "Use Default Template." ticked; -1 for Cancel.
  virtual int RunNewDocumentDialog() { return -1; }
  // The Open and Save As dialogs: TRUE with the chosen path. folder is
  // where they start; name the proposed file (Save As).
  virtual BOOL ChooseFile(BOOL bOpen, const CString& folder, const CString& name, CString& path);

  // Follow-ups; each does nothing until its part of the program exists.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void AddToRecentFileList(const CString& /*path*/) {}
  // A file that could not be opened leaves the recent-file list.
  virtual void RemoveFromRecentFileList(const CString& /*path*/) {}
  virtual void LoadTextEditorField(const CString& /*cutName*/) {}
  virtual void UpdateViewToolBar() {}
  virtual void RefreshLinkedText() {}
  virtual void ResetViewState() {}        // selection, undo history, hit lists, timers
  virtual void ApplyTemplate(BOOL /*bCheckPrintOnCD*/) {}
  virtual void SelectCurrentPart() {}     // select the current part's item without redrawing
  virtual void UpdatePropertyBar() {}
  virtual void CenterOnPageAndShow() {}   // zoom to fit, centre, show the current part

 protected:
  CString m_strOpenFolder;
  CString m_strSaveFolder;
  CString m_strTemplate{"Default1.vnl"};
};
