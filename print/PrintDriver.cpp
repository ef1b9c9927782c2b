/*
 * Holds a printer's settings as global memory blocks and reads, changes and stores them. The
 * accessors go through CDevModeLock or DevNamesString, which lock a block, check it and unlock it
 * again, so a missing or malformed block yields a default value. Serialize stores the offsets,
 * then the three sizes, then the three blocks, and loads them in that order. The record owns its
 * blocks, but they are freed by FreeBlocks and not by the destructor.
 */
#include "print/PrintDriver.h"

#include <cstring>
#include <initializer_list>

IMPLEMENT_SERIAL(CPrintDriver, CObject, VERSIONABLE_SCHEMA | 440)

namespace {

// A locked device mode, unlocked when it goes; null when the block is not a
// valid device mode.
class CDevModeLock {
 public:
  explicit CDevModeLock(HGLOBAL block) : m_block(block) {
    void* p = GlobalLock(block);
    // A block that locks but fails the check is unlocked at once and m_dm stays null, so the
    // destructor has nothing to undo.
    if (p && IsValidDevMode(p, GlobalSize(block))) m_dm = static_cast<DEVMODE*>(p);
    else if (p) GlobalUnlock(block);
  }
  ~CDevModeLock() {
    if (m_dm) GlobalUnlock(m_block);
  }
  CDevModeLock(const CDevModeLock&) = delete;
  CDevModeLock& operator=(const CDevModeLock&) = delete;
  DEVMODE* operator->() const { return m_dm; }
  explicit operator bool() const { return m_dm != nullptr; }

 private:
  HGLOBAL m_block;
  DEVMODE* m_dm = nullptr;
};

constexpr DWORD kSourceFields = DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_PAPERSIZE;

CString DevNamesString(HGLOBAL devNames, WORD DEVNAMES::*offset) {
  const void* p = GlobalLock(devNames);
  if (!p) return CString();
  CString name;
  // The offset comes from the block itself, so it is followed after the check; the text is copied
  // into name before the unlock.
  if (IsValidDevNames(p, GlobalSize(devNames))) {
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    name = static_cast<const char*>(p) + dn.*offset;
  }
  GlobalUnlock(devNames);
  return name;
}

void WriteBlock(CArchive& ar, HGLOBAL block) {
  std::size_t size = GlobalSize(block);
  if (!size) return;
  void* p = GlobalLock(block);
  ar.Write(p, static_cast<UINT>(size));
  GlobalUnlock(block);
}

HGLOBAL ReadBlock(CArchive& ar, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) throw CMemoryException();
  if (size) {
    void* p = GlobalLock(block);
    // The new block has no owner until it is returned, so a failed read must free it here.
    try {
      ar.ReadExact(p, static_cast<UINT>(size));
    } catch (...) {
      GlobalUnlock(block);
      GlobalFree(block);
      throw;
    }
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace

HGLOBAL CopyGlobalBlock(HGLOBAL block) {
  if (!block) return nullptr;
  HGLOBAL copy = GlobalAlloc(GHND, GlobalSize(block));
  if (copy) copy->bytes = block->bytes;
  return copy;
}

CString DevNamesDevice(HGLOBAL devNames) { return DevNamesString(devNames, &DEVNAMES::wDeviceOffset); }
CString DevNamesPort(HGLOBAL devNames) { return DevNamesString(devNames, &DEVNAMES::wOutputOffset); }

CString CPrintDriver::GetDeviceName() const { return DevNamesDevice(m_hDevNames); }

int CPrintDriver::SetCopies(int copies) {
  if (copies == kRead) {
    CDevModeLock dm(m_hDevMode);
    return dm ? dm->dmCopies : 0;
  }
  // Writing goes to both modes, so paper and disc prints get the same count; a block that is not
  // valid is skipped.
  for (HGLOBAL block : {m_hDevMode, m_hDevModeCD}) {
    CDevModeLock dm(block);
    if (dm) dm->dmCopies = static_cast<short>(copies);
  }
  return copies;
}

int CPrintDriver::SetPaperSource(bool disc, int tray) {
  CDevModeLock dm(disc ? m_hDevModeCD : m_hDevMode);
  if (!dm) return 0;
  // SetPaperSource(true, 4) stores 4 in the disc mode and returns it, and a later kRead returns
  // that 4. As kRead is -7, a tray of -7 cannot be written.
  if (tray == kRead) return dm->dmDefaultSource;
  dm->dmDefaultSource = static_cast<short>(tray);
  dm->dmFields |= kSourceFields;
  return tray;
}

int CPrintDriver::SetMediaType(bool disc, int media) {
  CDevModeLock dm(disc ? m_hDevModeCD : m_hDevMode);
  if (!dm) return 0;
  if (media == kRead) return static_cast<int>(dm->dmMediaType);
  dm->dmMediaType = static_cast<DWORD>(media);
  dm->dmFields |= kSourceFields;
  return media;
}

int CPrintDriver::GetDriverVersion(bool check) const {
  CDevModeLock dm(check ? m_hCheckDevMode : m_hDevMode);
  return dm ? dm->dmDriverVersion : -1;
}

void CPrintDriver::Serialize(CArchive& ar) {
  // The guard reports an exception without passing it on, so this flag carries the failure out to
  // the throw at the end.
  bool failed = false;
  RunGuarded(1182, [&] {
    try {
      if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nOffsetX) << static_cast<LONG>(m_nOffsetY);
        // The sizes come before the blocks, so that loading can check all three before it
        // allocates anything.
        for (HGLOBAL block : {m_hDevNames, m_hDevMode, m_hDevModeCD})
          ar.WriteString(FormatC("%zu\n", GlobalSize(block)));
        for (HGLOBAL block : {m_hDevNames, m_hDevMode, m_hDevModeCD}) WriteBlock(ar, block);
        return;
      }
      LONG x, y;
      ar >> x >> y;
      std::size_t sizes[3];
      ULONGLONG total = 0;
      for (std::size_t& size : sizes) {
        CString line;
        if (!ar.ReadString(line)) throw CArchiveException(CArchiveException::endOfFile);
        int n = StrToInt(line);
        // With each size at most 65536, total stays within 196608 and cannot overflow.
        if (n < 0 || static_cast<std::size_t>(n) > kMaxBlockSize)
          throw CArchiveException(CArchiveException::genericException);
        size = static_cast<std::size_t>(n);
        total += size;
      }
      if (total > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
      // All three blocks are read before the record is touched: a failure frees the new ones and
      // leaves the old settings in place.
      HGLOBAL blocks[3] = {};
      try {
        for (int i = 0; i < 3; ++i) blocks[i] = ReadBlock(ar, sizes[i]);
      } catch (...) {
        for (HGLOBAL b : blocks) GlobalFree(b);
        throw;
      }
      // This also drops the two check blocks, which are not stored and so are null after a load.
      FreeBlocks();
      m_nOffsetX = x;
      m_nOffsetY = y;
      m_hDevNames = blocks[0];
      m_hDevMode = blocks[1];
      m_hDevModeCD = blocks[2];
    } catch (...) {
      failed = true;
      throw;
    }
  });
  if (failed) throw CArchiveException(CArchiveException::genericException);
}

void CPrintDriver::FreeBlocks() {
  // GlobalFree returns null on success, so the handle is cleared and a second call cannot free the
  // same block again.
  for (HGLOBAL* block : {&m_hDevNames, &m_hDevMode, &m_hDevModeCD, &m_hCheckDevNames, &m_hCheckDevMode})
    *block = GlobalFree(*block);
}

BOOL CPrintDriver::HasValidBlocks() const {
  auto valid = [](HGLOBAL block, bool mode) {
    const void* p = GlobalLock(block);
    if (!p) return false;
    bool ok = mode ? IsValidDevMode(p, GlobalSize(block)) : IsValidDevNames(p, GlobalSize(block));
    GlobalUnlock(block);
    return ok;
  };
  if (!valid(m_hDevNames, false) || !valid(m_hDevMode, true)) return FALSE;
  return GlobalSize(m_hDevModeCD) == 0 || valid(m_hDevModeCD, true);
}
