// CTavrel6Doc: the document. It holds no design of its own (the view does);
// it reads and writes design files, old and new, and keeps the version
// records while it does. The file commands are added by the shell.
#pragma once

#include "platform/Core.h"

class CTavrel6View;

// The version written, and the newest read.
constexpr int DESIGN_FILE_VERSION = 420;

class CTavrel6Doc {
 public:
  explicit CTavrel6Doc(CTavrel6View* view);
  ~CTavrel6Doc();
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
  // shared folders; a blank design when none is there.
  void OpenDefaultDesign(const CString& fileName);
  // Builds a design from the current templates without a file.
  void NewBlankDesign();

  // The four default design names, and "Default.vnl".
  static BOOL IsDefaultDesignName(const CString& fileName);
  static BOOL IsFallbackDesignName(const CString& fileName);

  // Document state.
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(const CString& title) { m_strTitle = title; }
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path and the title (the file-name part of the path).
  void SetPathName(const CString& path, BOOL bAddToMRU = TRUE);
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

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
  static void FreeArray(CObArray& array);

  CTavrel6View* m_pView;
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
};
