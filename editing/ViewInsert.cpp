// Inserting items: a linked album text, a free text or a picture, placed
// on the current part or where the context menu was opened, as one undo
// step.
#include <cstring>
#include <memory>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/files/File.h"
#include "platform/image/xImage.h"
#include "shell/Tavrel6App.h"

namespace {

// Goes by the extension after the last dot; a path with no dot gives -1, which DecodePictureFile
// turns into PICTURE_UNKNOWN.
int ImageType(const CString& path) {
  const int dot = path.ReverseFind('.');
  return dot < 0 ? -1 : PictureTypeFromExtension(path.GetString());
}

// The file's picture into the item (none when it does not decode). A
// JPEG keeps the very bytes it was decoded from, so that the file is read
// once (it may change between two reads), whatever the file is named.
void DecodePictureFile(CRichChild* item, const CString& path) {
  // The kept bytes go before anything can fail, so an early return never leaves the item with the
  // bytes of an earlier file.
  delete[] item->m_pJpegData;
  item->m_pJpegData = nullptr;
  item->m_nJpegSize = 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return;
  const ULONGLONG size = file.GetLength();
  // The upper bound keeps the size exact in the casts to UINT, DWORD and the int m_nJpegSize; an
  // empty file has nothing to decode.
  if (size == 0 || size >= 0x7FFFFFFF) return;
  auto bytes = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
  if (file.Read(bytes.get(), static_cast<UINT>(size)) != size) return;
  const int type = ImageType(path);
  item->m_pImage =
      CPictureCodec::Get().Decode(bytes.get(), static_cast<DWORD>(size), type < 0 ? PICTURE_UNKNOWN : type);
  if (item->m_pImage && CPictureCodec::Get().GetType(item->m_pImage) == PICTURE_JPEG) {
    // The item takes over the array and frees it with delete[]. For any other format the
    // unique_ptr frees it on return.
    item->m_pJpegData = bytes.release();
    item->m_nJpegSize = static_cast<int>(size);
  }
}

void Offset(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

}  // namespace

// Takes a rectangle in page units, converts it to client coordinates, lets LimitItemRect adjust it
// there and converts it back, so the item may end up with another place or size than asked for.
// The mouse mode is empty afterwards, whatever it was before.
void CTavrel6View::FitNewItemRect(CRichChild* item, const RECT& r) {
  // Fitted to the part as a move would be.
  m_strMouseMode = "Move";
  CRect client(r);
  MilToClient(client, TRUE, TRUE);
  LimitItemRect(item, client);
  RECT back = client;
  ClientToMil(back, TRUE);
  m_strMouseMode = "";
  item->Left(back.left);
  item->Top(back.top);
  item->Width(back.right - back.left);
  item->Height(back.bottom - back.top);
}

// Appends the first free number, even when the bare name is unused: with "Text 1" and "Text 3"
// present, "Text" becomes "Text 2".
void CTavrel6View::MakeUniqueTextName(CString& name) {
  RunGuarded(137, [&] {
    for (int n = 1;; ++n) {
      const CString candidate = name + FormatC(" %d", n);
      if (!FindItem(candidate)) {
        name = candidate;
        return;
      }
    }
  });
}

// Everything the user can cancel, and the loading of a picture, comes before BeginUndoStep, so
// giving up records no step.
void CTavrel6View::InsertItem(const CString& requested) {
  RunGuarded(924, [&] {
    CString kind = requested;
    const bool image = kind == "Image";
    RECT r{0, 0, 2000, 400};
    // Has to be tested before the disc suffix is added below: "Track List - Disc 1" would not
    // match and would get the 2000 by 400 box.
    if (kind == "Track List" || image) r = RECT{0, 0, 1500, 1500};
    // An x of -1 means there is no context menu point, and PlaceNewItem chooses the place instead.
    if (m_ptContextMenu.x != -1) {
      POINT p = m_ptContextMenu;
      ScreenPointToMil(p);
      // Centres the box on the point: at (3000, 1000) the 2000 by 400 box becomes left 2000, top
      // 800, right 4000, bottom 1200.
      Offset(r, p.x - (r.right - r.left) / 2, p.y - (r.bottom - r.top) / 2);
    } else {
      PlaceNewItem(r, TRUE);
    }
    CEditingHost& host = EditingHost();
    CString path;
    if (image) {
      CString& folder = host.ImageFolder();
      // Until a picture was inserted, the dialog starts in the pictures folder.
      if (folder.IsEmpty()) folder = theApp.m_strFolders[CTavrel6App::kPictures];
      if (!host.ChooseImageFile(folder, path)) return;
    } else if (m_strDiscMode == "Double" && kind != "Text") {
      const int disc = host.ChooseDisc("Which disc would you like to add the text?");
      if (disc == -1) {
        ShowPage("");
        return;
      }
      // The suffix becomes part of the item's name. AddTextItem looks only at the first letters to
      // choose the kind, so a track list is still recognised.
      kind += disc == 1 ? " - Disc 1" : " - Disc 2";
    }
    // A picture that does not load says so and leaves the history alone.
    CRichChild* picture = nullptr;
    if (image && !(picture = LoadNewImageItem(path))) return;
    BeginUndoStep();
    // The order is recorded before the item is added and again after it, between the same
    // BeginUndoStep and EndUndoStep. The part is passed along only when nothing is selected.
    RecordUndoEntry("prevOrder", GetSelectedItem() ? nullptr : FindItem(m_strPart), "", "");
    if (image)
      PlaceImageItem(picture, r, path, 0);
    else
      AddTextItem(kind, r, TRUE);
    RecordUndoEntry("nextRich", nullptr, "", "");
    RecordUndoEntry("nextOrder", nullptr, "", "");
    EndUndoStep();
  });
}

// Builds the item completely before adding it to m_items and selecting it by name. Without a
// current part nothing is added.
void CTavrel6View::AddTextItem(const CString& name, RECT r, BOOL bSelect) {
  RunGuarded(4, [&] {
    CRichChild* part = FindItem(m_strPart);
    if (!part) return;
    m_pShell->BeginWaitCursor();
    CRect overlap;
    const CRect pr(part->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0));
    // Comes before the sheet and part are copied into the item, so that a box lying wholly outside
    // the current part is assigned to the part chosen here.
    if (!overlap.IntersectRect(&pr, &r)) SelectNearestPart(r);
    auto* item = new CRichChild;
    item->m_strKind = name.Left(5) == "Track" ? "Track" : "Text";
    CString unique = name;
    if (name.Left(4) == "Text")
      MakeUniqueTextName(unique);
    else
      MakeUniqueItemName(unique);
    item->m_strName = unique;
    item->m_strSheet = m_strSheet;
    item->m_strPart = m_strPart;
    FitNewItemRect(item, r);
    item->Alignment("Center");
    item->Angle("0 degrees");
    const bool disc = m_strSheet == "1";
    if (item->m_strKind == "Text") {
      item->WrapStyle("Word-Wrap");
    } else {
      item->WrapStyle(disc ? "Word-Wrap" : "Multi-Line");
      item->TrackNumbers("Track Numbers && Times");
      item->TextLayout(disc ? "Bottom" : "Table Format");
    }
    item->AutoFit(1);
    // Tests the name, not m_strKind: a name such as "Title" also has the kind "Text", but is
    // linked and filled from its field.
    if (name.Left(4) == "Text") {
      item->LinkText(0);
      item->SetText("Text\b");
    } else {
      item->LinkText(1);
      CString text = GetFieldText(item->m_strName);
      // The text has to end in exactly one added '\b' at most: an empty field becomes "\b", and
      // one that already ends in it is left alone. Testing for empty first keeps the index from
      // being -1.
      if (text.IsEmpty() || text[text.GetLength() - 1] != '\b') text += '\b';
      item->SetText(text);
    }
    auto* font = new LOGFONT{};
    font->lfHeight = 400;
    font->lfWeight = 400;
    font->lfCharSet = 1;
    std::strcpy(font->lfFaceName, "Arial");
    // The three arrays run parallel to m_arChars, so this follows SetText. Only entry 0 carries a
    // font and a colour; the others hold null.
    for (INT_PTR i = 0; i < item->m_arChars.GetSize(); ++i) {
      item->m_arFonts.Add(i == 0 ? font : nullptr);
      item->m_arColors.Add(i == 0 ? new COLORREF(RGB(0, 0, 0)) : nullptr);
      item->m_arUnderline.Add(0);
    }
    m_items.Add(item);
    if (bSelect) {
      SelectItem(item->m_strName, FALSE);
      StartSelectionAnimation();
      Editor().UpdatePropertyBar();
      Redraw(nullptr, TRUE);
    }
    m_pShell->EndWaitCursor();
  });
}

// Decodes nothing itself: it judges the picture already in the item and makes sure a JPEG has its
// file bytes. TRUE means the picture can be kept; bQuiet suppresses the messages.
BOOL CTavrel6View::LoadItemImage(CRichChild* item, const CString& path, BOOL bQuiet) {
  BOOL ok = FALSE;
  int step = 0;
  RunGuardedSteps(863, " - Step: ", step, [&] {
    if (item->m_pImage && item->m_pImage->IsValid()) {
      step = 1;
      if (item->m_pImage->AlphaIsValid()) item->m_pImage->AlphaStrip(RGB(255, 255, 255));
      step = 2;
      // Only a JPEG picture is saved as its file's bytes, by what it is and
      // not by its name (a .jfif, a JPEG named .bmp or with no extension).
      if (CPictureCodec::Get().GetType(item->m_pImage) != PICTURE_JPEG) {
        ok = TRUE;
        return;
      }
      // Already kept when the picture was decoded from them.
      if (item->m_pJpegData && item->m_nJpegSize > 0) {
        step = 4;
        ok = TRUE;
        return;
      }
      CFile file;
      step = 3;
      if (file.Open(path, CFile::modeRead)) {
        const ULONGLONG size = file.GetLength();
        if (size > 0 && size < 0x7FFFFFFF) {
          auto* bytes = new BYTE[size];
          if (file.Read(bytes, static_cast<UINT>(size)) == size) {
            step = 4;
            // Replaced only after a complete read, so a short read leaves the item's pointer alone
            // and frees just the new array.
            delete[] item->m_pJpegData;
            item->m_pJpegData = bytes;
            item->m_nJpegSize = static_cast<int>(size);
            ok = TRUE;
            return;
          }
          delete[] bytes;
        }
      }
      // A JPEG whose bytes could not be obtained is not kept, and the pointer is cleared so that
      // nothing reaches the destroyed picture.
      CPictureCodec::Get().Destroy(item->m_pImage);
      item->m_pImage = nullptr;
      if (!bQuiet) m_pHost->ShowMessage("Error: The image file has been moved.", 1, "OK`");
      return;
    }
    if (bQuiet) return;
    CFile probe;
    // Opening the file again only selects the message: a file that opens has a bad format,
    // otherwise it is gone.
    const bool opens = probe.Open(path, CFile::modeRead);
    m_pHost->ShowMessage(opens ? "Invalid image format." : "The image file has been moved or deleted", 1, "OK`");
  });
  return ok;
}

void CTavrel6View::AddImageItem(RECT r, const CString& path, int background) {
  if (CRichChild* item = LoadNewImageItem(path)) PlaceImageItem(item, r, path, background);
}

// The order matters, since LoadItemImage checks what DecodePictureFile has put into the item.
BOOL CTavrel6View::LoadPictureFile(CRichChild* item, const CString& path, BOOL bQuiet) {
  DecodePictureFile(item, path);
  return LoadItemImage(item, path, bQuiet);
}

// Returns null after a failure, with the message already shown. Otherwise the caller owns the item
// until it passes it to PlaceImageItem.
CRichChild* CTavrel6View::LoadNewImageItem(const CString& path) {
  CRichChild* loaded = nullptr;
  RunGuarded(2, [&] {
    m_pShell->BeginWaitCursor();
    auto* item = new CRichChild;
    DecodePictureFile(item, path);
    // Ended before LoadItemImage, which may show a message and wait for the user.
    m_pShell->EndWaitCursor();
    if (!LoadItemImage(item, path, FALSE)) {
      delete item;
      return;
    }
    loaded = item;
  });
  return loaded;
}

// Takes over the item: it goes into the view's list, or is deleted when there is no current part.
void CTavrel6View::PlaceImageItem(CRichChild* item, RECT r, const CString& path, int background) {
  RunGuarded(2, [&] {
    CRichChild* part = FindItem(m_strPart);
    if (!part) {
      delete item;
      return;
    }
    m_pShell->BeginWaitCursor();
    CRect overlap;
    const CRect pr(part->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0));
    if (!overlap.IntersectRect(&pr, &r)) SelectNearestPart(r);
    item->m_strSource = path;
    item->m_strKind = "Image";
    CString name = "Image";
    MakeUniqueItemName(name);
    item->m_strName = name;
    item->m_strSheet = m_strSheet;
    item->m_strPart = m_strPart;
    item->Background(background);
    FitNewItemRect(item, r);
    item->AspectRatio(1);
    if (background != 0) {
      // The image operations place a background behind the part's items.
      Editor().SetAsBackground(item, FALSE);
      // SetAsBackground may have put the item into the list already; the search prevents a second
      // entry.
      bool placed = false;
      for (CObject* obj : m_items) placed = placed || obj == item;
      if (!placed) m_items.Add(item);
    } else {
      m_items.Add(item);
      int w = item->m_nWidth, h = item->m_nHeight;
      // Starts from the size FitNewItemRect stored, and writes width and height back only when
      // ConstrainAspect reports TRUE.
      if (ConstrainAspect(item, w, h, FALSE)) {
        item->Width(w);
        item->Height(h);
      }
    }
    SelectItem(item->m_strName, FALSE);
    StartSelectionAnimation();
    Editor().UpdatePropertyBar();
    Redraw(nullptr, TRUE);
    m_pShell->EndWaitCursor();
    if (background == 0) EditingHost().SetFocusToView();
  });
}
