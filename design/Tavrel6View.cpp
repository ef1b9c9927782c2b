/*
 * Holds the design being edited: its items, its album texts and the label templates that give the
 * measurements. The item and template arrays own their objects through plain pointers, so they are
 * emptied through DeleteItems and DeleteTemplates. LoadTemplates has to run before CreatePages,
 * which needs a disc and a cover template and lays the pages, covers and discs out from them.
 * SerializePicture writes and reads one picture block per call, and the document calls it in item
 * order both ways.
 */
#include "design/Tavrel6View.h"

#include <algorithm>
#include <memory>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "platform/files/Folder.h"

CTavrel6View::CTavrel6View(CDesignHost* host) : m_pHost(host) { CItemContext::SetActive(this); }

CTavrel6View::~CTavrel6View() {
  // Another view may have become the active context since; its registration is left alone.
  if (CItemContext::Active() == this) CItemContext::SetActive(nullptr);
  DeleteItems();
  DeleteTemplates();
  ClearOldLists();
}

// ---- album fields

CString CTavrel6View::GetFieldText(const CString& name) {
  // An unknown name gives an empty string, just as a failure does, so the caller cannot tell the
  // two apart.
  CString result;
  if (!RunGuarded(677, [&] {
        if (const CString* field = m_albumInfo.FindField(name)) result = *field;
      }))
    return CString();
  return result;
}

void CTavrel6View::SetFieldText(const CString& name, const CString& text, BOOL bUpdatePanel) {
  RunGuarded(678, [&] {
    // An unknown name stores nothing, though the panel is still asked to load the field if
    // bUpdatePanel is set.
    if (CString* field = m_albumInfo.FindField(name)) *field = text;
    if (bUpdatePanel) m_pHost->LoadTextEditorField(CAlbumInfo::CutName(name));
  });
}

void CTavrel6View::RecordUndo(const char* key, CRichChild* item, const CString& oldValue, const CString& newValue) {
  // Needs both the flag and a recorder. The document turns the flag off while it reads or builds a
  // design.
  if (m_bRecordUndo && m_pUndoRecorder) m_pUndoRecorder->RecordUndo(key, item, oldValue, newValue);
}

// ---- items

CRichChild* CTavrel6View::FindItem(const CString& name) const {
  // The first match wins when names repeat. Null places are skipped, as the array can hold them
  // until a read has removed them.
  for (CObject* obj : m_items) {
    auto* item = static_cast<CRichChild*>(obj);
    if (item && item->m_strName == name) return item;
  }
  return nullptr;
}

void CTavrel6View::DeleteItems() {
  for (CObject* obj : m_items) delete obj;
  m_items.RemoveAll();
  // The selection is emptied with the items, so it cannot refer to deleted ones.
  m_selection.RemoveAll();
}

// The disc mode and case type are not reset here; NewBlankDesign relies on the values chosen
// before this call.
void CTavrel6View::ResetDesign() {
  DeleteItems();
  ClearOldLists();
  m_nOldImageNumber = 0;
  m_pHost->ResetViewState();
}

void CTavrel6View::CreatePages() {
  RunGuarded(44, [&] {
    m_strSheet = "1";
    m_strPart = "Disc 1";
    m_albumInfo.m_strSheet = m_strSheet;
    m_albumInfo.m_strPart = m_strPart;
    m_albumInfo.m_strDiscMode = m_strDiscMode;
    m_albumInfo.m_strCaseType = m_strCaseType;
    // Has to come before the templates are fetched, since it can change m_nCoverTemplate and add
    // to the list.
    MatchTemplateToCaseType();
    m_nZoom = 6;
    m_albumInfo.m_nZoom = 6;
    SetSampleAlbumFields();

    const CLabelDim* t = GetTemplate(m_nCoverTemplate);
    const CLabelDim* d = GetTemplate(m_nDiscTemplate);
    // Checked before the first item is made, so a missing template leaves no half-built set of
    // pages.
    if (!t || !d) throw CException("no template");
    auto add = [this](const char* name, const char* kind, const char* part, const CString& sheet, int l, int tp, int w,
                      int h) {
      auto* item = new CRichChild;
      item->m_strName = name;
      item->m_strKind = kind;
      item->m_strPart = part;
      item->m_strSheet = sheet;
      item->Left(l);
      item->Top(tp);
      item->Width(w);
      item->Height(h);
      item->m_arColors.Add(new COLORREF(RGB(255, 255, 255)));
      // The array owns the item from here on; the pointer returned just lets the caller set
      // further values.
      m_items.Add(item);
      return item;
    };
    const CString sheet1 = FormatC("%d", t->m_nSheet1), sheet2 = FormatC("%d", t->m_nSheet2);
    CRichChild* front = add("Front Cover", "Cover", "Front Cover", sheet1, t->m_nLeft1, t->m_nTop1, t->m_nWidth1,
                            t->m_nHeight1);
    front->m_nFolded = t->m_bFolded;
    // In a folded cover the inside is the left half of the front: left 0 and width 2400 give 0 to
    // 1200. Otherwise it is a panel of full width directly to the left: left 1500 and width 1200
    // give 300 to 1500.
    if (t->m_bFolded)
      add("Front Cover (Inside)", "Boundary", "Front Cover", sheet1, t->m_nLeft1, t->m_nTop1, t->m_nWidth1 / 2,
          t->m_nHeight1);
    else
      add("Front Cover (Inside)", "Boundary", "Front Cover", sheet1, t->m_nLeft1 - t->m_nWidth1, t->m_nTop1,
          t->m_nWidth1, t->m_nHeight1);
    CRichChild* back = add("Back Cover", "Cover", "Back Cover", sheet2, t->m_nLeft2, t->m_nTop2, t->m_nWidth2,
                           t->m_nHeight2);
    back->m_nTabWidth = t->m_nTabWidth;
    add("Left Tab", "Boundary", "Back Cover", sheet2, t->m_nLeft2, t->m_nTop2, t->m_nTabWidth, t->m_nHeight2);
    // Measured back from the right edge: left 100, width 1500 and tab width 60 put it at 1540 to
    // 1600.
    add("Right Tab", "Boundary", "Back Cover", sheet2, t->m_nLeft2 + t->m_nWidth2 - t->m_nTabWidth, t->m_nTop2,
        t->m_nTabWidth, t->m_nHeight2);
    // Pages 2 and 3 take the first and second page size of the cover template; page 1, which
    // carries the discs, takes its size from the disc template.
    add("Page 2", "Page", "", "2", 0, 0, t->m_nPage1Width, t->m_nPage1Height);
    add("Page 3", "Page", "", "3", 0, 0, t->m_nPage2Width, t->m_nPage2Height);
    add("Page 1", "Page", "", "1", 0, 0, d->m_nPage1Width, d->m_nPage1Height);
    const int position = m_pHost->DiscPosition();
    // Decides which disc gets the template's first place; the other gets the second. Position 3
    // counts as first for a single design, but puts disc 1 in the second place for a double one.
    // Both discs are made in either mode.
    const bool firstOnTop = position == 1 || (position == 3 && m_strDiscMode == "Single");
    CRichChild* disc1 = firstOnTop
                            ? add("Disc 1", "Cover", "Disc 1", "1", d->m_nLeft1, d->m_nTop1, d->m_nWidth1, d->m_nHeight1)
                            : add("Disc 1", "Cover", "Disc 1", "1", d->m_nLeft2, d->m_nTop2, d->m_nWidth2, d->m_nHeight2);
    disc1->TextMargin(50);
    CRichChild* disc2 = firstOnTop
                            ? add("Disc 2", "Cover", "Disc 2", "1", d->m_nLeft2, d->m_nTop2, d->m_nWidth2, d->m_nHeight2)
                            : add("Disc 2", "Cover", "Disc 2", "1", d->m_nLeft1, d->m_nTop1, d->m_nWidth1, d->m_nHeight1);
    disc2->TextMargin(50);
  });
}

void CTavrel6View::SetSampleAlbumFields() {
  RunGuarded(655, [&] {
    const CString sep('\b');
    // Each track is three pieces, each ended by the separator: number, name and time. Track 1 of
    // disc 2 becomes "1. ", "Track 1 - Disc 2" and " 0:01". The single digit after "0:0" holds
    // because the count stops at 7.
    auto tracks = [&](const char* suffix) {
      CString list;
      for (int n = 1; n <= 7; ++n)
        list += FormatC("%d. ", n) + sep + FormatC("Track %d%s", n, suffix) + sep + FormatC(" 0:0%d", n) + sep;
      return list;
    };
    const char* fields[] = {"Artist", "Title", "Year", "Time", "Genre"};
    if (m_strDiscMode == "Single") {
      // The panel is not updated from here; the document reloads the text editor after it has set
      // the samples.
      for (const char* f : fields) SetFieldText(f, CString(f) + sep, FALSE);
      SetFieldText("Track List", tracks(""), FALSE);
      return;
    }
    for (int disc = 1; disc <= 2; ++disc) {
      const CString suffix = FormatC(" - Disc %d", disc);
      for (const char* f : fields) {
        // Disc 1 uses the plain field name and disc 2 the one with a suffix, though both texts
        // carry a suffix: "Artist" holds "Artist - Disc 1", and "Artist - Disc 2" holds its own
        // name.
        CString name = disc == 1 ? CString(f) : CString(f) + suffix;
        SetFieldText(name, CString(f) + suffix + sep, FALSE);
      }
      SetFieldText(disc == 1 ? CString("Track List") : CString("Track List") + suffix, tracks(suffix), FALSE);
    }
  });
}

// ---- label templates

CLabelDim* CTavrel6View::GetTemplate(int index) const {
  // An index out of range gives null, so a stored index can be tried without a check beforehand.
  if (index < 0 || index >= m_templates.GetSize()) return nullptr;
  return static_cast<CLabelDim*>(m_templates[index]);
}

void CTavrel6View::DeleteTemplates() {
  for (CObject* obj : m_templates) delete obj;
  m_templates.RemoveAll();
}

void CTavrel6View::SetDefaultTemplate(CLabelDim* record, const CString& key) {
  RunGuarded(940, [&] { record->SetDefault(key); });
}

// TRUE means that the file was opened, not that it was read to the end. LoadTemplates therefore
// looks for records itself, and does not go on to the next folder after a damaged file.
BOOL CTavrel6View::ReadTemplatesFrom(const CString& path, BOOL bEmptyIsMissing) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  if (bEmptyIsMissing && file.GetLength() == 0) return FALSE;
  try {
    CArchive ar(&file, CArchive::load);
    m_templates.Serialize(ar, RUNTIME_CLASS(CLabelDim));
    CString line;
    // The array is followed by one line with the chosen disc and cover indexes, such as "0,1".
    // Without a comma the cover index is 0. Unsuitable numbers are put right by RepairTemplates.
    ar.ReadString(line);
    int comma = line.Find(',');
    m_nDiscTemplate = StrToInt(comma < 0 ? line : line.Left(comma));
    m_nCoverTemplate = comma < 0 ? 0 : StrToInt(line.Mid(comma + 1));
  } catch (const CException&) {
    // What was read stays; RepairTemplates fills the gaps.
  }
  return TRUE;
}

void CTavrel6View::RepairTemplates() {
  // Drop the places that hold no record.
  for (INT_PTR i = m_templates.GetSize() - 1; i >= 0; --i)
    if (!m_templates[i]) m_templates.RemoveAt(i);
  // Relies on the null places having been dropped above, as it uses each record without a test.
  auto firstOf = [this](auto pred) -> int {
    for (INT_PTR i = 0; i < m_templates.GetSize(); ++i)
      if (pred(*GetTemplate(static_cast<int>(i)))) return static_cast<int>(i);
    return -1;
  };
  auto isDisc = [](const CLabelDim& d) { return d.m_nKind == CLabelDim::kindDisc; };
  auto isCover = [](const CLabelDim& d) { return d.IsCover(); };
  if (firstOf(isDisc) < 0) {
    auto* d = new CLabelDim;
    SetDefaultTemplate(d, "Disc");
    m_templates.Add(d);
  }
  if (firstOf(isCover) < 0) {
    auto* d = new CLabelDim;
    SetDefaultTemplate(d, "Jewel");
    m_templates.Add(d);
  }
  // By now there is a record of both kinds, so firstOf cannot return -1. An index that is out of
  // range or points to the wrong kind moves to the first fitting record: with a cover at 0 and a
  // disc at 1, indexes 0 and 0 become disc 1 and cover 0.
  const CLabelDim* disc = GetTemplate(m_nDiscTemplate);
  if (!disc || !isDisc(*disc)) m_nDiscTemplate = firstOf(isDisc);
  const CLabelDim* cover = GetTemplate(m_nCoverTemplate);
  if (!cover || !isCover(*cover)) m_nCoverTemplate = firstOf(isCover);
}

void CTavrel6View::LoadTemplates() {
  DeleteTemplates();
  m_nDiscTemplate = m_nCoverTemplate = 0;
  // An empty file is passed over in every folder, the data folder included.
  BOOL read = ReadTemplatesFrom(m_pHost->DataFolder() + "/labels.ini", TRUE) ||
              ReadTemplatesFrom(m_pHost->ProgramFolder() + "/labels.ini", TRUE) ||
              (!m_pHost->SharedFolder().IsEmpty() &&
               ReadTemplatesFrom(m_pHost->SharedFolder() + "/labels.ini", TRUE));
  BOOL any = FALSE;
  for (CObject* obj : m_templates) any = any || obj != nullptr;
  if (read && any) {
    RepairTemplates();
    return;
  }
  DeleteTemplates();
  // Keeps MatchTemplateToCaseType from writing the built-in templates to labels.ini.
  m_bSaveTemplates = 0;
  // The two indexes set below depend on this order: "Disc" is at 0 and "Jewel" at 1.
  for (const char* key : {"Disc", "Jewel", "DVD", "DVD Slim"}) {
    auto* d = new CLabelDim;
    SetDefaultTemplate(d, key);
    m_templates.Add(d);
  }
  m_nDiscTemplate = 0;
  m_nCoverTemplate = 1;
}

BOOL CTavrel6View::SaveTemplates() {
  BOOL ok = FALSE;
  RunGuarded(558, [&] {
    const CString folder = m_pHost->DataFolder();
    const CString path = folder + "/labels.ini";
    CSafeFile file;
    // The folder is created only after a first failure, and the open is then tried once more
    // before the user is told.
    if (!file.Open(path)) {
      CreateFolder(folder);
      if (!file.Open(path)) {
        m_pHost->ShowMessage("Error saving template file.", 1, "OK`");
        return;
      }
    }
    CArchive ar(&file, CArchive::store);
    m_templates.Serialize(ar, RUNTIME_CLASS(CLabelDim));
    ar.WriteString(FormatC("%d,%d", m_nDiscTemplate, m_nCoverTemplate));
    // The archive is closed before the commit so that what it still buffers reaches the file
    // first.
    ar.Close();
    if (!file.Commit()) throw CFileException(CFileException::genericException, 0, path.str());
    ok = TRUE;
  });
  return ok;
}

// Switches the cover template when its kind and the case type disagree, and leaves it alone
// otherwise. With a jewel template at 1 and the case type "DVD", 1 is remembered as the last jewel
// template. The last DVD template is then taken, or else the first in the list, or else a new one.
void CTavrel6View::MatchTemplateToCaseType() {
  RunGuarded(939, [&] {
    const CLabelDim* t = GetTemplate(m_nCoverTemplate);
    if (!t) return;
    int wantKind;
    int* remember;
    int* recall;
    const char* key;
    if (t->m_nKind == CLabelDim::kindJewel && m_strCaseType == "DVD") {
      wantKind = CLabelDim::kindDvd;
      // Pointers to the host's own values, so what is stored through them below outlasts this
      // call.
      remember = &m_pHost->LastJewelTemplate();
      recall = &m_pHost->LastDvdTemplate();
      key = "DVD";
    } else if (t->m_nKind == CLabelDim::kindDvd && m_strCaseType == "Jewel") {
      wantKind = CLabelDim::kindJewel;
      remember = &m_pHost->LastDvdTemplate();
      recall = &m_pHost->LastJewelTemplate();
      key = "Jewel";
    } else {
      return;
    }
    *remember = m_nCoverTemplate;
    const CLabelDim* last = GetTemplate(*recall);
    // The remembered index may no longer fit the list, so both its range and its kind are checked
    // before use.
    if (last && last->m_nKind == wantKind) {
      m_nCoverTemplate = *recall;
    } else {
      int found = -1;
      for (INT_PTR i = 0; i < m_templates.GetSize() && found < 0; ++i)
        if (GetTemplate(static_cast<int>(i))->m_nKind == wantKind) found = static_cast<int>(i);
      if (found < 0) {
        auto* d = new CLabelDim;
        SetDefaultTemplate(d, key);
        found = static_cast<int>(m_templates.Add(d));
      }
      m_nCoverTemplate = found;
      *recall = found;
    }
    if (m_bSaveTemplates) SaveTemplates();
  });
}

// ---- pictures

namespace {

// A block is two lines of text, the code and the byte count, followed by the bytes. A size of 0
// writes the two lines alone.
void WriteBlock(CArchive& ar, int code, const BYTE* data, std::size_t size) {
  ar.WriteString(FormatC("%d\n", code));
  ar.WriteString(FormatC("%lu\n", static_cast<unsigned long>(size)));
  if (size < (1u << 16)) {
    if (size) ar.Write(data, static_cast<UINT>(size));
    return;
  }
  // A large picture goes to the file in one piece, not through the
  // archive's small buffer.
  ar.Flush();
  // The flush has to come before this write; otherwise the two lines still in the archive's buffer
  // would land behind the picture bytes.
  ar.GetFile()->Write(data, static_cast<UINT>(size));
}

}  // namespace

void CTavrel6View::SerializePicture(CArchive& ar, CRichChild* item) {
  CPictureCodec& codec = CPictureCodec::Get();
  if (ar.IsStoring()) {
    // Failures are passed on: a design that cannot be written whole is not
    // written at all.
    if (!item->m_pImage && !item->m_pJpegData) {
      // An empty block is still written, because the reader expects one for each image item
      // without a library name.
      WriteBlock(ar, PICTURE_BMP, nullptr, 0);
      return;
    }
    int code = item->m_pImage ? codec.GetType(item->m_pImage) : PICTURE_JPEG;
    // JPEG bytes at hand are written as they are, which spares the picture another lossy encoding.
    // They also serve when the picture never decoded and there is no image to encode.
    if (item->m_pJpegData && item->m_nJpegSize > 0 && (code == PICTURE_JPEG || !item->m_pImage)) {
      WriteBlock(ar, PICTURE_JPEG, item->m_pJpegData, static_cast<std::size_t>(item->m_nJpegSize));
      return;
    }
    // A WMF or EMF picture is stored as PNG; a JPEG whose bytes are gone is
    // encoded afresh.
    if (code == PICTURE_WMF || code < 0 || code >= PICTURE_UNKNOWN) code = PICTURE_PNG;
    std::vector<BYTE> bytes;
    if (!codec.Encode(item->m_pImage, code, bytes)) throw CException("picture cannot be encoded");
    WriteBlock(ar, code, bytes.data(), bytes.size());
    return;
  }
  // Loading: failures are passed on and end the read. JPEG bytes are kept
  // even when they do not decode, so that saving writes them back. In a
  // design being read the pictures decode side by side.
  if (CPictureBatch* batch = CPictureBatch::Current()) {
    // The bytes are read here, in file order, since the next block starts right behind them; just
    // the decoding is left to the batch, which takes over the buffer.
    std::unique_ptr<BYTE[]> bytes;
    const CPictureBlock block = ReadPictureBytes(ar, bytes);
    if (block.count != 0) batch->Add(item, block, std::move(bytes));
    return;
  }
  CPictureBlock block = ReadPictureBlock(ar);
  if (block.count == 0) return;
  // The old picture is freed after the new block has been read, so an exception in reading leaves
  // the item as it was. The item then owns both the image and the JPEG bytes.
  item->FreePicture();
  item->m_pImage = block.image;
  item->m_pJpegData = block.jpegData;
  item->m_nJpegSize = block.jpegData ? static_cast<int>(block.count) : 0;
}

namespace {

// The entry of folder whose name equals name, ignoring ASCII case; designs
// made on Windows name their pictures without regard to case.
CString FindNoCase(const CString& folder, const CString& name) {
  // An exact match is tried first and saves listing the folder. The name returned is the one on
  // disk, whose capitals may differ from those asked for.
  if (FileExists(folder + "/" + name)) return folder + "/" + name;
  std::vector<CFolderEntry> entries;
  if (!ListFolder(folder, entries)) return CString();
  for (const CFolderEntry& e : entries)
    if (!e.m_bDirectory && name.CompareNoCase(e.m_strName) == 0) return folder + "/" + e.m_strName;
  return CString();
}

}  // namespace

BOOL CTavrel6View::LoadLibraryPicture(CRichChild* item, const CString& folder) {
  if (folder.IsEmpty()) return FALSE;
  // Only a plain file name is looked up: a name from the file never leads
  // out of the Backgrounds folder.
  CString name = item->m_strImageFile;
  // Both separators count, as a name may come from Windows: "C:\Pics\sky.bmp" gives "sky.bmp".
  // Without a separator max gives -1 and the name stays whole.
  int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
  if (slash >= 0) name = name.Mid(slash + 1);
  if (name.IsEmpty() || name == "." || name == "..") return FALSE;
  const CString path = FindNoCase(folder + "/Backgrounds", CString(name.ToUtf8()));
  if (path.IsEmpty()) return FALSE;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  const ULONGLONG length = file.GetLength();
  // The upper limit is the largest 32-bit int, because the size is kept in m_nJpegSize; the
  // narrowing casts below depend on it too.
  if (length == 0 || length > 0x7FFFFFFF) return FALSE;
  std::unique_ptr<BYTE[]> bytes(new BYTE[length]);
  if (file.Read(bytes.get(), static_cast<UINT>(length)) != length) return FALSE;
  int type = PictureTypeFromExtension(path);
  if (type < 0) type = PICTURE_UNKNOWN;
  CxImage* image = CPictureCodec::Get().Decode(bytes.get(), static_cast<DWORD>(length), type);
  if (!image) return FALSE;
  // Reached only with a decoded picture in hand; each earlier return leaves the item's present
  // picture in place.
  item->FreePicture();
  item->m_pImage = image;
  // The decoded image is asked for its type, as the extension may be wrong. For a JPEG the file's
  // bytes pass to the item, so SerializePicture can store them unchanged; for other types the
  // buffer is freed on return.
  if (CPictureCodec::Get().GetType(image) == PICTURE_JPEG) {
    item->m_pJpegData = bytes.release();
    item->m_nJpegSize = static_cast<int>(length);
  }
  return TRUE;
}
