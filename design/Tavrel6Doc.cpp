#include "design/Tavrel6Doc.h"

#include <memory>

#include "design/DesignHost.h"
#include "design/Property.h"
#include "design/Tavrel6View.h"
#include "design/Text.h"

namespace {

const char* const kDefaultDesigns[] = {"Default1.vnl", "Default2.vnl", "Default1_dvd.vnl", "Default2_dvd.vnl"};

CString FileNamePart(const CString& path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

CTavrel6Doc::CTavrel6Doc(CTavrel6View* view) : m_pView(view) {}

CTavrel6Doc::~CTavrel6Doc() {
  FreeArray(m_arProperties);
  FreeArray(m_arTexts);
}

void CTavrel6Doc::FreeArray(CObArray& array) {
  for (CObject* obj : array) delete obj;
  array.RemoveAll();
}

BOOL CTavrel6Doc::IsDefaultDesignName(const CString& fileName) {
  for (const char* name : kDefaultDesigns)
    if (fileName == name) return TRUE;
  return FALSE;
}

BOOL CTavrel6Doc::IsFallbackDesignName(const CString& fileName) { return fileName == "Default.vnl"; }

void CTavrel6Doc::SetPathName(const CString& path, BOOL bAddToMRU) {
  m_strPathName = path;
  m_strTitle = FileNamePart(path);
  if (bAddToMRU) m_pView->Host().AddToRecentFileList(path);
}

void CTavrel6Doc::DeleteVersionRecords() {
  RunGuarded(149, [&] {
    FreeArray(m_arProperties);
    FreeArray(m_arTexts);
  });
}

void CTavrel6Doc::WriteVersionRecords(CArchive& ar) {
  // Failures are passed on to the writer of the whole file.
  DeleteVersionRecords();
  m_arProperties.Add(new CProperty);
  m_arTexts.Add(new CText);
  try {
    m_arProperties.Serialize(ar, RUNTIME_CLASS(CProperty));
    m_arTexts.Serialize(ar, RUNTIME_CLASS(CText));
  } catch (...) {
    DeleteVersionRecords();
    throw;
  }
  DeleteVersionRecords();
}

BOOL CTavrel6Doc::WriteDesign(CFile* file) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  BOOL ok = FALSE;
  host.BeginWaitCursor();
  RunGuarded(154, [&] {
    view.m_albumInfo.m_strPart = view.m_strPart;
    view.m_albumInfo.m_strSheet = view.m_strSheet;
    view.m_albumInfo.m_strDiscMode = view.m_strDiscMode;
    view.m_albumInfo.m_strCaseType = view.m_strCaseType;
    CArchive ar(file, CArchive::store);
    try {
      WriteVersionRecords(ar);
      view.m_albumInfo.Serialize(ar);
      view.m_items.Serialize(ar, RUNTIME_CLASS(CRichChild));
      for (CObject* obj : view.m_items) {
        auto* item = static_cast<CRichChild*>(obj);
        if (item->m_strKind == "Image" && item->m_strImageFile.IsEmpty()) view.SerializePicture(ar, item);
      }
      ar.Close();
    } catch (...) {
      ar.Abort();
      throw;
    }
    if (auto* safe = dynamic_cast<CSafeFile*>(file)) {
      if (!safe->Commit()) throw CFileException(CFileException::genericException, 0, safe->GetFilePath().str());
    } else {
      file->Close();
    }
    m_bModified = FALSE;
    ok = TRUE;
  });
  if (!ok) file->Abort();
  host.EndWaitCursor();
  return ok;
}

BOOL CTavrel6Doc::SaveDesignFile(const CString& path) {
  CSafeFile file;
  if (!file.Open(path)) return FALSE;
  return WriteDesign(&file);
}

void CTavrel6Doc::FallBackAfterFailedRead(BOOL bTellUser) {
  CTavrel6View& view = *m_pView;
  m_bFallbackAllowed = 0;
  view.m_strDiscMode = "Single";
  view.m_strCaseType = "Jewel";
  m_bModified = FALSE;
  // A failed open is never shown as a success.
  if (bTellUser) view.Host().ShowMessage("Error opening file.", 1, "OK`");
  OpenDefaultDesign("Default.vnl");
  m_bFallbackAllowed = 1;
}

void CTavrel6Doc::ReadDesign(CFile* file) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  int step = 0;
  std::unique_ptr<CArchive> ar;
  auto closeAll = [&] {
    if (ar) ar->Abort();
    ar.reset();
    file->Abort();
  };
  try {
    host.BeginWaitCursor();
    view.m_bSavedAsDefault = 0;
    step = 1;
    view.m_bRecordUndo = 0;
    step = 2;
    DeleteVersionRecords();
    step = 3;
    view.m_bCanPaint = 0;
    view.ResetDesign();
    m_nVersion = -1;
    step = 5;
    ar = std::make_unique<CArchive>(file, CArchive::load);
    m_arProperties.Serialize(*ar, RUNTIME_CLASS(CProperty));
    step = 6;
    m_arTexts.Serialize(*ar, RUNTIME_CLASS(CText));
    for (CObject* obj : m_arTexts) {
      if (obj) {
        m_nVersion = static_cast<CText*>(obj)->m_nSchema;
        break;
      }
    }
    step = 7;
    if (m_nVersion < 310) view.m_albumInfo.m_strCaseType = "Jewel";
    step = 8;
    if (m_nVersion < 300) {
      ReadOldDesign(file, *ar);
      ar.reset();
      view.m_bRecordUndo = 1;
      return;
    }
    step = 9;
    if (m_nVersion > DESIGN_FILE_VERSION) {
      closeAll();
      step = 10;
      DeleteVersionRecords();
      step = 11;
      host.EndWaitCursor();
      host.ShowMessage(
          "This file cannot be opened because it was created with a newer version of Vinacle. \r\nPlease open this "
          "file with the latest version.",
          1, "OK`");
      step = 14;
      if (m_bFallbackAllowed)
        FallBackAfterFailedRead(FALSE);
      else
        NewBlankDesign();
      step = 15;
      view.m_bRecordUndo = 1;
      return;
    }
    step = 16;
    view.m_albumInfo.Load(*ar, m_nVersion);
    const CString& mode = view.m_albumInfo.m_strDiscMode;
    const CString& caseType = view.m_albumInfo.m_strCaseType;
    if ((mode != "Single" && mode != "Double") || (caseType != "Jewel" && caseType != "DVD"))
      throw CArchiveException(CArchiveException::genericException);
    step = 17;
    {
      CItemRecordVersion version(m_nVersion);
      view.m_items.Serialize(*ar, RUNTIME_CLASS(CRichChild));
    }
    for (INT_PTR i = view.m_items.GetSize() - 1; i >= 0; --i)
      if (!view.m_items[i]) view.m_items.RemoveAt(i);
    step = 18;
    for (CObject* obj : view.m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      if (item->m_strKind != "Image") continue;
      if (item->m_strImageFile.IsEmpty()) {
        view.SerializePicture(*ar, item);
        continue;
      }
      // A library picture found is stored in the design the next time it is
      // saved. Opening never writes a file.
      if (view.LoadLibraryPicture(item, host.ProgramFolder()) ||
          view.LoadLibraryPicture(item, host.SharedFolder()))
        item->m_strImageFile.Empty();
    }
    step = 19;
    ar->Close();
    ar.reset();
    file->Close();
    step = 20;
    view.m_strPart = view.m_albumInfo.m_strPart;
    view.m_strSheet = view.m_albumInfo.m_strSheet;
    view.m_strDiscMode = view.m_albumInfo.m_strDiscMode;
    view.m_strCaseType = view.m_albumInfo.m_strCaseType;
    step = 21;
    if (view.m_strDiscMode == "Double" && host.DiscPosition() == 3) host.DiscPosition() = 1;
    DeleteVersionRecords();
    FinishReadFields(&step);
    FinishReadView(&step);
    m_bFallbackAllowed = 1;
  } catch (...) {
    closeAll();
    for (INT_PTR i = view.m_items.GetSize() - 1; i >= 0; --i)
      if (!view.m_items[i]) view.m_items.RemoveAt(i);
    DeleteVersionRecords();
    host.EndWaitCursor();
    if (m_bFallbackAllowed) {
      FallBackAfterFailedRead(TRUE);
    } else {
      AfxMessageBox(GuardMessage(153, " - Step: ", step));
      view.m_bCanPaint = 1;
    }
    view.m_bRecordUndo = 1;
  }
}

// After every read, old or new: titles and album fields, linked texts and
// the current part.
void CTavrel6Doc::FinishReadFields(int* step) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  if (IsDefaultDesignName(m_strTitle)) {
    view.SetSampleAlbumFields();
    m_strTitle = "Untitled.vnl";
  } else {
    for (const char* name : {"Artist", "Title", "Track List", "Year", "Time", "Genre"})
      view.SetFieldText(name, view.GetFieldText(name), TRUE);
  }
  host.RefreshLinkedText();
  if (step) *step = 24;
  if (view.m_strPart != "Disc 2" && view.m_strPart != "Disc 1" && view.m_strPart != "Front Cover" &&
      view.m_strPart != "Back Cover") {
    if (view.m_strSheet == "1")
      view.m_strPart = "Disc 1";
    else if (view.m_strSheet == "2")
      view.m_strPart = "Front Cover";
    else if (view.m_strSheet == "3")
      view.m_strPart = "Back Cover";
  }
}

// The end of every read: the tool bars, the templates, painting on.
void CTavrel6Doc::FinishReadView(int* step) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  if (step) *step = 25;
  host.UpdateViewToolBar();
  if (step) *step = 26;
  host.ApplyTemplate(FALSE);
  host.SelectCurrentPart();
  host.UpdatePropertyBar();
  view.m_bCanPaint = 1;
  if (step) *step = 27;
  if (m_bShowAfterLoad) host.CenterOnPageAndShow();
  if (step) *step = 28;
  m_bModified = FALSE;
  view.m_bRecordUndo = 1;
  host.EndWaitCursor();
}

void CTavrel6Doc::OpenDefaultDesign(const CString& fileName) {
  RunGuarded(151, [&] {
    CDesignHost& host = m_pView->Host();
    m_strTitle = fileName;
    CString folders[] = {host.DefaultDesignFolder(), host.ProgramFolder(), host.SharedFolder()};
    for (const CString& folder : folders) {
      if (folder.IsEmpty()) continue;
      const CString path = folder + "/" + fileName;
      auto file = std::make_unique<CFile>();
      if (!file->Open(path, CFile::modeRead)) continue;
      if (file->GetLength() == 0) continue;
      SetPathName(path, TRUE);
      ReadDesign(file.get());
      return;
    }
    NewBlankDesign();
  });
}

void CTavrel6Doc::NewBlankDesign() {
  RunGuarded(158, [&] {
    CTavrel6View& view = *m_pView;
    CDesignHost& host = view.Host();
    view.m_bRecordUndo = 0;
    view.m_bCanPaint = 0;
    view.ResetDesign();
    view.CreatePages();
    if (view.m_strDiscMode.IsEmpty()) view.m_strDiscMode = "Single";
    if (view.m_strCaseType.IsEmpty()) view.m_strCaseType = "Jewel";
    host.UpdateViewToolBar();
    DeleteVersionRecords();
    host.UpdatePropertyBar();
    host.SelectCurrentPart();
    m_strPathName.Empty();
    view.m_bCanPaint = 1;
    m_bModified = FALSE;
    host.CenterOnPageAndShow();
    view.m_bRecordUndo = 1;
  });
}
