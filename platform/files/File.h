// Files: CFile over a POSIX descriptor, CMemFile in memory, and CSafeFile,
// which writes a temporary file beside the target and renames it over the
// target only when Commit succeeds. Paths are byte strings passed to the file
// system unchanged, with "/" as separator.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const char* path, UINT flags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // FALSE on failure, with the cause in *error when given.
  virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
  virtual void Close();
  virtual void Abort();  // closes without throwing

  // Read returns the bytes actually read (0 at the end); Write throws on
  // failure, a full disc included.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();

  BOOL IsOpen() const { return m_fd >= 0; }
  const CString& GetFilePath() const { return m_strPath; }

  static void Remove(const char* path);  // throws CFileException
  static void Rename(const char* from, const char* to);

 protected:
  [[noreturn]] void ThrowOsError(int err) const;
  int m_fd = -1;
  CString m_strPath;
};

// A file in memory. Written bytes grow it; a file attached to existing bytes
// reads them.
class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  CMemFile(const BYTE* data, UINT size);

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  void Close() override {}
  void Abort() override {}
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_pos; }
  ULONGLONG GetLength() const override { return m_data.size(); }
  void SetLength(ULONGLONG length) override;
  void Flush() override {}

  void Attach(const BYTE* data, UINT size);
  const std::vector<BYTE>& Data() const { return m_data; }
  std::vector<BYTE> Detach();

 private:
  std::vector<BYTE> m_data;
  std::size_t m_pos = 0;
};

// Safe save: Open creates the hidden ".<name>.vinacle-save-XXXXXX" in the
// target's folder, with the target's permissions; Commit flushes it to the
// disc, renames it over the target and removes what earlier saves of the
// same file left behind. A file that is closed, aborted or destroyed without
// Commit is removed and the target keeps its old bytes. Through a symbolic
// link the file it names is replaced and the link stays; a file the user may
// not write is refused at Open. A file-size limit makes writes fail, never
// ends the program.
class CSafeFile : public CFile {
 public:
  CSafeFile() = default;
  ~CSafeFile() override;
  BOOL Open(const char* path, UINT flags = modeCreate | modeWrite, CFileException* error = nullptr) override;
  void Close() override;  // without Commit: discards
  void Abort() override;
  // TRUE when the new contents are in place.
  BOOL Commit();
  // Written bytes start going to the disc a few megabytes at a time, so that
  // Commit waits for little more than the last of them.
  void Write(const void* buffer, UINT count) override;

 private:
  void Discard();
  CString m_strTarget;
  CString m_strTemp;
  ULONGLONG m_nWritten = 0, m_nSent = 0;
};

BOOL FileExists(const char* path);
BOOL FolderExists(const char* path);
// Creates one folder level; TRUE when it exists afterwards.
BOOL CreateFolder(const char* path);
