// Fuzzes the reading of the program's clipboard record: whatever another
// program put there, the reader gives a text or track list whose run
// arrays match its characters and that ends with a cell separator, or
// nothing; what it gives writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "design/RichChild.h"
#include "editing/ClipboardItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRichChild* item = ReadClipboardItem(std::vector<BYTE>(data, data + size));
  if (!item) return 0;
  const INT_PTR n = item->m_arChars.GetSize();
  if (!item->IsTextKind() || n == 0 || item->m_arChars[n - 1] != "\b") std::abort();
  if (item->m_arFonts.GetSize() != n || item->m_arColors.GetSize() != n || item->m_arUnderline.GetSize() != n)
    std::abort();
  const std::vector<BYTE> again = WriteClipboardItem(item);
  CRichChild* back = ReadClipboardItem(again);
  if (!back || back->GetText() != item->GetText() || WriteClipboardItem(back) != again) std::abort();
  delete back;
  delete item;
  return 0;
}
