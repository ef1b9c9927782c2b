/*
 * Checks device mode and device name blocks before their sizes and offsets are used, and reads and
 * writes the keyword area behind the public fields; GetCupsExtra needs IsValidDevMode to pass
 * before it forms a pointer.
 */
#include "platform/print/DevMode.h"

#include <cstring>
#include <initializer_list>

BOOL IsValidDevMode(const void* block, std::size_t blockSize) {
  if (!block || blockSize < sizeof(DEVMODE)) return FALSE;
  DEVMODE dm;
  // Copied out because a raw block may not be aligned for DEVMODE.
  std::memcpy(&dm, block, sizeof dm);
  if (dm.dmSize < sizeof(DEVMODE)) return FALSE;
  // A mode with the 200-byte extra area needs 156 + 200 = 356 bytes.
  return static_cast<std::size_t>(dm.dmSize) + dm.dmDriverExtra <= blockSize;
}

BOOL IsValidDevNames(const void* block, std::size_t blockSize) {
  if (!block || blockSize <= sizeof(DEVNAMES)) return FALSE;
  DEVNAMES dn;
  std::memcpy(&dn, block, sizeof dn);
  const auto* bytes = static_cast<const BYTE*>(block);
  for (WORD offset : {dn.wDriverOffset, dn.wDeviceOffset, dn.wOutputOffset}) {
    if (offset < sizeof(DEVNAMES) || offset >= blockSize) return FALSE;
    if (!std::memchr(bytes + offset, 0, blockSize - offset)) return FALSE;
  }
  return TRUE;
}

const DEVMODE_CUPS* GetCupsExtra(const DEVMODE* dm, std::size_t blockSize) {
  // The remainder test keeps the area's DWORD on a 4-byte boundary.
  if (!IsValidDevMode(dm, blockSize) || dm->dmDriverExtra < sizeof(DEVMODE_CUPS) || dm->dmSize % 4)
    return nullptr;
  const auto* extra = reinterpret_cast<const DEVMODE_CUPS*>(reinterpret_cast<const BYTE*>(dm) + dm->dmSize);
  if (std::memcmp(extra->signature, "VCUP", 4) != 0) return nullptr;
  return extra;
}

DEVMODE_CUPS* GetCupsExtra(DEVMODE* dm, std::size_t blockSize) {
  return const_cast<DEVMODE_CUPS*>(GetCupsExtra(static_cast<const DEVMODE*>(dm), blockSize));
}

CString KeywordOf(const char (&field)[kCupsKeywordSize]) {
  // strnlen stops at 64, so a field without a NUL isn't overrun.
  return CString(field, static_cast<int>(strnlen(field, kCupsKeywordSize)));
}

void SetKeyword(char (&field)[kCupsKeywordSize], const CString& keyword) {
  std::memset(field, 0, sizeof field);
  // 63 characters fit; 64 would leave no room for the NUL.
  if (keyword.GetLength() < kCupsKeywordSize) std::memcpy(field, keyword.GetString(), keyword.GetLength());
}
