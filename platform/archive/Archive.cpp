/*
 * Turns values, strings, counts and object graphs into bytes and back through one buffer in front
 * of a CFile, in the direction the constructor fixes. Storing calls end in Write, which empties a
 * full buffer with Flush; loading calls end in Read, which refills an empty one with FillBuffer.
 * Object references rely on a numbering that both directions must advance in step: a class takes
 * the next index when first met, then the object takes one before its contents follow. String
 * lengths and element counts are compared with GetRemaining before they are used.
 */
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cstring>

#include "platform/files/File.h"

namespace {

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Announces a 32-bit tag, so an index of 0x7FFF or more takes the long form, where the class mark
// sits in bit 31 instead of bit 15.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr UINT kMaxClassName = 64;

}  // namespace

// The floor of 16 bytes matters: with an empty buffer Write would loop forever and FillBuffer(0)
// could never fetch a byte.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_bLoading((mode & load) != 0), m_buffer(static_cast<std::size_t>(std::max(bufferSize, 16))) {
  if (m_bLoading) {
    ULONGLONG length = file->GetLength(), pos = file->GetPosition();
    m_fileLeft = length > pos ? length - pos : 0;
  }
}

UINT CArchive::ReadFile(void* buffer, UINT count) {
  UINT n = m_pFile->Read(buffer, count);
  // Clamped so that a file that has grown since the constructor measured it cannot make the
  // unsigned remainder wrap.
  m_fileLeft -= std::min<ULONGLONG>(n, m_fileLeft);
  return n;
}

// A loading archive does nothing here, so the file stays wherever buffering left it; call Close or
// Flush first if the file is to be read on from the archive's position.
CArchive::~CArchive() {
  if (!m_bClosed && !m_bLoading) {
    try {
      Flush();
    } catch (...) {
      // A destructor cannot report; callers who care call Close.
    }
  }
}

void CArchive::CheckLoading() const {
  if (!m_bLoading) throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
  if (m_bLoading) throw CArchiveException(CArchiveException::readOnly);
}

// ---- storing

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  const BYTE* p = static_cast<const BYTE*>(buffer);
  while (count) {
    if (m_bufPos == m_buffer.size()) Flush();
    std::size_t n = std::min<std::size_t>(count, m_buffer.size() - m_bufPos);
    std::memcpy(m_buffer.data() + m_bufPos, p, n);
    m_bufPos += n;
    p += n;
    count -= static_cast<UINT>(n);
  }
}

// Lowest byte first whatever the machine's own order: 0x1234 in two bytes becomes 34 12.
CArchive& CArchive::WriteLE(ULONGLONG v, int bytes) {
  BYTE b[8];
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
  Write(b, static_cast<UINT>(bytes));
  return *this;
}

CArchive& CArchive::operator<<(float v) {
  DWORD bits;
  std::memcpy(&bits, &v, 4);
  return WriteLE(bits, 4);
}

CArchive& CArchive::operator<<(double v) {
  ULONGLONG bits;
  std::memcpy(&bits, &v, 8);
  return WriteLE(bits, 8);
}

// The length prefix grows with the text: 5 characters give 05, 300 give FF 2C 01. 0xFFFE is kept
// out of the 16-bit form because the reader takes it as the mark of a wide string.
CArchive& CArchive::operator<<(const CString& s) {
  std::size_t len = static_cast<std::size_t>(s.GetLength());
  if (len < 255) {
    *this << static_cast<BYTE>(len);
  } else if (len < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
  }
  Write(s.GetString(), static_cast<UINT>(len));
  return *this;
}

void CArchive::WriteString(const char* text) {
  if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

void CArchive::WriteCount(DWORD_PTR count) {
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
  }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  *this << cls->StoredSchema();
  WORD len = static_cast<WORD>(std::strlen(cls->m_lpszClassName));
  *this << len;
  Write(cls->m_lpszClassName, len);
}

// The first object of a class writes FFFF, the class record and its contents, taking index 1 for
// the class and 2 for itself. A second object of that class writes 8001 and takes index 3; the
// first one met again writes just 0002. Objects are known by address, so they must stay alive
// while the archive is storing.
void CArchive::WriteObject(const CObject* obj) {
  CheckStoring();
  if (!obj) {
    *this << kNullTag;
    return;
  }
  auto seen = m_storeMap.find(obj);
  if (seen != m_storeMap.end()) {
    DWORD index = seen->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag << index;
    }
    return;
  }
  const CRuntimeClass* cls = obj->GetRuntimeClass();
  auto known = m_storeMap.find(cls);
  if (known == m_storeMap.end()) {
    *this << kNewClassTag;
    WriteClass(cls);
    m_storeMap[cls] = m_nextIndex++;
  } else {
    DWORD index = known->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    }
  }
  // Entered before Serialize runs, so an object that refers back to itself, directly or through
  // others, is written as an index instead of recursing without end.
  m_storeMap[obj] = m_nextIndex++;
  const_cast<CObject*>(obj)->Serialize(*this);
}

void CArchive::Flush() {
  if (m_bLoading) {
    // Give unread buffered bytes back to the file, so that it stands where
    // the archive's reader stopped.
    if (m_bufEnd > m_bufPos) {
      m_pFile->Seek(-static_cast<LONGLONG>(m_bufEnd - m_bufPos), CFile::current);
      m_fileLeft += m_bufEnd - m_bufPos;
    }
    m_bufPos = m_bufEnd = 0;
    return;
  }
  if (m_bufPos) {
    std::size_t n = m_bufPos;
    // Reset before the write: if the file throws, the destructor's Flush finds nothing pending and
    // does not send the same bytes twice.
    m_bufPos = 0;
    m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
  }
}

void CArchive::Close() {
  if (m_bClosed) return;
  Flush();
  m_bClosed = true;
}

void CArchive::Abort() {
  m_bufPos = m_bufEnd = 0;
  m_bClosed = true;
}

// ---- loading

void CArchive::FillBuffer(UINT wanted) {
  // Keep unread bytes at the front, then read what the file has.
  std::size_t left = m_bufEnd - m_bufPos;
  if (left && m_bufPos) std::memmove(m_buffer.data(), m_buffer.data() + m_bufPos, left);
  m_bufPos = 0;
  m_bufEnd = left;
  // Read passes 0 and keeps the buffer's size; a larger request would grow it.
  if (m_buffer.size() < wanted) m_buffer.resize(wanted);
  m_bufEnd += ReadFile(m_buffer.data() + m_bufEnd, static_cast<UINT>(m_buffer.size() - m_bufEnd));
}

// Buffered bytes go out first. With a 4096-byte buffer holding 100 bytes, a request for 5000
// copies those 100 and then reads 4900 directly from the file. A short result means the file had
// no more to give.
UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  BYTE* p = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_bufPos == m_bufEnd) {
      // Large blocks go straight from the file.
      if (count - done >= m_buffer.size()) {
        UINT n = ReadFile(p + done, count - done);
        done += n;
        break;
      }
      FillBuffer(0);
      if (m_bufPos == m_bufEnd) break;
    }
    std::size_t n = std::min<std::size_t>(count - done, m_bufEnd - m_bufPos);
    std::memcpy(p + done, m_buffer.data() + m_bufPos, n);
    m_bufPos += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::ReadExact(void* buffer, UINT count) {
  if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

ULONGLONG CArchive::ReadLE(int bytes) {
  BYTE b[8];
  ReadExact(b, static_cast<UINT>(bytes));
  ULONGLONG v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

CArchive& CArchive::operator>>(float& v) {
  DWORD bits = static_cast<DWORD>(ReadLE(4));
  std::memcpy(&v, &bits, 4);
  return *this;
}

CArchive& CArchive::operator>>(double& v) {
  ULONGLONG bits = ReadLE(8);
  std::memcpy(&v, &bits, 8);
  return *this;
}

// Both parts count, since bytes already buffered have left m_fileLeft but not yet reached the
// caller.
ULONGLONG CArchive::GetRemaining() const { return m_fileLeft + (m_bufEnd - m_bufPos); }

void CArchive::CheckAvailable(ULONGLONG bytes) const {
  if (bytes > GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
}

// Returns the length in characters; wide is set for the 16-bit form.
DWORD_PTR CArchive::ReadStringLength() {
  BYTE b;
  *this >> b;
  if (b < 0xFF) return b;
  WORD w;
  *this >> w;
  if (w < 0xFFFE) return w;
  if (w == 0xFFFF) {
    DWORD d;
    *this >> d;
    // Where DWORD_PTR has 32 bits this length would equal the -1 that marks the wide form.
    if (d == 0xFFFFFFFF) throw CArchiveException(CArchiveException::genericException);
    return d;
  }
  return static_cast<DWORD_PTR>(-1);  // 0xFFFE: the 16-bit form follows
}

// A wide string carries the mark and then a second length: FF FE FF 03 is followed by three 16-bit
// units, six bytes. A second mark in place of that length is refused.
CArchive& CArchive::operator>>(CString& s) {
  CheckLoading();
  DWORD_PTR len = ReadStringLength();
  bool wide = len == static_cast<DWORD_PTR>(-1);
  if (wide) {
    len = ReadStringLength();
    if (len == static_cast<DWORD_PTR>(-1)) throw CArchiveException(CArchiveException::genericException);
  }
  ULONGLONG bytes = static_cast<ULONGLONG>(len) * (wide ? 2 : 1);
  CheckAvailable(bytes);
  if (!wide) {
    std::string text(static_cast<std::size_t>(len), '\0');
    ReadExact(text.data(), static_cast<UINT>(len));
    s = CString(std::move(text));
    return *this;
  }
  std::u16string text(static_cast<std::size_t>(len), u'\0');
  for (auto& ch : text) ch = static_cast<char16_t>(ReadLE(2));
  s = CString::FromUtf16(text);
  return *this;
}

BOOL CArchive::ReadString(CString& line) {
  CheckLoading();
  std::string out;
  BYTE ch;
  // Tells an empty line, which returns TRUE, from the end of the stream; a last line without a
  // terminator also returns TRUE.
  bool any = false;
  for (;;) {
    if (Read(&ch, 1) != 1) break;
    any = true;
    if (ch == '\n') break;
    if (ch == '\r') {
      if (Read(&ch, 1) == 1 && ch != '\n') out += static_cast<char>(ch);
      break;
    }
    out += static_cast<char>(ch);
  }
  line = CString(std::move(out));
  return any;
}

DWORD_PTR CArchive::ReadCount(UINT minElementBytes) {
  WORD w;
  *this >> w;
  DWORD_PTR count = w;
  if (w == 0xFFFF) {
    DWORD d;
    *this >> d;
    count = d;
  }
  // Multiplied in 64 bits so the product cannot wrap; 1000 elements of 2 bytes need 2000 bytes
  // still unread.
  CheckAvailable(static_cast<ULONGLONG>(count) * minElementBytes);
  return count;
}

const CRuntimeClass* CArchive::ReadClass() {
  WORD schema, len;
  *this >> schema >> len;
  char name[kMaxClassName];
  // A length of 64 is already too long, as the terminator needs the last place in the array.
  if (len >= kMaxClassName || Read(name, len) != len) throw CArchiveException(CArchiveException::badClass);
  name[len] = '\0';
  const CRuntimeClass* cls = CRuntimeClass::FromName(name);
  // The strlen test refuses a name with a zero byte inside, which would otherwise match a shorter
  // class name. Requiring a create function lets ReadObject use the new object without a null
  // test.
  if (!cls || !cls->m_pfnCreateObject || std::strlen(name) != len)
    throw CArchiveException(CArchiveException::badClass);
  // Only a differing schema is kept; ReadObject falls back on the class's own.
  if (schema != cls->StoredSchema()) m_storedSchemas[cls] = schema;
  return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, bool takeOwnership) {
  CheckLoading();
  // Fills place 0 so the first class read gets index 1, just as m_nextIndex starts at 1 when
  // storing.
  if (m_loadMap.empty()) m_loadMap.emplace_back();  // index 0: null

  WORD wTag;
  *this >> wTag;
  DWORD tag;
  if (wTag == kBigObjectTag) {
    *this >> tag;
  } else {
    // Widens a short tag to the long layout: 0x8003 becomes 0x80000003, while 0x0002 stays 2 and
    // is a back-reference.
    tag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
  }

  if (!(tag & kBigClassTag)) {
    // A back-reference to an object read earlier.
    if (tag == 0) return nullptr;
    if (tag >= m_loadMap.size()) throw CArchiveException(CArchiveException::badIndex);
    Entry& e = m_loadMap[tag];
    // The object pointer is null for a class entry and for an object whose loading failed.
    if (!e.obj || e.owned || takeOwnership) throw CArchiveException(CArchiveException::badIndex);
    if (expected && !e.obj->IsKindOf(expected)) throw CArchiveException(CArchiveException::badClass);
    return e.obj;
  }

  const CRuntimeClass* cls;
  if (wTag == kNewClassTag) {
    cls = ReadClass();
    Entry e;
    e.cls = cls;
    m_loadMap.push_back(e);
  } else {
    DWORD index = tag & ~kBigClassTag;
    if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].cls)
      throw CArchiveException(CArchiveException::badIndex);
    cls = m_loadMap[index].cls;
  }
  if (expected && !cls->IsDerivedFrom(expected)) throw CArchiveException(CArchiveException::badClass);

  CObject* obj = cls->CreateObject();
  std::size_t index = m_loadMap.size();
  Entry e;
  e.obj = obj;
  e.owned = takeOwnership;
  // Entered before Serialize so that contents can refer back to their own container. Nested reads
  // may move the vector's storage, which is why the entry is later reached by index.
  m_loadMap.push_back(e);

  auto stored = m_storedSchemas.find(cls);
  // Nested objects set their own schema, so the outer record's value is put back on both the
  // normal and the failing path.
  UINT saved = m_nObjectSchema;
  m_nObjectSchema = stored != m_storedSchemas.end() ? stored->second : cls->StoredSchema();
  try {
    obj->Serialize(*this);
  } catch (...) {
    m_loadMap[index].obj = nullptr;
    m_nObjectSchema = saved;
    delete obj;
    throw;
  }
  m_nObjectSchema = saved;
  return obj;
}

UINT CArchive::GetObjectSchema() {
  UINT schema = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}
