// The Edit commands of the canvas: text out and in as plain text, whole
// items in the program's own clipboard format, pictures as bitmaps, and
// deleting the selected item.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "design/PictureCodec.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/ClipboardItem.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "editing/UndoStep.h"
#include "platform/archive/Archive.h"
#include "platform/files/File.h"
#include "platform/image/xImage.h"
#include "platform/system/Clipboard.h"
#include "platform/window/Wnd.h"
#include "res/CommandIds.h"

namespace {

// The id is registered on first use and kept in the static, so copying, the availability test and
// pasting all ask for the same format.
UINT DesignFormat() {
  static const UINT id = RegisterClipboardFormat("Vinacle300");
  return id;
}

void OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

// The delete command refuses items of these kinds, so the parts that other items are placed on
// stay in the list.
bool IsPartKind(const CRichChild* item) {
  return item->m_strKind == "Cover" || item->m_strKind == "Page" || item->m_strKind == "Boundary";
}

// A packed bitmap from the clipboard as a BMP file, when its header fits
// the block: sizes, bit count and colour table are checked first.
bool DibToBmpFile(const std::vector<BYTE>& dib, std::vector<BYTE>& file) {
  // With at least 40 bytes present, the fixed offsets read below, the last of them 32 to 35, lie
  // inside the block.
  if (dib.size() < 40) return false;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(dib[at]) | static_cast<std::uint32_t>(dib[at + 1]) << 8 |
           static_cast<std::uint32_t>(dib[at + 2]) << 16 | static_cast<std::uint32_t>(dib[at + 3]) << 24;
  };
  const std::uint32_t headerSize = u32(0);
  const auto width = static_cast<std::int32_t>(u32(4)), height = static_cast<std::int32_t>(u32(8));
  const unsigned bits = dib[14] | dib[15] << 8;
  const std::uint32_t compression = u32(16), used = u32(32);
  if (headerSize < 40 || headerSize > dib.size()) return false;
  // A negative height is valid: it marks rows stored from the top down. The limits also keep the
  // size arithmetic below far from overflow.
  if (width <= 0 || height == 0 || width > 30000 || height > 30000 || height < -30000) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // A colour count of 0 means the full table for 1, 4 or 8 bits and no table above that. With 4
  // bits and a count of 0 this gives 16 entries, or 64 bytes.
  std::uint64_t colours = used != 0 ? used : (bits <= 8 ? (1u << bits) : 0);
  if (colours > 256) return false;
  // Compression 3 with the 40-byte header puts three 4-byte colour masks between the header and
  // the pixels; longer headers hold the masks themselves.
  std::uint64_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
  // Rows are padded to whole 4-byte units. A width of 5 at 24 bits is 120 bits, so (120 + 31) / 32
  // = 4 units, or 16 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  const std::uint64_t offset = headerSize + masks + colours * 4;
  if (compression == 0 && offset + stride * rows > dib.size()) return false;
  if (offset > dib.size()) return false;
  // The file is the block behind a 14-byte header: the letters BM, the total size, four zero bytes
  // and the offset of the pixels, numbers low byte first. For a 40-byte header without masks or
  // colours that offset is 54.
  const std::uint64_t total = 14 + dib.size();
  file.assign({'B', 'M'});
  for (int k = 0; k < 4; ++k) file.push_back(static_cast<BYTE>(total >> (8 * k)));
  file.insert(file.end(), 4, 0);
  for (int k = 0; k < 4; ++k) file.push_back(static_cast<BYTE>((14 + offset) >> (8 * k)));
  file.insert(file.end(), dib.begin(), dib.end());
  return true;
}

}  // namespace

// TRUE means the id belongs to this group, even when its handler found nothing to do; FALSE leaves
// the id to the caller.
BOOL CTavrel6View::RunEditCommand(UINT id) {
  switch (id) {
    case ID_EDIT_COPY:
    case ID_CONTEXT_COPY_TEXT: OnEditCopyText(); return TRUE;
    case ID_EDIT_CUT:
    case ID_CONTEXT_CUT_TEXT: OnEditCutText(); return TRUE;
    case ID_EDIT_PASTE:
    case ID_CONTEXT_PASTE_TEXT: OnEditPasteText(); return TRUE;
    case ID_EDIT_CUT_OBJECT: OnEditCutObject(); return TRUE;
    case ID_EDIT_COPY_OBJECT: OnEditCopyObject(); return TRUE;
    case ID_EDIT_PASTE_OBJECT: OnEditPasteObject(); return TRUE;
    case ID_EDIT_DELETE_OBJECT: OnEditDeleteObject(); return TRUE;
    case ID_EDIT_COPY_IMAGE: OnEditCopyImage(); return TRUE;
    default: return FALSE;
  }
}

// An unsuitable selection returns before the clipboard is emptied, so what was there survives.
void CTavrel6View::OnEditCopyText() {
  RunGuarded(67, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item || !item->IsTextKind()) return;
    if (!OpenClipboard()) return;
    EmptyClipboard();
    CopyTextToClipboard(item);
    CloseClipboard();
  });
}

// The caller must have the clipboard open and emptied. In m_arChars a "\b" entry marks the end of
// a cell and "\r" a line break, so marks are left out and breaks become "\r\n".
void CTavrel6View::CopyTextToClipboard(CRichChild* item) {
  RunGuarded(658, [&] {
    CObjectEditor& editor = Editor();
    int s = 0, e = 0;
    editor.GetSelection(s, e);
    const INT_PTR n = item->m_arChars.GetSize();
    CString out;
    if (item->m_strKind == "Text") {
      for (INT_PTR i = std::max(0, s); i < std::min<INT_PTR>(e, n); ++i) {
        const CString& ch = item->m_arChars[i];
        if (ch == "\b") continue;
        out += ch == "\r" ? CString("\r\n") : ch;
      }
    } else {
      // Cells of a track joined, one line per track; what is selected is
      // what the selection shows (the cells of the block only).
      int cell = 1, kind = 1;
      // Take two tracks, 1, Song, 3:00 and 2, Air, 2:10, with the middle cells selected as a
      // block. Song is copied, the third mark sets pendingBreak, the 2 is passed over, and Air
      // then writes the break first, giving Song and Air on two lines.
      bool copied = false, pendingBreak = false;
      for (INT_PTR i = 0; i < n; ++i) {
        const CString& ch = item->m_arChars[i];
        const bool selected = i >= s && i < e && kind >= (s == e ? 0 : editor.m_nAnchorCell) &&
                              kind <= (s == e ? 3 : editor.m_nEndCell);
        if (ch == "\b") {
          // The column runs 1, 2, 3 and back to 1, which is what the anchor and end cells of the
          // selection are compared with.
          kind = kind % 3 + 1;
          if (i == n - 1) break;
          if (++cell > 3) {
            cell = 1;
            // The break between tracks is written when another track's
            // characters follow, so none ends the text.
            if (copied && editor.m_nAnchorRow != editor.m_nEndRow) {
              // Clearing copied means a following track that adds nothing sets no further break,
              // so no blank line appears for it.
              pendingBreak = true;
              copied = false;
            }
          }
          continue;
        }
        if (!selected) continue;
        if (pendingBreak) out += "\r\n";
        pendingBreak = false;
        out += ch == "\r" ? CString("\r\n") : ch;
        copied = true;
      }
    }
    // CF_TEXT data must end in a zero byte, which the string's length does not count.
    std::vector<BYTE> data(out.GetString(), out.GetString() + out.GetLength());
    data.push_back(0);
    SetClipboardData(CF_TEXT, data);
  });
}

void CTavrel6View::OnEditCutText() {
  RunGuarded(68, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item || !item->IsTextKind()) return;
    // The copy comes first because it reads the selection that the deletion uses up. It opens and
    // closes the clipboard itself.
    OnEditCopyText();
    BeginUndoStep();
    // As the Delete key: a selection of whole tracks takes the tracks.
    Editor().DeleteText(TRUE, TRUE);
    EndUndoStep();
    Editor().RelayoutSelection(TRUE, TRUE);
  });
}

void CTavrel6View::OnEditPasteText() {
  RunGuarded(69, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item || !item->IsTextKind() || !IsClipboardFormatAvailable(CF_TEXT)) return;
    std::vector<BYTE> data;
    if (!OpenClipboard()) return;
    // The data is taken into a buffer and the clipboard closed at once, so it is not held open
    // while the text is edited.
    const BOOL got = GetClipboardData(CF_TEXT, data);
    CloseClipboard();
    if (!got) return;
    // Line breaks of any kind become "\r"; separators and tabs blanks; other
    // control characters cannot stand in a label.
    CString text;
    // The text ends at its first zero byte; the block may be longer.
    for (std::size_t i = 0; i < data.size() && data[i] != 0; ++i) {
      const BYTE c = data[i];
      if (c == '\r') {
        text += '\r';
        // A "\r\n" pair counts as one break, so "a\r\nb\nc" becomes "a\rb\rc".
        if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
      } else if (c == '\n') {
        text += '\r';
      } else if (c == '\b' || c == '\t') {
        // A pasted "\b" would otherwise read as the end of a cell and upset the count of three
        // cells per track.
        text += ' ';
      } else if (c >= 0x20 && c != 0x7F) {
        text += static_cast<char>(c);
      }
    }
    // Returning before BeginUndoStep keeps a paste without usable characters out of the history.
    if (text.IsEmpty()) return;
    BeginUndoStep();
    Editor().PasteText(text);
    EndUndoStep();
  });
}

void CTavrel6View::OnEditCopyObject() {
  RunGuarded(1074, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item) return;
    if (!OpenClipboard()) return;
    EmptyClipboard();
    // Text items travel in the program's own format with their properties. A picture travels as a
    // plain bitmap, so pasting it builds a new item with a new name and size.
    if (item->IsTextKind())
      CopyItemToClipboard(item);
    else if (item->m_strKind == "Image")
      CopyImageToClipboard(item);
    CloseClipboard();
  });
}

void CTavrel6View::CopyItemToClipboard(CRichChild* item) {
  RunGuarded(659, [&] {
    if (!item || !item->IsTextKind()) return;
    SetClipboardData(DesignFormat(), WriteClipboardItem(item));
  });
}

// Needs the clipboard open. It sends m_pImage and not the screen-sized m_pScaledImage, so the zoom
// has no effect on what is copied.
void CTavrel6View::CopyImageToClipboard(CRichChild* item) {
  RunGuarded(660, [&] {
    if (!item || item->m_strKind != "Image" || !item->m_pImage || !item->m_pImage->IsValid()) return;
    m_pShell->BeginWaitCursor();
    const auto* dib = reinterpret_cast<const BYTE*>(item->m_pImage->GetDIB());
    std::vector<BYTE> data(dib, dib + item->m_pImage->GetSize());
    SetClipboardData(CF_DIB, data);
    m_pShell->EndWaitCursor();
  });
}

void CTavrel6View::OnEditCopyImage() {
  RunGuarded(656, [&] {
    const CString path = m_strMenuImagePath;
    // The path is used up by one copy, so a later command cannot pick up an old one.
    m_strMenuImagePath.Empty();
    if (path.IsEmpty()) return;
    // A picture that does not load has said so.
    CRichChild* item = LoadNewImageItem(path);
    if (!item) return;
    // CopyImageToClipboard refuses an item of another kind.
    item->m_strKind = "Image";
    // The item serves this copy alone. The guard deletes it on every way out, including the return
    // when the clipboard does not open.
    struct Release {
      CTavrel6View& view;
      CRichChild* item;
      ~Release() { view.Editor().DeleteItem(item); }
    } release{*this, item};
    if (!OpenClipboard()) return;
    EmptyClipboard();
    CopyImageToClipboard(item);
    CloseClipboard();
  });
}

void CTavrel6View::OnEditCutObject() {
  RunGuarded(1073, [&] {
    // Copying must come first, since afterwards the item no longer exists. The deletion opens its
    // own undo step.
    OnEditCopyObject();
    OnEditDeleteObject();
  });
}

void CTavrel6View::OnEditDeleteObject() {
  RunGuarded(696, [&] {
    CRichChild* item = GetSelectedItem();
    if (!item || IsPartKind(item)) return;
    // Closed however the deletion ends.
    CUndoStepScope step(*this);
    // Both entries have to be taken while the item is still in the list; nextOrder follows once it
    // is gone.
    RecordUndoEntry("prevOrder", nullptr, "", "");
    RecordUndoEntry("prevRich", nullptr, "", "");
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
      if (GetItem(i)->m_strName != item->m_strName) continue;
      CRichChild* found = GetItem(i);
      // The selection is emptied before the item is deleted, so it holds no pointer to freed
      // memory.
      m_selection.RemoveAll();
      m_items.RemoveAt(i);
      Editor().DeleteItem(found);
      // Besides ending the search, this keeps the loop from reading the name of item again, which
      // may be the object just deleted.
      break;
    }
    SelectItem(m_strPart, FALSE);
    Redraw(nullptr, TRUE);
    Editor().UpdatePropertyBar();
    RecordUndoEntry("nextOrder", nullptr, "", "");
  });
}

// A number is added even when the plain name is free, and the lowest unused one is taken. With
// Image(1) and Image(3) present, Image becomes Image(2).
void CTavrel6View::MakeUniqueItemName(CString& name) {
  RunGuarded(37, [&] {
    for (int n = 1;; ++n) {
      const CString candidate = name + FormatC("(%d)", n);
      if (!FindItem(candidate)) {
        name = candidate;
        return;
      }
    }
  });
}

// Centres r in the usable area of the current part, shifts it at random and pulls it back between
// the left and right limits.
void CTavrel6View::PlaceNewItem(RECT& r, BOOL bClampWidth) {
  RunGuarded(695, [&] {
    CRichChild* p = FindItem(m_strPart);
    if (!p) return;
    long long L = p->m_nLeft, T = p->m_nTop, R = L + p->m_nWidth, B = T + p->m_nHeight;
    if (p->m_strName == "Front Cover" && p->m_nFolded) {
      CRichChild* s = GetSelectedItem();
      if (!s) return;
      // A folded front cover is treated as two halves. The new item goes to the half holding the
      // centre of the selected item, or to the right half when the cover itself is selected.
      const long long centre = (L + R) / 2;
      if (s->m_nLeft + s->m_nWidth / 2 > centre || s == p)
        L = centre;
      else
        R = centre;
    } else if (p->m_strSheet == "1") {
      // On this sheet the area is as high as the part is wide, and its right limit lies h / 2 + m
      // short of the middle. With w 4600, h 1500 and m 50, R is L + 1500.
      B = T + p->m_nWidth;
      const long long w = p->m_nWidth, h = p->m_nHeight, m = p->m_nTextMargin;
      R = L + w - w / 2 - h / 2 - m;
    }
    if (bClampWidth && r.right - r.left > R - L) r.right = static_cast<LONG>(r.left + (R - L));
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // The offsets are the wanted left and top edges, which holds because the paste passes r
    // starting at 0, 0.
    OffsetRect(&r, static_cast<int>((L + R) / 2 - w / 2), static_cast<int>((T + B) / 2 - h / 2));
    auto shift = [](unsigned seed) {
      std::srand(seed);
      // The result is -249 to 0 or 250 to 499: 499 gives -249, 500 gives 250 and 999 gives 499.
      const int n = std::rand() % 32768 % 1000;
      return n >= 500 ? n / 2 : -(n / 2);
    };
    const DWORD t1 = GetTickCount(), t2 = GetTickCount();
    OffsetRect(&r, shift(t1), shift(t1 + t2));
    // The right limit is applied first, so for a rectangle wider than the area the left edge is
    // the one that ends up in place.
    if (r.right > R) OffsetRect(&r, static_cast<int>(-(r.right - R)), 0);
    if (r.left < L) OffsetRect(&r, static_cast<int>(L - r.left), 0);
  });
}

void CTavrel6View::OnEditPasteObject() {
  RunGuarded(657, [&] {
    POINT point = m_ptContextMenu;
    // An x of -1 means no menu point is waiting; PlaceNewItem then chooses the position.
    bool atPoint = point.x != -1;
    if (atPoint) ScreenPointToMil(point);
    CRichChild* part = FindItem(m_strPart);
    if (!part) return;
    const long long L = part->m_nLeft, T = part->m_nTop, R = L + part->m_nWidth;
    const long long B = T + (part->m_strSheet == "1" ? part->m_nWidth : part->m_nHeight);
    if (atPoint && !(point.x >= L && point.x < R && point.y >= T && point.y < B)) atPoint = false;
    // The point serves one paste. A later paste without a menu must not land there.
    m_ptContextMenu = POINT{-1, -1};
    auto place = [&](CRichChild* item, int w, int h, BOOL clamp) {
      RECT r{0, 0, w, h};
      if (atPoint)
        OffsetRect(&r, point.x - w / 2, point.y - h / 2);
      else
        PlaceNewItem(r, clamp);
      item->Left(r.left);
      item->Top(r.top);
      item->Width(r.right - r.left);
      item->Height(r.bottom - r.top);
    };
    // A paste is one undo step like every other change.
    auto add = [&](CRichChild* item) {
      // The item has been placed by now, so the nextRich copy holds its final rectangle. The two
      // order entries must stand on either side of the Add.
      BeginUndoStep();
      RecordUndoEntry("prevOrder", GetSelectedItem() ? nullptr : part, "", "");
      m_items.Add(item);
      RecordUndoEntry("nextRich", item, "", "");
      RecordUndoEntry("nextOrder", item, "", "");
      SelectItem(item->m_strName, FALSE);
      EndUndoStep();
      StartSelectionAnimation();
      Editor().UpdatePropertyBar();
      Redraw(nullptr, TRUE);
    };
    std::vector<BYTE> data;
    // A bitmap takes precedence over the program's own format when both are present.
    if (IsClipboardFormatAvailable(CF_DIB)) {
      m_pShell->BeginWaitCursor();
      BOOL got = FALSE;
      if (OpenClipboard()) {
        got = GetClipboardData(CF_DIB, data);
        CloseClipboard();
      }
      std::vector<BYTE> file;
      CxImage* picture = nullptr;
      if (got && DibToBmpFile(data, file))
        picture = CPictureCodec::Get().Decode(file.data(), static_cast<DWORD>(file.size()), PICTURE_BMP);
      m_pShell->EndWaitCursor();
      // A bitmap that fails the checks or does not decode ends the paste; the other format is not
      // tried.
      if (!picture) return;
      auto* item = new CRichChild;
      item->m_pImage = picture;
      item->m_strKind = "Image";
      CString name = "Image";
      MakeUniqueItemName(name);
      item->m_strName = name;
      item->m_strSheet = m_strSheet;
      item->m_strPart = m_strPart;
      item->m_nBackground = 0;
      item->m_bAspectRatio = 1;
      // The 1000 by 1000 box is the starting size that ConstrainAspect fits to the picture.
      int w = 1000, h = 1000;
      ConstrainAspect(item, w, h, FALSE);
      place(item, w, h, FALSE);
      add(item);
      return;
    }
    if (!IsClipboardFormatAvailable(DesignFormat())) return;
    if (!OpenClipboard()) return;
    const BOOL got = GetClipboardData(DesignFormat(), data);
    CloseClipboard();
    if (!got || data.empty()) return;
    CRichChild* item = ReadClipboardItem(data);
    if (!item) return;
    CString name = item->m_strName;
    // The old number is cut off first, so a copy of Title(2) becomes, say, Title(3) and not
    // Title(2)(1).
    if (name.Find('(') >= 0) name = name.Left(name.Find('('));
    MakeUniqueItemName(name);
    item->m_strName = name;
    item->m_strPart = m_strPart;
    item->m_strSheet = m_strSheet;
    // The two kinds of sheet accept different track layouts, so one that does not suit the target
    // is replaced. "2 Columns" is kept on both.
    if (item->m_strKind == "Track") {
      const CString layout = item->m_strTextLayout;
      if (m_strSheet == "1") {
        if (layout == "1 Column" || layout == "Table Format") item->m_strTextLayout = "Bottom";
      } else if (layout != "1 Column" && layout != "2 Columns" && layout != "Table Format") {
        item->m_strTextLayout = "1 Column";
      }
    }
    place(item, item->m_nWidth, item->m_nHeight, TRUE);
    add(item);
  });
}
