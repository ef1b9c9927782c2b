/*
 * Turns an item into record bytes and back through its own Serialize, using a memory file. Writing
 * leaves the item as it was, while reading returns a new item that the caller owns. After loading,
 * the reader makes the character, font, colour and underline arrays equally long.
 */
#include "editing/ClipboardItem.h"

#include <algorithm>
#include <type_traits>

#include "design/RichChild.h"
#include "platform/archive/Archive.h"
#include "platform/files/File.h"

std::vector<BYTE> WriteClipboardItem(CRichChild* item) {
  std::vector<BYTE> bytes;
  if (!item || !item->IsTextKind()) return bytes;
  // The flag is cleared only for the record and put back on both the normal and the exception
  // path.
  const int link = item->m_bLinkText;
  item->m_bLinkText = 0;
  try {
    CMemFile file(1024);
    {
      CArchive ar(&file, CArchive::store, 4096);
      item->Serialize(ar);
      // Closing flushes the archive's buffer; before that the file length could be too short.
      ar.Close();
    }
    bytes.resize(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  } catch (...) {
    item->m_bLinkText = link;
    throw;
  }
  item->m_bLinkText = link;
  return bytes;
}

CRichChild* ReadClipboardItem(const std::vector<BYTE>& bytes) {
  if (bytes.empty()) return nullptr;
  auto* item = new CRichChild;
  try {
    CItemRecordVersion version(420);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    item->Serialize(ar);
  } catch (...) {
    delete item;
    return nullptr;
  }
  if (!item->IsTextKind()) {
    delete item;
    return nullptr;
  }
  item->m_bLinkText = 0;
  // Comes before the end mark is added, since the array would no longer be empty afterwards.
  if (item->m_arChars.IsEmpty() && item->m_strKind == "Track") item->SetText("1. \bTrack 1\b 0:01\b");
  if (item->m_arChars.IsEmpty() || item->m_arChars[item->m_arChars.GetUpperBound()] != "\b")
    item->m_arChars.Add(CString("\b"));
  // Taken after the end mark is added, so the mark gets its entries too.
  const INT_PTR n = item->m_arChars.GetSize();
  // CPtrArray holds untyped pointers, so surplus entries are deleted through their real type. With
  // 5 characters and 7 fonts, the last two LOGFONTs go; missing entries become null.
  auto fit = [n](CPtrArray& runs, auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    while (runs.GetSize() > n) {
      delete static_cast<T*>(runs[runs.GetUpperBound()]);
      runs.RemoveAt(runs.GetUpperBound());
    }
    while (runs.GetSize() < n) runs.Add(nullptr);
  };
  fit(item->m_arFonts, static_cast<LOGFONT*>(nullptr));
  fit(item->m_arColors, static_cast<COLORREF*>(nullptr));
  if (item->m_arUnderline.GetSize() > n) item->m_arUnderline.SetSize(n);
  while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(0);
  // Frames as the program itself makes them.
  item->m_nWidth = std::clamp(item->m_nWidth, 100, 20000);
  item->m_nHeight = std::clamp(item->m_nHeight, 100, 20000);
  return item;
}
