/*
 * Carries out the file commands and moves a design between the view, which holds it, and a design
 * file. Writing and reading follow one order: property records, text records, album record, items,
 * then the pictures of image items without a library name. The version comes from the text
 * records, so nothing after them can be read first. The commands ask SaveModified, set the path
 * and then call ReadDesign or WriteDesign. A failed read falls back to a default design, with
 * m_bFallbackAllowed keeping that from repeating itself.
 */
#include "design/Tavrel6Doc.h"

#include <memory>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "design/Property.h"
#include "design/Tavrel6View.h"
#include "design/Text.h"
#include "platform/dialog/FileDialog.h"
#include "platform/system/KnownFolders.h"

namespace {

// The order is an index: DefaultDesignFor adds 2 for DVD and 1 for Double, and OnFileNew uses its
// choice less one. DVD with Double gives 3, "Default2_dvd.vnl".
const char* const kDefaultDesigns[] = {"Default1.vnl", "Default2.vnl", "Default1_dvd.vnl", "Default2_dvd.vnl"};

// The File menu's commands.
constexpr UINT kCmdFileNew = 57600;
constexpr UINT kCmdFileOpen = 57601;
constexpr UINT kCmdFileSave = 57603;
constexpr UINT kCmdFileSaveAs = 57604;
constexpr UINT kCmdFileSaveAsDefaultDesign = 32845;

}  // namespace

BOOL CDesignHost::ChooseFile(BOOL bOpen, const CString& folder, const CString& name, CString& path) {
  CFileDialog dlg(bOpen, nullptr, bOpen ? nullptr : name.GetString(),
                  OFN_HIDEREADONLY | (bOpen ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT), "Vinacle (*.vnl)|*.vnl||");
  dlg.m_ofn.strInitialDir = folder;
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  return !path.IsEmpty();
}

CTavrel6Doc::CTavrel6Doc(CTavrel6View* view) : m_pView(view) {
  MapCommand(kCmdFileNew, [this] { OnFileNew(); });
  MapCommand(kCmdFileOpen, [this] { OnFileOpen(); });
  MapCommand(kCmdFileSave, [this] { OnFileSave(); });
  MapCommand(kCmdFileSaveAs, [this] { OnFileSaveAs(); });
  MapCommand(kCmdFileSaveAsDefaultDesign, [this] { OnFileSaveAsDefaultDesign(); });
}

CTavrel6Doc::~CTavrel6Doc() {
  FreeArray(m_arProperties);
  FreeArray(m_arTexts);
}

// The array is emptied after the deletes, so a second call finds nothing to free; deleting a null
// entry does no harm.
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
  CDocument::SetPathName(path, FALSE);
  if (bAddToMRU) m_pView->Host().AddToRecentFileList(path);
}

void CTavrel6Doc::DeleteVersionRecords() {
  RunGuarded(149, [&] {
    FreeArray(m_arProperties);
    FreeArray(m_arTexts);
  });
}

// The records exist just for the write. They have to come first in the file, because ReadDesign
// takes the version from the first text record before it reads anything else.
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

// Errors inside the guarded part leave ok at FALSE, and the file is then aborted. The modified
// flag is cleared only after the commit or close, so a failed write still counts as unsaved.
BOOL CTavrel6Doc::WriteDesign(CFile* file) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  BOOL ok = FALSE;
  host.BeginWaitCursor();
  RunGuarded(154, [&] {
    // The view's own copies are the current ones; the album record is brought up to date before it
    // is stored, and ReadDesign copies the other way.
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
        // ReadDesign makes the same test in the same item order. If the two differed, the reader
        // would take picture bytes for something else from that point on.
        if (item->m_strKind == "Image" && item->m_strImageFile.IsEmpty()) view.SerializePicture(ar, item);
      }
      ar.Close();
    } catch (...) {
      // Aborting before the exception leaves keeps the archive's destructor from trying to finish
      // a half-written design.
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

// Gives no message of its own when the file cannot be opened, unlike OnFileSave; the caller has to
// act on FALSE.
BOOL CTavrel6Doc::SaveDesignFile(const CString& path) {
  CSafeFile file;
  if (!file.Open(path)) return FALSE;
  return WriteDesign(&file);
}

void CTavrel6Doc::FallBackAfterFailedRead(BOOL bTellUser) {
  CTavrel6View& view = *m_pView;
  // While this is 0, a failure in reading "Default.vnl" itself ends in a message or a blank design
  // and does not come back here, which could go on without end.
  m_bFallbackAllowed = 0;
  // These serve the blank design if "Default.vnl" is not found in a folder. The modified flag is
  // cleared so that OpenDefaultDesign does not ask to save what is left of the failed read.
  view.m_strDiscMode = "Single";
  view.m_strCaseType = "Jewel";
  m_bModified = FALSE;
  // A failed open is never shown as a success, and the file leaves the
  // recent files.
  if (!m_strPathName.IsEmpty()) view.Host().RemoveFromRecentFileList(m_strPathName);
  if (bTellUser) view.Host().ShowMessage("Error opening file.", 1, "OK`");
  OpenDefaultDesign("Default.vnl");
  m_bFallbackAllowed = 1;
}

// The step number records how far the read has come and is shown when no fall-back is allowed: an
// exception from the album record reports step 16. The file must already be open, and the path and
// title already set, because the later stages and the failure path use them.
void CTavrel6Doc::ReadDesign(CFile* file) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  int step = 0;
  // No undo is recorded while a design is read, its fall-backs included.
  CRecordingOff off(view.m_bRecordUndo);
  std::unique_ptr<CArchive> ar;
  auto closeAll = [&] {
    // The archive works on the file, so it goes first; it is still null if the failure came before
    // step 5.
    if (ar) ar->Abort();
    ar.reset();
    file->Abort();
  };
  try {
    host.BeginWaitCursor();
    view.m_bSavedAsDefault = 0;
    step = 2;
    DeleteVersionRecords();
    step = 3;
    // Painting stays off while the items are deleted and replaced. FinishReadView turns it on
    // again, and so does the failure path without a fall-back.
    view.m_bCanPaint = 0;
    view.ResetDesign();
    // A file without a text record keeps -1 and so takes the branch for old designs below.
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
    // Set before the album record is loaded. Versions 300 to 309 still pass the check further
    // down, which refuses a case type other than Jewel or DVD.
    if (m_nVersion < 310) view.m_albumInfo.m_strCaseType = "Jewel";
    step = 8;
    // ReadOldDesign takes over the open file and archive, so this branch returns without the
    // closing steps below. What follows is for versions 300 to DESIGN_FILE_VERSION.
    if (m_nVersion < 300) {
      ReadOldDesign(file, *ar);
      ar.reset();
      return;
    }
    step = 9;
    if (m_nVersion > DESIGN_FILE_VERSION) {
      // The file is let go before another design is opened in its place.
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
      // The user has just been told the reason, so the fall-back adds no message.
      if (m_bFallbackAllowed)
        FallBackAfterFailedRead(FALSE);
      else
        NewBlankDesign();
      step = 15;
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
      // The version applies to the item records just within these braces, while the items are
      // being read.
      CItemRecordVersion version(m_nVersion);
      view.m_items.Serialize(*ar, RUNTIME_CLASS(CRichChild));
    }
    // Goes backwards because RemoveAt moves the later entries down. With the null places gone, the
    // picture loop can use each item without a test.
    for (INT_PTR i = view.m_items.GetSize() - 1; i >= 0; --i)
      if (!view.m_items[i]) view.m_items.RemoveAt(i);
    step = 18;
    {
      CPictureBatch pictures;
      for (CObject* obj : view.m_items) {
        auto* item = static_cast<CRichChild*>(obj);
        if (item->m_strKind != "Image") continue;
        // An item without a library name has its picture block next in the archive. One with a
        // name has no block, so a picture missing from both folders does not upset the reading;
        // the item keeps its name.
        if (item->m_strImageFile.IsEmpty()) {
          view.SerializePicture(*ar, item);
          continue;
        }
        // A library picture found is stored in the design the next time it
        // is saved. Opening never writes a file.
        if (view.LoadLibraryPicture(item, host.ProgramFolder()) ||
            view.LoadLibraryPicture(item, host.SharedFolder()))
          item->m_strImageFile.Empty();
      }
    }
    step = 19;
    ar->Close();
    ar.reset();
    file->Close();
    step = 20;
    // The view's four fields change only now that the whole file has been read and closed.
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
    // The archive and file are closed first, as the fall-back opens another file. The failure may
    // have come in the middle of the item list, so null places are removed here too.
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
  }
}

// After every read, old or new: titles and album fields, linked texts and
// the current part.
void CTavrel6Doc::FinishReadFields(int* step) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  // A default design serves as a starting point: it gets sample texts and the title
  // "Untitled.vnl". Its path stays, and OnFileSave recognises that path and asks for a new name.
  if (IsDefaultDesignName(m_strTitle)) {
    view.SetSampleAlbumFields();
    // The panel shows the sample texts, not what was typed there before.
    ReloadTextEditor();
    m_strTitle = "Untitled.vnl";
  } else {
    // The text is set to what it already is; the TRUE is what matters, as it makes the panel load
    // the field.
    for (const char* name : {"Artist", "Title", "Track List", "Year", "Time", "Genre"})
      view.SetFieldText(name, view.GetFieldText(name), TRUE);
  }
  host.RefreshLinkedText();
  if (step) *step = 24;
  // A part name outside the four is replaced by one that lies on the current sheet, so sheet "3"
  // gives "Back Cover". This comes before FinishReadView, which selects the current part.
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
  // Turned on before the page is centred and shown, and after the template has been applied, so
  // the half-built design is not painted.
  view.m_bCanPaint = 1;
  if (step) *step = 27;
  if (m_bShowAfterLoad) host.CenterOnPageAndShow();
  if (step) *step = 28;
  // Cleared after the template and the bars have been set, so that nothing done while opening
  // counts as a change. The wait cursor ended below was begun in ReadDesign.
  m_bModified = FALSE;
  host.EndWaitCursor();
}

void CTavrel6Doc::OpenDefaultDesign(const CString& fileName) {
  RunGuarded(151, [&] {
    CDesignHost& host = m_pView->Host();
    if (!SaveModified()) return;
    m_strTitle = fileName;
    // The default-design folder comes first, so a design stored by Save As Default Design is taken
    // before the program's own of the same name.
    CString folders[] = {host.DefaultDesignFolder(), host.ProgramFolder(), host.SharedFolder()};
    for (const CString& folder : folders) {
      if (folder.IsEmpty()) continue;
      const CString path = folder + "/" + fileName;
      auto file = std::make_unique<CFile>();
      if (!file->Open(path, CFile::modeRead)) continue;
      // An empty file is treated like a missing one, and the next folder is tried.
      if (file->GetLength() == 0) continue;
      SetPathName(path, TRUE);
      ReadDesign(file.get());
      return;
    }
    NewBlankDesign();
  });
}

// The disc mode and case type are inputs: OnFileNew sets them beforehand, and they are filled in
// here only if empty.
void CTavrel6Doc::NewBlankDesign() {
  RunGuarded(158, [&] {
    CTavrel6View& view = *m_pView;
    CDesignHost& host = view.Host();
    CRecordingOff off(view.m_bRecordUndo);
    view.m_bCanPaint = 0;
    view.ResetDesign();
    view.CreatePages();
    if (view.m_strDiscMode.IsEmpty()) view.m_strDiscMode = "Single";
    if (view.m_strCaseType.IsEmpty()) view.m_strCaseType = "Jewel";
    ReloadTextEditor();
    host.UpdateViewToolBar();
    DeleteVersionRecords();
    // The bars follow the part selected in the new design.
    host.SelectCurrentPart();
    host.UpdatePropertyBar();
    // An empty path sends the next Save to Save As. It is emptied directly because SetPathName
    // would change the title as well.
    m_strPathName.Empty();
    view.m_bCanPaint = 1;
    m_bModified = FALSE;
    host.CenterOnPageAndShow();
  });
}

void CTavrel6Doc::ReloadTextEditor() {
  CDesignHost& host = m_pView->Host();
  for (const char* suffix : {"", " - Disc 1", " - Disc 2"})
    for (const char* field : {"Artist", "Title", "Track List", "Year", "Time", "Genre"})
      host.LoadTextEditorField(CString(field) + suffix);
}

// ---- File commands ----

CString CTavrel6Doc::FolderPart(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

// A mode other than "Double" counts as single and a case other than "DVD" as jewel, so the index
// stays within 0 to 3.
CString CTavrel6Doc::DefaultDesignFor(const CString& discMode, const CString& caseType) {
  const bool dbl = discMode == "Double";
  const bool dvd = caseType == "DVD";
  return kDefaultDesigns[(dvd ? 2 : 0) + (dbl ? 1 : 0)];
}

CString CTavrel6Doc::WithDesignExtension(const CString& path) {
  // "a.VNL" becomes "a.vnl", while "a.bak" becomes "a.bak.vnl": another extension is kept and
  // added to.
  const CString last = path.Right(4);
  if (last == ".vnl") return path;
  CString lower = last;
  lower.MakeLower();
  if (lower == ".vnl") return path.Left(path.GetLength() - 4) + ".vnl";
  return path + ".vnl";
}

BOOL CTavrel6Doc::ChooseFile(BOOL bOpen, CString& path) {
  CDesignHost& host = m_pView->Host();
  // A reference to the host's own folder, so the default put in below is remembered there.
  CString& folder = bOpen ? host.OpenFolder() : host.SaveFolder();
  if (folder.IsEmpty()) folder = host.DefaultDesignFolder();
  return host.ChooseFile(bOpen, folder, "Untitled.vnl", path);
}

void CTavrel6Doc::DeleteContents() {
  RunGuarded(146, [&] { CDocument::DeleteContents(); });
}

BOOL CTavrel6Doc::SaveModified() {
  BOOL mayGoOn = TRUE;
  RunGuarded(155, [&] {
    if (!m_bModified) return;
    const int answer = m_pView->Host().ShowMessage("Save changes to " + m_strTitle + "?", 2, "Yes`No`Cancel`");
    // Answers count from 1 in the order of the buttons. No clears the flag, so a second question
    // within the same command, such as OnFileNew followed by OpenDefaultDesign, is not asked.
    if (answer == 2) {
      m_bModified = FALSE;
    } else if (answer == 1) {
      // A save that did not happen (failed, or Save As cancelled) loses nothing.
      mayGoOn = OnFileSave();
    } else {
      // Cancel, Esc, the close box, or a dialog that could not be shown.
      mayGoOn = FALSE;
    }
  });
  return mayGoOn;
}

// The path passed in is not used; the design goes where Save would put it.
BOOL CTavrel6Doc::OnSaveDocument(const char*) {
  BOOL saved = FALSE;
  if (!RunGuarded(150, [&] { saved = OnFileSave(); })) return FALSE;
  return saved;
}

BOOL CTavrel6Doc::OnFileSave() {
  BOOL saved = FALSE;
  RunGuarded(145, [&] {
    const CString name = FileNamePart(m_strPathName);
    // Tests the path and not the title, since an opened default design is already titled
    // "Untitled.vnl". Going through Save As keeps Save from overwriting the default.
    if (m_strPathName.IsEmpty() || IsDefaultDesignName(name)) {
      saved = OnFileSaveAs();
      return;
    }
    CSafeFile file;
    if (!file.Open(m_strPathName)) {
      m_pView->Host().ShowMessage("Error saving file.", 1, "OK`");
      return;
    }
    saved = WriteDesign(&file);
  });
  return saved;
}

BOOL CTavrel6Doc::OnFileSaveAs() {
  BOOL saved = FALSE;
  RunGuarded(147, [&] {
    CString path;
    if (!ChooseFile(FALSE, path)) return;
    path = WithDesignExtension(path);
    if (m_strPathName.IsEmpty()) SetPathName(path, FALSE);
    CSafeFile file;
    // A design that already had a path keeps it when the new file cannot be opened, because the
    // path is changed further down.
    if (!file.Open(path)) {
      m_pView->Host().ShowMessage("Error saving file.", 1, "OK`");
      return;
    }
    SetPathName(path, TRUE);
    m_pView->Host().SaveFolder() = FolderPart(path);
    saved = WriteDesign(&file);
  });
  return saved;
}

void CTavrel6Doc::OnFileOpen() {
  RunGuarded(148, [&] {
    if (!SaveModified()) return;
    CString path;
    if (!ChooseFile(TRUE, path)) return;
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead)) {
      m_pView->Host().ShowMessage("Error opening file.", 1, "OK`");
      return;
    }
    // Set before the read: FinishReadFields looks at the title that follows from the path, and a
    // failed read takes this path off the recent files.
    SetPathName(path, TRUE);
    m_pView->Host().OpenFolder() = FolderPart(path);
    ReadDesign(file.get());
  });
}

BOOL CTavrel6Doc::OpenDesignFile(const CString& path) {
  BOOL opened = FALSE;
  RunGuarded(156, [&] {
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead)) {
      m_pView->Host().ShowMessage("Error opening file.", 1, "OK`");
      return;
    }
    // Set before the read, so a file that opens but cannot be read still gives TRUE; ReadDesign
    // deals with that failure itself.
    opened = TRUE;
    SetPathName(path, TRUE);
    ReadDesign(file.get());
  });
  return opened;
}

void CTavrel6Doc::OpenCommandLineFile() {
  RunGuarded(947, [&] {
    if (!SaveModified()) return;
    CDesignHost& host = m_pView->Host();
    const CString path = host.CommandLineFile();
    if (path.IsEmpty()) {
      OpenDefaultDesign(host.DefaultTemplateName());
      return;
    }
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead)) {
      host.ShowMessage("Error opening file.", 1, "OK`");
      // The window is not left without a design: the default one opens.
      OpenDefaultDesign(host.DefaultTemplateName());
      return;
    }
    SetPathName(path, TRUE);
    ReadDesign(file.get());
  });
}

void CTavrel6Doc::OnFileNew() {
  RunGuarded(948, [&] {
    if (!SaveModified()) return;
    const int result = m_pView->Host().RunNewDocumentDialog();
    // -1 is Cancel; so is a result without a chosen line (0 or 1).
    const int choice = result / 10;
    if (result < 10 || choice < 1 || choice > 4) return;
    // The tens of the result are the choice and the units say how to start. 31 opens
    // "Default1_dvd.vnl"; 40 builds a blank double DVD design. The choices run in the order of
    // kDefaultDesigns.
    if (result % 10 == 1) {
      OpenDefaultDesign(kDefaultDesigns[choice - 1]);
      return;
    }
    m_strTitle = "Untitled.vnl";
    m_pView->m_strDiscMode = choice == 1 || choice == 3 ? "Single" : "Double";
    m_pView->m_strCaseType = choice <= 2 ? "Jewel" : "DVD";
    NewBlankDesign();
  });
}

void CTavrel6Doc::OnFileSaveAsDefaultDesign() {
  CDesignHost& host = m_pView->Host();
  std::unique_ptr<CSafeFile> file;
  CString path;
  // The open and its retry are outside the catch-all: their failure has a
  // message of its own.
  {
    const CString name = DefaultDesignFor(m_pView->m_strDiscMode, m_pView->m_strCaseType);
    // The setting is changed before the file is written, so it names this design even if the write
    // fails.
    host.DefaultTemplateName() = name;
    const CString folder = host.DefaultDesignFolder();
    path = folder + "/" + name;
    file = std::make_unique<CSafeFile>();
    if (!file->Open(path)) {
      // The folder and the folders above it are made; a failure says what
      // could not be made or written.
      CString reason;
      CFileException error(CFileException::none, 0, path.str());
      if (AfxCreateFolderPath(folder, &reason) && !file->Open(path, CFile::modeCreate | CFile::modeWrite, &error))
        reason.Format("\"%s\" could not be written: %s", path.GetString(), AfxErrorText(error.m_lOsError).GetString());
      if (!reason.IsEmpty()) {
        AfxMessageBox("Error 152\nThe default design was not saved: " + reason + ".");
        return;
      }
    }
  }
  RunGuarded(152, [&] {
    const CString previous = m_strPathName;
    // Neither change of path touches the recent files. A design that had no path keeps this one,
    // but as it is a default name, Save still goes to Save As.
    SetPathName(path, FALSE);
    const BOOL written = WriteDesign(file.get());
    if (!previous.IsEmpty()) SetPathName(previous, FALSE);
    if (written) m_pView->m_bSavedAsDefault = 1;
  });
}
