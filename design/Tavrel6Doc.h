// CTavrel6Doc: the document. It holds no design of its own (the view does);
// it reads and writes design files, old and new, and keeps the version
// records while it does, and it carries the file commands: New, Open, Save,
// Save As, Save As Default Design, the save question, the default designs
// and the file named on the command line.
#pragma once

#include "platform/Core.h"
#include "platform/docview/Document.h"

class CTavrel6View;

// The version written, and the newest read.
constexpr int DESIGN_FILE_VERSION = 420;

class CTavrel6Doc : public CDocument {
 public:
  explicit CTavrel6Doc(CTavrel6View* view);
  ~CTavrel6Doc() override;
  CTavrel6Doc(const CTavrel6Doc&) = delete;
  CTavrel6Doc& operator=(const CTavrel6Doc&) = delete;

  CTavrel6View* GetView() const { return m_pView; }

  // Writes the design in the current version into an open, empty file and
  // closes it (a CSafeFile is committed); FALSE after a failure.
  BOOL WriteDesign(CFile* file);
  // Opens path safely, writes the design and puts it in place.
  BOOL SaveDesignFile(const CString& path);
  void WriteVersionRecords(CArchive& ar);
  // Reads a design file of any version from an open file and closes it.
  void ReadDesign(CFile* file);
  void DeleteVersionRecords();
  void ReadOldDesign(CFile* file, CArchive& ar);

  // Opens a default design by file name from the default-design, program and
  // shared folders; a blank design when none is there. Asks to save first.
  void OpenDefaultDesign(const CString& fileName);
  // Builds a design from the current templates without a file.
  void NewBlankDesign();

  // ---- File commands ----
  void OnFileNew();
  void OnFileOpen();
  // Both TRUE when the design was written.
  BOOL OnFileSave();
  BOOL OnFileSaveAs();
  void OnFileSaveAsDefaultDesign();
  // Opens a named design (recent files, the desktop); no save question.
  // TRUE when the file could be opened.
  BOOL OpenDesignFile(const CString& path);
  // At start-up: the file named on the command line, or else the default
  // design of the settings.
  void OpenCommandLineFile();
  // The save question: TRUE when the caller may go on; FALSE after Cancel
  // (Esc and the close box too) or when the save did not succeed.
  BOOL SaveModified() override;
  // Runs Save; TRUE only when the design was written.
  BOOL OnSaveDocument(const char* path);
  void DeleteContents() override;
  BOOL OnOpenDocument(const char* path) override { return OpenDesignFile(path); }
  // The default design file of a disc mode and case type.
  static CString DefaultDesignFor(const CString& discMode, const CString& caseType);
  // The path a Save As choice is written to: ".vnl" kept, mended from
  // capitals, or appended.
  static CString WithDesignExtension(const CString& path);

  // The four default design names, and "Default.vnl".
  static BOOL IsDefaultDesignName(const CString& fileName);
  static BOOL IsFallbackDesignName(const CString& fileName);

  // Sets the path and the title (the file-name part of the path); the host
  // keeps the recent-file list.
  void SetPathName(const CString& path, BOOL bAddToMRU = TRUE) override;

  int m_nVersion = -1;
  BYTE m_bShowAfterLoad = 1;
  CObArray m_arProperties;  // CProperty, owned while a file is read or written
  CObArray m_arTexts;       // CText, likewise
  BYTE m_bFallbackAllowed = 1;

 private:
  void FallBackAfterFailedRead(BOOL bTellUser);
  // The design reader passes its step number; the old-design reader none.
  void FinishReadFields(int* step = nullptr);
  void FinishReadView(int* step = nullptr);
  // The Text Editor shows the fields of the design now held, whichever
  // disc it shows.
  void ReloadTextEditor();
  static void FreeArray(CObArray& array);

  // The file dialog of Open (bOpen) or Save As; TRUE with the chosen path.
  BOOL ChooseFile(BOOL bOpen, CString& path);
  static CString FolderPart(const CString& path);

  CTavrel6View* m_pView;
};
