// CArchive: the class library's archive encoding, byte for byte. Little-endian
// numbers, counted strings, counts, raw blocks, text lines and object
// references with class descriptors and back-references in one index table
// shared by classes and objects.
//
// Reading is bounded: a count, length or index that the rest of the stream
// cannot hold fails with CArchiveException before anything is allocated.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/archive/Object.h"
#include "platform/strings/String.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

class CFile;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // A storing archive flushes its buffer unless it was closed or aborted.
  ~CArchive();

  BOOL IsStoring() const { return !m_bLoading; }
  BOOL IsLoading() const { return m_bLoading; }
  CFile* GetFile() const { return m_pFile; }

  CArchive& operator<<(BYTE v) { return WriteLE(v, 1); }
  CArchive& operator<<(WORD v) { return WriteLE(v, 2); }
  CArchive& operator<<(DWORD v) { return WriteLE(v, 4); }
  CArchive& operator<<(LONG v) { return WriteLE(static_cast<DWORD>(v), 4); }
  CArchive& operator<<(short v) { return WriteLE(static_cast<WORD>(v), 2); }
  CArchive& operator<<(char v) { return WriteLE(static_cast<BYTE>(v), 1); }
  CArchive& operator<<(bool v) { return WriteLE(v ? 1 : 0, 1); }
  CArchive& operator<<(LONGLONG v) { return WriteLE(static_cast<ULONGLONG>(v), 8); }
  CArchive& operator<<(ULONGLONG v) { return WriteLE(v, 8); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }

  CArchive& operator>>(BYTE& v) { v = static_cast<BYTE>(ReadLE(1)); return *this; }
  CArchive& operator>>(WORD& v) { v = static_cast<WORD>(ReadLE(2)); return *this; }
  CArchive& operator>>(DWORD& v) { v = static_cast<DWORD>(ReadLE(4)); return *this; }
  CArchive& operator>>(LONG& v) { v = static_cast<LONG>(static_cast<DWORD>(ReadLE(4))); return *this; }
  CArchive& operator>>(short& v) { v = static_cast<short>(ReadLE(2)); return *this; }
  CArchive& operator>>(char& v) { v = static_cast<char>(ReadLE(1)); return *this; }
  CArchive& operator>>(bool& v) { v = ReadLE(1) != 0; return *this; }
  CArchive& operator>>(LONGLONG& v) { v = static_cast<LONGLONG>(ReadLE(8)); return *this; }
  CArchive& operator>>(ULONGLONG& v) { v = ReadLE(8); return *this; }
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(CString& s);

  // Raw blocks. Read returns the bytes actually read.
  void Write(const void* buffer, UINT count);
  UINT Read(void* buffer, UINT count);
  // Reads exactly count bytes or throws endOfFile.
  void ReadExact(void* buffer, UINT count);

  // Text lines. WriteString writes the characters alone. ReadString reads up
  // to "\n" or "\r" (after "\r" one more byte is taken: dropped when it is
  // "\n", else it ends the result); FALSE when the stream ended first.
  void WriteString(const char* text);
  BOOL ReadString(CString& line);

  void WriteCount(DWORD_PTR count);
  // The count read is checked against the remaining bytes: each element takes
  // at least minElementBytes.
  DWORD_PTR ReadCount(UINT minElementBytes = 2);

  void WriteObject(const CObject* obj);
  // Reads one object reference. The object must be of the class `expected`
  // (or derived from it); anything else fails as a bad class. With
  // takeOwnership the caller owns the object: a back-reference to it, or to
  // any object already owned, fails as a bad index.
  CObject* ReadObject(const CRuntimeClass* expected, bool takeOwnership = false);

  // The schema of the record being read, as it stood in the stream; once per
  // record, then (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  // Bytes left to read (buffered and in the file).
  ULONGLONG GetRemaining() const;

  void Flush();
  void Close();
  void Abort();

 private:
  CArchive& WriteLE(ULONGLONG v, int bytes);
  ULONGLONG ReadLE(int bytes);
  void FillBuffer(UINT wanted);
  void CheckLoading() const;
  void CheckStoring() const;
  DWORD_PTR ReadStringLength();
  void CheckAvailable(ULONGLONG bytes) const;
  const CRuntimeClass* ReadClass();
  void WriteClass(const CRuntimeClass* cls);

  CFile* m_pFile;
  bool m_bLoading;
  bool m_bClosed = false;
  std::vector<BYTE> m_buffer;
  std::size_t m_bufPos = 0;   // next byte to read or write
  std::size_t m_bufEnd = 0;   // end of valid data when loading
  ULONGLONG m_fileLeft = 0;   // loading: bytes of the file not yet buffered
  UINT ReadFile(void* buffer, UINT count);
  UINT m_nObjectSchema = static_cast<UINT>(-1);

  // Storing: index of each class and object written.
  std::map<const void*, DWORD> m_storeMap;
  // Loading: what each index stands for.
  struct Entry {
    const CRuntimeClass* cls = nullptr;  // a class entry
    CObject* obj = nullptr;              // an object entry
    bool owned = false;
  };
  std::vector<Entry> m_loadMap;  // index 0 is the null pointer
  std::map<const CRuntimeClass*, UINT> m_storedSchemas;
  DWORD m_nextIndex = 1;
};
